#!/usr/bin/env bash
# Times vestrel in door mode on a board of 100 doors against a process that
# does nothing (/bin/true): wall time and ratio (hyperfine), CPU time beyond
# process start, peak memory (/usr/bin/time), the hot-path benchmarks; then
# against the floor (scripts/floor.c), the least any program can do for the
# same job, on the disk and on tmpfs, in pairs: the median ratio comes last.
#
#   scripts/benchmark.sh          (installs what it needs: scripts/install-deps.sh bench)
#   scripts/benchmark.sh growth   how a run grows with the doors of the list and
#                                 with the nodes that share one work directory
#
# RUNS (default 300) is the runs of each measurement, ROUNDS (default 5) the
# rounds of CPU measurement, PAIRS (default 500) the pairs of runs against
# the floor; BOARD_DIR (default /tmp) is where the board lies: on a disk the
# fsyncs of the safe replacement count, on a tmpfs such as /dev/shm they cost
# next to nothing; FLOOR_DIRS (default "/dev/shm /tmp") where the floor is
# run, the last one printed last; BUILD_DIR (default build) the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
runs=${RUNS:-300}
rounds=${ROUNDS:-5}

scripts/install-deps.sh bench

build=$(realpath -m "${BUILD_DIR:-build}")
cmake -S . -B "$build" -G Ninja -DBUILD_TESTING=ON >/dev/null  # the hot-path benchmarks live in tests/
targets=(vestrel)
grep -q 'build bin/vestrel_benchmarks:' "$build/build.ninja" && targets+=(vestrel_benchmarks)
cmake --build "$build" -j2 --target "${targets[@]}" >/dev/null
vestrel="$build/bin/vestrel"

# A board in the directory $1 whose list holds the first $2 doors of the
# 100, with nodes 1 to $3 (default 1) sharing C:\DOORS; its path in $board.
make_board() {
  local node
  board=$(mktemp -d "$1/vestrel-bench.XXXXXX")
  boards+=("$board")
  mkdir "$board/DOORS"
  head -n $((6 * $2)) tests/fixtures/menus/hundred.dat >"$board/DOORS/vestrel.dat"
  for ((node = 1; node <= ${3:-1}; node++)); do
    mkdir "$board/NODE$node"
    cp examples/board/NODE1/DOOR.SYS "$board/NODE$node/DOOR.SYS"
    printf 'C:\\DOORS\r\nC:\\NODE%d\\DOOR.SYS\r\nC:\\NODE%d\\VESTREL.RIP\r\nC:\\NODE%d\\VESTREL.BBS\r\n' \
      "$node" "$node" "$node" >"$board/vlcfg.$(printf %03d "$node")"
  done
  (cd "$board" && VESTREL_DRIVE_C="$board" "$vestrel" '*05' | grep -q 'Complete !!') ||
    { echo "vestrel does not run on the board" >&2; exit 1; }
}
boards=()
trap 'rm -rf "${boards[@]}"' EXIT

# The floor, and the timer of pairs of runs, built like vestrel: static.
bench_bin="$build/bench"
mkdir -p "$bench_bin"
${CC:-cc} -O2 -Wall -Wextra -static-pie -o "$bench_bin/floor" scripts/floor.c
${CC:-cc} -O2 -Wall -Wextra -o "$bench_bin/paired" scripts/paired.c

# The floor's command line for the board $1 (node 1), from the sizes of the menus vestrel wrote there.
floor_command() {
  echo "$bench_bin/floor vlcfg.001 NODE1/DOOR.SYS DOORS/vestrel.dat" \
    "NODE1/VESTREL.RIP $(stat -c %s "$1/NODE1/VESTREL.RIP") NODE1/VESTREL.BBS $(stat -c %s "$1/NODE1/VESTREL.BBS")"
}

# System calls of one run of the command in the board $1, from strace.
system_calls() {
  local board=$1
  shift
  (cd "$board" && VESTREL_DRIVE_C="$board" strace -f -c -o "$board/strace.txt" "$@" >/dev/null)
  awk '$NF == "total" { print $4 }' "$board/strace.txt"
  rm -f "$board/strace.txt"
}

# vestrel against the floor on the board $1, PAIRS pairs: "vestrel_ms floor_ms ratio q1 q3".
against_floor() {
  (cd "$1" && VESTREL_DRIVE_C="$1" "$bench_bin/paired" "${PAIRS:-500}" 20 "$vestrel" '*05' -- $(floor_command "$1"))
}

if [ "${1:-}" = growth ]; then
  echo "== Growth with the doors of the list (${BOARD_DIR:-/tmp}, ${PAIRS:-500} pairs against the floor)"
  echo "| doors | vestrel | floor | ratio | system calls, vestrel | floor |"
  echo "|---|---|---|---|---|---|"
  for doors in 1 10 50 100; do
    make_board "${BOARD_DIR:-/tmp}" "$doors"
    read -r v f r _ _ < <(against_floor "$board")
    printf '| %d | %.2f ms | %.2f ms | %.2f | %s | %s |\n' "$doors" "$v" "$f" "$r" \
      "$(system_calls "$board" "$vestrel" '*05')" "$(system_calls "$board" $(floor_command "$board"))"
  done
  seconds=${SECONDS_PER_POINT:-5}
  echo "== Nodes sharing one work directory (${BOARD_DIR:-/tmp}, 100 doors, ${seconds} s a point)"
  echo "| nodes | runs per second | against 1 node |"
  echo "|---|---|---|"
  make_board "${BOARD_DIR:-/tmp}" 100 8
  one=""
  for nodes in 1 2 4 8; do
    runs=$(cd "$board" && export VESTREL_DRIVE_C="$board" && {
      end=$((${EPOCHREALTIME/./} + seconds * 1000000))
      for ((node = 1; node <= nodes; node++)); do
        (n=0; while [ "${EPOCHREALTIME/./}" -lt "$end" ]; do "$vestrel" '*05' "#0$node" >/dev/null; n=$((n + 1)); done; echo "$n") &
      done
      wait
    } | awk '{ total += $1 } END { print total }')
    rate=$(awk -v runs="$runs" -v s="$seconds" 'BEGIN { printf "%.0f", runs / s }')
    [ -n "$one" ] || one=$rate
    printf '| %d | %s | %.2f |\n' "$nodes" "$rate" "$(awk -v r="$rate" -v o="$one" 'BEGIN { print r / o }')"
  done
  exit 0
fi

make_board "${BOARD_DIR:-/tmp}" 100
export VESTREL_DRIVE_C="$board"
cd "$board"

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

echo "== Against the floor: the least any program can do for the same job (${PAIRS:-500} pairs)"
cd "$repo"
for dir in ${FLOOR_DIRS:-/dev/shm /tmp}; do
  make_board "$dir" 100
  fs=$(findmnt -n -o FSTYPE -T "$board" 2>/dev/null || stat -f -c %T "$board")
  printf 'system calls of a run on %s: vestrel %s, floor %s\n' "$fs" \
    "$(system_calls "$board" "$vestrel" '*05')" "$(system_calls "$board" $(floor_command "$board"))"
  read -r v f r q1 q3 < <(against_floor "$board")
  printf 'wall time on %s (%s): vestrel %.2f ms, floor %.2f ms, median ratio %.2f (quartiles %.2f to %.2f)\n' \
    "$fs" "$dir" "$v" "$f" "$r" "$q1" "$q3"
done
