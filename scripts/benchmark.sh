#!/usr/bin/env bash
# Times vestrel in door mode on a board of 100 doors against a process that
# does nothing (/bin/true): wall time and ratio (hyperfine), CPU time beyond
# process start, peak memory (/usr/bin/time), the hot-path benchmarks; then
# against the floor (scripts/floor.c), the least any program can do for the
# same job, on the disk and on tmpfs, in pairs: the median ratio comes last.
# How a run grows with the doors and the nodes: scripts/benchmark-growth.sh.
#
#   scripts/benchmark.sh          (installs what it needs: scripts/install-deps.sh bench)
#
# RUNS (default 300) is the runs of each measurement, ROUNDS (default 5) the
# rounds of CPU measurement, PAIRS (default 500) the pairs of runs against
# the floor; BOARD_DIR (default /tmp) is where the board lies: on a disk the
# fsyncs of the safe replacement count, on a tmpfs such as /dev/shm they cost
# next to nothing; FLOOR_DIRS (default "/dev/shm /tmp") where the floor is
# run, the last one printed last; VARIANTS (default ansi: the node writes
# its ANSI pages too; log: it appends to the usage log) board variants
# (scripts/bench-common.sh) measured against the floor too, before the plain
# board; RECORDS (default 1000000) the usage log's records that vlstats
# counts; BUILD_DIR (default build) the build tree.
if [ "${1:-}" = growth ]; then
  exec "$(dirname "$0")/benchmark-growth.sh"
fi
source "$(dirname "$0")/bench-common.sh"
runs=${RUNS:-300}
rounds=${ROUNDS:-5}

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

echo "== Whole process: vestrel '*05' on 100 doors in $board against /bin/true"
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

# vlstats writing every form from a log of RECORDS records, a minute apart,
# of the board's 100 doors and 2000 callers: CPU (user + system) and peak
# memory of each of ROUNDS runs, the medians.
records=${RECORDS:-1000000}
echo "== vlstats over $records records, every form"
awk -v records="$records" 'NR == FNR { if ((FNR - 1) % 6 == 0) { sub("\r$", ""); name[++n] = $0 } next }
  END { srand(1994); printf "Time\tNode\tDoor\tDoor name\tCaller\tGraphics\r\n"
    split("ASCII ANSI RIP AVATAR MAX", mode, " ")
    for (i = 0; i < records; i++) {
      door = 1 + int(rand() * rand() * n)
      printf "%s\t%d\t%d\t%s\tCaller %d\t%s\r\n", strftime("%Y-%m-%d %H:%M:%S", 1700000000 + i * 60, 1),
        1 + i % 8, door, name[door], int(rand() * 2000), mode[1 + i % 5] } }' DOORS/vestrel.dat /dev/null >DOORS/vestrel.log
# "CPU_ms peak_KiB" of one run of the command.
cpu_and_peak() {
  /usr/bin/time -f '%U %S %M' "$@" 2>&1 >/dev/null | awk '{ printf "%d %d\n", ($1 + $2) * 1000, $3 }'
}
files_cpu=() files_kib=() plain_cpu=() plain_kib=()
for ((round = 0; round < rounds; round++)); do
  read -r cpu kib < <(cpu_and_peak "$vlstats" --text TOP.BBS --ansi TOP.ANS --html top.html --png top.png)
  files_cpu+=("$cpu") files_kib+=("$kib")
  read -r cpu kib < <(cpu_and_peak "$vlstats")
  plain_cpu+=("$cpu") plain_kib+=("$kib")
done
printf 'vlstats, the four files: CPU %d ms, peak memory %d KiB (medians of %d runs; CPU %s ms)\n' \
  "$(median "${files_cpu[@]}")" "$(median "${files_kib[@]}")" "$rounds" "${files_cpu[*]}"
printf 'vlstats, plain text out: CPU %d ms, peak memory %d KiB (medians of %d runs; CPU %s ms)\n' \
  "$(median "${plain_cpu[@]}")" "$(median "${plain_kib[@]}")" "$rounds" "${plain_cpu[*]}"
echo "  (targets: under 1000 ms and 65536 KiB)"
rm -f DOORS/vestrel.log TOP.BBS TOP.ANS top.html top.png

if [ -x "$build/bin/vestrel_benchmarks" ]; then
  echo "== Hot paths"
  "$build/bin/vestrel_benchmarks" 2>/dev/null
fi

cd "$repo"
# vestrel on a board of the variant $1 against the floor, on each of FLOOR_DIRS.
floor_lines() {
  local dir fs
  for dir in ${FLOOR_DIRS:-/dev/shm /tmp}; do
    make_board "$dir" 100 1 "$1"
    fs=$(file_system_of "$board")
    printf 'system calls of a run on %s: vestrel %s, floor %s\n' "$fs" \
      "$(system_calls "$board" "$vestrel" '*05')" "$(system_calls "$board" $(floor_command "$board"))"
    read -r v f r q1 q3 < <(against_floor "$board")
    printf 'wall time on %s (%s): vestrel %.2f ms, floor %.2f ms, median ratio %.2f (quartiles %.2f to %.2f)\n' \
      "$fs" "$dir" "$v" "$f" "$r" "$q1" "$q3"
  done
}

for variant in ${VARIANTS-ansi log}; do
  [ "$variant" = plain ] && continue
  echo "== Against the floor, board variant $variant (${PAIRS:-500} pairs)"
  floor_lines "$variant"
done
echo "== Against the floor: the least any program can do for the same job (${PAIRS:-500} pairs)"
floor_lines plain
