#!/usr/bin/env bash
# WWIV 5.9, built outside the clone (HOST_HOME), with the recipe of
# examples/hosts/wwiv copied onto a fresh board as a sysop would, on
# 127.0.0.1 and a free port, called by a scripted caller.
# Usage (scripts/test-hosts.sh sets both):
#   HOST_HOME=/var/cache/vestrel-hosts/wwiv VESTREL_BIN=build/bin tests/hosts/wwiv/run.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../../.." && pwd)
: "${HOST_HOME:?the WWIV build (bin/, install/)}"
: "${VESTREL_BIN:?the directory of vestrel and vlstats}"
VESTREL_BIN=$(cd "$VESTREL_BIN" && pwd)
python=/usr/bin/python3

tmp=$(mktemp -d /tmp/vestrel-wwiv.XXXXXX)
wwivd_pid=
cleanup() {
  if [ -n "$wwivd_pid" ]; then
    # wwivd and every node it started (bbs, the chains) are one process group.
    kill -TERM -- "-$wwivd_pid" 2>/dev/null || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 -- "-$wwivd_pid" 2>/dev/null || break; sleep 0.3; done
    kill -KILL -- "-$wwivd_pid" 2>/dev/null || true
    # wwivd at times dies of its own on TERM (a crash in its shutdown): not the test's to report.
    wait "$wwivd_pid" 2>/dev/null || true
  fi
  if [ -n "${KEEP_BOARD:-}" ]; then echo "board kept in $tmp"; else rm -rf "$tmp"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The board, the host's own way: wwivconfig makes it; the data the release
# zips would unpack comes from the source's install/ tree.
root=$tmp/wwiv
mkdir -p "$root"
(cd "$root" && "$HOST_HOME/bin/wwivconfig" --initialize </dev/null >"$tmp/wwivconfig.log" 2>&1) || {
  cat "$tmp/wwivconfig.log" >&2; exit 1; }
cp -r "$HOST_HOME/install/inifiles/." "$root/"
for d in gfiles menus data scripts; do
  mkdir -p "$root/$d"
  cp -r "$HOST_HOME/install/$d/." "$root/$d/"
done
for program in bbs wwivd; do ln -s "$HOST_HOME/bin/$program" "$root/$program"; done
# The sysop and one caller, written as wwivconfig's account screen writes them.
"$HOST_HOME/bin/wwiv-mkuser" "$root" 1 SYSOP "Sam Sysop" SYSOPPW 255
"$HOST_HOME/bin/wwiv-mkuser" "$root" 2 WENDY "Wendy Carlos" CALLERPW 100

port=$("$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# wwivd: telnet only, one node, no web server, no network or day events.
cat >"$root/data/wwivd.json" <<EOF
{
  "wwivd": {
    "telnet_port": $port, "ssh_port": -1, "binkp_port": -1, "binkp_cmd": "",
    "do_network_callouts": false, "network_callout_cmd": "",
    "do_beginday_event": false, "beginday_cmd": "",
    "http_address": "127.0.0.1", "http_port": -1,
    "bbses": [{
      "name": "WWIV", "key": "W", "description": "WWIV",
      "telnet_cmd": "./bbs -XT -H@H -N@N", "ssh_cmd": "",
      "working_directory": "", "require_ansi": false,
      "start_node": 1, "end_node": 1, "local_node": 2,
      "data_mode": "socket", "wwiv_bbs": true
    }],
    "launch_minimized": false
  }
}
EOF

"$python" "$here/wwiv_call.py" install --root "$root" --bin "$VESTREL_BIN" \
  --recipe "$project/examples/hosts/wwiv" --doors "$project/examples/board/DOORS/vestrel.dat"

(cd "$root" && exec setsid ./wwivd --wwiv_user=root --bbsdir="$root" >"$tmp/wwivd.log" 2>&1) &
wwivd_pid=$!
for _ in $(seq 100); do
  if "$python" -c "import socket, sys; socket.create_connection(('127.0.0.1', $port), 0.2).close()" 2>/dev/null; then break; fi
  sleep 0.2
done
if ss -Hltn "sport = :$port" | grep -qv '127\.0\.0\.1:'; then
  echo "FAIL wwiv: wwivd listens beyond 127.0.0.1" >&2; exit 1
fi

status=0
"$python" "$here/wwiv_call.py" call --root "$root" --bin "$VESTREL_BIN" \
  --recipe "$project/examples/hosts/wwiv" --port "$port" || status=$?
if [ "$status" -ne 0 ] && [ -n "${VERBOSE:-}" ]; then tail -40 "$tmp/wwivd.log" >&2; fi
exit "$status"
