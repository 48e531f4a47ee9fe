# What the benchmarks share (sourced by scripts/benchmark.sh and
# scripts/benchmark-growth.sh): the build, boards of the sample doors, the
# floor that does what a run of vestrel does to the files and nothing more,
# and the timer of pairs.
#
# A board variant is a function bench_variant_NAME, run in the board's
# directory once for each node with the node's number, after the node file
# is written and before vestrel first runs there: it adds lines to the node
# file or files to the board. The floor needs no telling: it replaces every
# file a run of vestrel replaced and appends what a run appended.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo=$(pwd)

scripts/install-deps.sh bench

build=$(realpath -m "${BUILD_DIR:-build}")
cmake -S . -B "$build" -G Ninja -DBUILD_TESTING=ON >/dev/null  # the hot-path benchmarks live in tests/
targets=(vestrel vlstats)
grep -q 'build bin/vestrel_benchmarks:' "$build/build.ninja" && targets+=(vestrel_benchmarks)
cmake --build "$build" -j2 --target "${targets[@]}" >/dev/null
vestrel="$build/bin/vestrel"
vlstats="$build/bin/vlstats"

# The floor, and the timer of pairs of runs, built like vestrel: static.
bench_bin="$build/bench"
mkdir -p "$bench_bin"
${CC:-cc} -O2 -Wall -Wextra -static-pie -o "$bench_bin/floor" scripts/floor.c
${CC:-cc} -O2 -Wall -Wextra -o "$bench_bin/paired" scripts/paired.c

bench_variant_plain() { :; }

# The board keeps the usage log: every run appends its record, durably.
bench_variant_log() { : >>DOORS/vestrel.log; }

# The node also writes its text menu as ANSI pages: an empty line 5, then the setting.
bench_variant_ansi() {
  printf '\r\nANSI=C:\\NODE%d\\VESTREL.ANS\r\n' "$1" >>"vlcfg.$(printf %03d "$1")"
}

# The files of the board $1 with their inode and size: "inode size path".
board_files() { (cd "$1" && find . -type f -printf '%i %s %P\n' | sort -k3); }

# A board in the directory $1 whose list holds the first $2 doors of the
# 100, with nodes 1 to $3 (default 1) sharing C:\DOORS, made by the variant
# $4 (default plain); its path in $board. vestrel runs there twice; what the
# second run replaced and appended is what the floor does (floor_command).
make_board() {
  local node variant=${4:-plain}
  board=$(mktemp -d "$1/vestrel-bench.XXXXXX")
  boards+=("$board")
  mkdir "$board/DOORS"
  head -n $((6 * $2)) tests/fixtures/menus/hundred.dat >"$board/DOORS/vestrel.dat"
  for ((node = 1; node <= ${3:-1}; node++)); do
    mkdir "$board/NODE$node"
    cp examples/board/NODE1/DOOR.SYS "$board/NODE$node/DOOR.SYS"
    printf 'C:\\DOORS\r\nC:\\NODE%d\\DOOR.SYS\r\nC:\\NODE%d\\VESTREL.RIP\r\nC:\\NODE%d\\VESTREL.BBS\r\n' \
      "$node" "$node" "$node" >"$board/vlcfg.$(printf %03d "$node")"
    (cd "$board" && "bench_variant_$variant" "$node")
  done
  (cd "$board" && VESTREL_DRIVE_C="$board" "$vestrel" '*05' | grep -q 'Complete !!') ||
    { echo "vestrel does not run on the board" >&2; exit 1; }
  board_files "$board" >"$board.before"
  (cd "$board" && VESTREL_DRIVE_C="$board" "$vestrel" '*05' >/dev/null)
  board_files "$board" >"$board.after"
  boards+=("$board.before" "$board.after")
}
boards=()
trap 'rm -rf "${boards[@]}"' EXIT

# The floor's command line for the board $1 (node 1): it reads the node
# file, DOOR.SYS and the list, then replaces the list first and every other
# file a run replaced (a new inode), and appends to every file a run made
# longer in place, as many bytes as vestrel did.
floor_command() {
  local command="$bench_bin/floor read vlcfg.001 read NODE1/DOOR.SYS read DOORS/vestrel.dat"
  command+=" replace DOORS/vestrel.dat $(stat -c %s "$1/DOORS/vestrel.dat")"
  command+=$(awk 'NR == FNR { inode[$3] = $1; size[$3] = $2; next }
    $3 == "DOORS/vestrel.dat" { next }
    !($3 in inode) || inode[$3] != $1 { printf " replace %s %d", $3, $2; next }
    $2 > size[$3] { printf " append %s %d", $3, $2 - size[$3] }' "$1.before" "$1.after")
  echo "$command"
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

# The file system of the directory $1, as mount names it: the one on top,
# listed last, where two are mounted there.
file_system_of() { { findmnt -n -o FSTYPE -T "$1" 2>/dev/null || stat -f -c %T "$1"; } | tail -n 1; }
