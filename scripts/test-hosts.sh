#!/usr/bin/env bash
# The host stage: each real BBS host, a fresh board of it set up on 127.0.0.1
# from the recipe in examples/hosts/<host>/, called by a scripted telnet
# caller. One line a check, then "N passed, N failed".
# Usage: scripts/test-hosts.sh [enigma|wwiv|synchronet]...
#
# The hosts themselves are not part of this repository: each is built from its
# own public source, outside the clone, into VESTREL_HOST_CACHE/<host>/
# (default /var/cache/vestrel-hosts), which holds `ready` once the build is
# whole. A host with no build there is skipped, and said so in one line.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

hosts=(enigma wwiv synchronet)
declare -A repo=([enigma]=NuSkooler/enigma-bbs [wwiv]=wwivbbs/wwiv [synchronet]=SynchronetBBS/sbbs)

case "${1:-}" in
  -h | --help) echo "Usage: scripts/test-hosts.sh [${hosts[*]// /|}]..."; exit 0 ;;
esac
chosen=("${@:-${hosts[@]}}")
for host in "${chosen[@]}"; do
  [ -n "${repo[$host]+set}" ] || { echo "scripts/test-hosts.sh: no host '$host'" >&2; exit 2; }
done

export VESTREL_HOST_CACHE=${VESTREL_HOST_CACHE:-/var/cache/vestrel-hosts}
mkdir -p "$VESTREL_HOST_CACHE"

scripts/install-deps.sh hosts
cmake -S . -B build -G Ninja -DBUILD_TESTING=ON >/dev/null
cmake --build build -j2 --target vestrel vledit vlconvt vlview vlstats >/dev/null

passed=0 failed=0
for host in "${chosen[@]}"; do
  if [ ! -e "$VESTREL_HOST_CACHE/$host/ready" ]; then
    echo "skip $host: no build of ${repo[$host]} on this machine (in $VESTREL_HOST_CACHE/$host)"
    continue
  fi
  echo "== host $host"
  started=$SECONDS
  log=$(mktemp)
  set +e
  HOST_HOME=$VESTREL_HOST_CACHE/$host VESTREL_BIN=$root/build/bin \
    bash "tests/hosts/$host/run.sh" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  set -e
  p=$(grep -c '^PASS ' "$log" || true)
  f=$(grep -c '^FAIL ' "$log" || true)
  if [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; then
    echo "FAIL $host: the host could not be set up (status $status)"
    f=1
  fi
  rm -f "$log"
  passed=$((passed + p)) failed=$((failed + f))
  echo "== host $host: $p passed, $f failed in $((SECONDS - started)) s"
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
