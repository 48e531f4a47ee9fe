#!/usr/bin/env bash
# Times vestrel in door mode on a board of 100 doors against a process that
# does nothing (/bin/true): wall time and ratio (hyperfine), CPU time beyond
# process start, peak memory (/usr/bin/time), then the hot-path benchmarks.
#
#   scripts/benchmark.sh   (installs what it needs: scripts/install-deps.sh bench)
#
# RUNS (default 300) is the runs of each measurement, ROUNDS (default 5) the
# rounds of CPU measurement; BOARD_DIR (default /tmp) is where the board lies:
# on a disk the fsyncs of the safe replacement count, on a tmpfs such as
# /dev/shm they cost next to nothing; BUILD_DIR (default build) the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-300}
rounds=${ROUNDS:-5}

scripts/install-deps.sh bench

build=$(realpath -m "${BUILD_DIR:-build}")
cmake -S . -B "$build" -G Ninja -DBUILD_TESTING=ON >/dev/null  # the hot-path benchmarks live in tests/
targets=(vestrel)
grep -q 'build bin/vestrel_benchmarks:' "$build/build.ninja" && targets+=(vestrel_benchmarks)
cmake --build "$build" -j2 --target "${targets[@]}" >/dev/null
vestrel="$build/bin/vestrel"

# The board: 100 doors, one node, a DOOR.SYS of the published layout.
board=$(mktemp -d "${BOARD_DIR:-/tmp}/vestrel-bench.XXXXXX")
trap 'rm -rf "$board"' EXIT
mkdir "$board/DOORS" "$board/NODE1"
cp tests/fixtures/menus/hundred.dat "$board/DOORS/vestrel.dat"
cp examples/board/NODE1/DOOR.SYS "$board/NODE1/DOOR.SYS"
printf 'C:\\DOORS\r\nC:\\NODE1\\DOOR.SYS\r\nC:\\NODE1\\VESTREL.RIP\r\nC:\\NODE1\\VESTREL.BBS\r\n' >"$board/vlcfg.001"
export VESTREL_DRIVE_C="$board"
cd "$board"
"$vestrel" '*05' | grep -q 'Complete !!' || { echo "vestrel does not run on the board" >&2; exit 1; }

# CPU (user + system) of one run in microseconds, from the shell's account
# of its children over many runs.
cpu_us() {
  local line
  line=$( (for ((i = 0; i < runs; i++)); do "$@" >/dev/null; done; times) | tail -1)
  awk -v line="$line" -v runs="$runs" 'BEGIN {
    split(line, t, " "); total = 0
    for (k = 1; k <= 2; k++) { split(t[k], ms, "m"); sub("s", "", ms[2]); total += ms[1] * 60 + ms[2] }
    printf "%.0f", total * 1e6 / runs }'
}

echo "== Whole process: vestrel *05 on 100 doors in $board against /bin/true"
hyperfine -N --warmup 50 --runs "$runs" --export-csv "$board/wall.csv" "$vestrel *05" "/bin/true" >/dev/null 2>&1
awk -F, 'NR == 2 { v = $2 } NR == 3 { t = $2 }
  END { printf "wall time: vestrel %.2f ms, /bin/true %.2f ms, ratio %.1f\n", v * 1e3, t * 1e3, v / t }' "$board/wall.csv"

# Rounds of vestrel and /bin/true back to back, so that both see the same
# machine; the medians of the rounds.
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
vestrel_runs=() true_runs=() beyond_runs=()
for ((round = 0; round < rounds; round++)); do
  v=$(cpu_us "$vestrel" '*05')
  t=$(cpu_us /bin/true)
  vestrel_runs+=("$v") true_runs+=("$t") beyond_runs+=($((v - t)))
done
printf 'CPU per run (median of %d rounds of %d): vestrel %d us, /bin/true %d us,\n' \
  "$rounds" "$runs" "$(median "${vestrel_runs[@]}")" "$(median "${true_runs[@]}")"
printf '  beyond process start %d us (target under 2000 us; rounds: %s)\n' \
  "$(median "${beyond_runs[@]}")" "${beyond_runs[*]}"

# The largest "Maximum resident set size" of a few runs, in KiB.
peak_kib() {
  local peak=0 kib
  for _ in 1 2 3 4 5; do
    kib=$(/usr/bin/time -v "$@" 2>&1 >/dev/null | awk '/Maximum resident set size/ { print $NF }')
    [ "$kib" -gt "$peak" ] && peak=$kib
  done
  echo "$peak"
}
peak_kib=$(peak_kib "$vestrel" '*05')
true_kib=$(peak_kib /bin/true)
printf 'peak memory: vestrel %d KiB, /bin/true %d KiB (target under 4096 KiB)\n' "$peak_kib" "$true_kib"

if [ -x "$build/bin/vestrel_benchmarks" ]; then
  echo "== Hot paths"
  "$build/bin/vestrel_benchmarks" 2>/dev/null
fi
