#!/usr/bin/env bash
# Builds vestrel and runs it on a fresh copy of the sample board in
# examples/board: first in Init mode, then as a BBS runs it before a caller
# on node 1 opens door 5 (a door that knows no RIP).
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
cd "$repo"
scripts/build.sh

work="$(mktemp -d "${TMPDIR:-/tmp}/vestrel-board.XXXXXX")"
cp -R examples/board/. "$work"
cd "$work"
# The board's paths begin with C:, which stands for this directory.
export VESTREL_DRIVE_C="$work"

echo "== vestrel        (Init mode: rebuild node 1's menus)"
"$repo/build/bin/vestrel"
echo
echo "== vestrel *05 #01 /NR        (door 5 on node 1, DOOR.SYS set from RIP to GR)"
"$repo/build/bin/vestrel" '*05' '#01' /NR
echo

echo "== The text menu, first page, as a caller sees it (display codes shown as typed)"
iconv -f CP437 -t UTF-8 NODE1/VESTREL.BBS | sed -n '2,20p'
echo
echo "The board is in $work"
echo "  node file:  $work/vlcfg.001"
echo "  door list:  $work/DOORS/vestrel.dat   (door 5 now names Walter Kowalski)"
echo "  DOOR.SYS:   $work/NODE1/DOOR.SYS   (line 20 now GR)"
echo "  RIP menu:   $work/NODE1/VESTREL.RIP"
echo "  text menu:  $work/NODE1/VESTREL.BBS"
