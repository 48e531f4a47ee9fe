#!/usr/bin/env bash
# Builds vestrel and runs it on a fresh copy of the sample board in
# examples/board: first in Init mode, then as a BBS runs it before a caller
# on node 1 opens door 5 (a door that knows no RIP); then shows the first
# page of the text menu with vlview, and the ANSI pages the node file asks for.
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
echo "== vestrel '*05' '#01' /NR    (door 5 on node 1, DOOR.SYS set from RIP to GR)"
"$repo/build/bin/vestrel" '*05' '#01' /NR
echo

echo "The board is in $work"
echo "  node file:  $work/vlcfg.001"
echo "  door list:  $work/DOORS/vestrel.dat   (door 5 now names Walter Kowalski)"
echo "  DOOR.SYS:   $work/NODE1/DOOR.SYS   (line 20 now GR)"
echo "  RIP menu:   $work/NODE1/VESTREL.RIP"
echo "  text menu:  $work/NODE1/VESTREL.BBS"
echo "  ANSI pages: $work/NODE1/VESTREL.ANS, $work/NODE1/VESTREL2.ANS   (ANSI= in the node file)"
echo
echo "== vlview        (the text menu's first page, as a caller on node 1 sees it)"
if [ -t 1 ]; then
  # No key to wait for, so it stops at the first page's pause.
  "$repo/build/bin/vlview" </dev/null
else
  # Not a terminal: vlview writes the ANSI form; its first page, in UTF-8.
  "$repo/build/bin/vlview" --fill | iconv -f CP437 -t UTF-8 | sed -n '1,18p'
  echo
fi

echo "== The ANSI pages, as a host that shows plain ANSI files sends them"
for page in NODE1/VESTREL.ANS NODE1/VESTREL2.ANS; do
  echo "-- $page"
  # Code page 437 for a UTF-8 terminal; the screen is not cleared here, so
  # that both pages stay in view, and a pipe gets the text without colours.
  if [ -t 1 ]; then
    iconv -f CP437 -t UTF-8 "$page" | sed 's/\x1b\[2J\x1b\[H//g'
  else
    iconv -f CP437 -t UTF-8 "$page" | sed 's/\x1b\[[0-9;]*[A-Za-z]//g'
  fi
done

echo
echo "== vlstats        (the top doors and callers; with no usage log yet, from the list's counts)"
if [ -t 1 ]; then
  "$repo/build/bin/vlstats" --top 5
else
  # Not a terminal: the bulletin's bytes are code page 437; shown in UTF-8.
  "$repo/build/bin/vlstats" --top 5 | iconv -f CP437 -t UTF-8
fi
