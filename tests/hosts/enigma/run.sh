#!/usr/bin/env bash
# ENiGMA½ from its build outside the clone (HOST_HOME), a fresh board of it in
# a temporary directory with the recipe of examples/hosts/enigma/ copied in,
# on 127.0.0.1 and a free port, called by a scripted caller.
# Run by scripts/test-hosts.sh enigma, or directly with HOST_HOME and VESTREL_BIN set.
set -euo pipefail
: "${HOST_HOME:?the ENiGMA½ build, e.g. /var/cache/vestrel-hosts/enigma}"
: "${VESTREL_BIN:?the directory of vestrel, vlview and vlstats}"
here=$(cd "$(dirname "$0")" && pwd)
board=$(mktemp -d "${TMPDIR:-/tmp}/vestrel-enigma.XXXXXX")

stop() {
  # The caller stops ENiGMA½ itself; this is for when it could not.
  if [ -s "$board/enigma.pid" ]; then
    kill -- -"$(cat "$board/enigma.pid")" 2>/dev/null || true
  fi
  if [ -n "${KEEP_BOARD:-}" ]; then
    echo "board kept in $board" >&2
  else
    rm -rf "$board"
  fi
}
trap stop EXIT
trap 'exit 130' INT TERM

HOST_HOME=$HOST_HOME VESTREL_BIN=$VESTREL_BIN /usr/bin/python3 "$here/enigma_checks.py" "$board"
