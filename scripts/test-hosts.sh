#!/usr/bin/env bash
# The host stage: each real BBS host built from its public source, set up on
# 127.0.0.1 from the recipe in examples/hosts/<host>/, and called by a
# scripted telnet caller. One line a check, then "N passed, N failed".
# Usage: scripts/test-hosts.sh [enigma|wwiv|synchronet]...
#
# VESTREL_HOST_SOURCES  where the hosts' git repositories are
#                       (<owner>+<name>/repo; default /work/.mirror)
# VESTREL_HOST_CACHE    host builds and installs kept between runs
#                       (default /var/cache/vestrel-hosts)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

hosts=(enigma wwiv synchronet)
declare -A repo=([enigma]=NuSkooler+enigma-bbs [wwiv]=wwivbbs+wwiv [synchronet]=SynchronetBBS+sbbs)

case "${1:-}" in
  -h | --help) echo "Usage: scripts/test-hosts.sh [${hosts[*]// /|}]..."; exit 0 ;;
esac
chosen=("${@:-${hosts[@]}}")
for host in "${chosen[@]}"; do
  [ -n "${repo[$host]+set}" ] || { echo "scripts/test-hosts.sh: no host '$host'" >&2; exit 2; }
done

export VESTREL_HOST_SOURCES=${VESTREL_HOST_SOURCES:-/work/.mirror}
export VESTREL_HOST_CACHE=${VESTREL_HOST_CACHE:-/var/cache/vestrel-hosts}
mkdir -p "$VESTREL_HOST_CACHE"

scripts/install-deps.sh hosts
cmake -S . -B build -G Ninja -DBUILD_TESTING=ON >/dev/null
cmake --build build -j2 --target vestrel vledit vlconvt vlview vlstats >/dev/null

passed=0 failed=0
for host in "${chosen[@]}"; do
  source_git=$VESTREL_HOST_SOURCES/${repo[$host]}/repo
  if ! git --git-dir="$source_git" rev-parse -q --verify HEAD >/dev/null 2>&1; then
    echo "skip $host: its source (${repo[$host]/+//}) is not on this machine at $source_git"
    continue
  fi
  echo "== host $host"
  started=$SECONDS
  log=$(mktemp)
  set +e
  HOST_SOURCE_GIT=$source_git VESTREL_BIN=$root/build/bin \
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
