#!/usr/bin/env bash
# How a door-mode run grows: against the floor (scripts/floor.c) for lists
# of the first 1, 10, 50 and 100 sample doors, then the runs per second of
# 1, 2, 4 and 8 nodes sharing one work directory.
#
#   scripts/benchmark-growth.sh   (installs what it needs: scripts/install-deps.sh bench)
#
# PAIRS (default 500) is the pairs of runs against the floor at each point,
# SECONDS_PER_POINT (default 5) how long the nodes run at each point;
# BOARD_DIR (default /tmp) where the boards lie, BUILD_DIR (default build)
# the build tree.
source "$(dirname "$0")/bench-common.sh"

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
