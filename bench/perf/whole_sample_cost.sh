#!/usr/bin/env bash
# CPU per frame of the whole program on the text display at 0.1 s, beside perf_sampling_cost's
# figures for the collection alone. Each row runs in a pid namespace of its own (root), so that
# the processes listed are the idle ones it starts and nothing else of a shared machine.
#
#   bench/perf/whole_sample_cost.sh [BUILD_DIR [SECONDS [ADDED...]]]   (build, 8, 200 1000 5000)
#
# Prints per row: the processes added, the frames drawn after 2 s of warming, and the CPU the
# program used for them, in all and per frame.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
seconds=${2:-8}
shift $(($# > 2 ? 2 : $#))
loads=("$@")
[ ${#loads[@]} -gt 0 ] || loads=(200 1000 5000)
program=$(realpath "$build/app/quorvan")
[ -x "$program" ] || { echo "no $program: build it first" >&2; exit 2; }
work=$(mktemp -d /tmp/quorvan-whole.XXXXXX)
trap 'case "$work" in /tmp/quorvan-whole.*) rm -rf -- "$work" ;; esac' EXIT
printf '%s\n' "-13 700 Arial" "-11 700 Courier_New" "8 16 8 16" "0.1" >"$work/fast.qv"

# One row, inside the namespace: $1 processes added, $2 seconds measured.
row() {
  local added=$1 seconds=$2 tick a b frames cpu
  for ((i = 0; i < added; ++i)); do sleep 100000 & done
  QUORVAN_DRIVER=text LINES=50 COLUMNS=100 "$PROGRAM" "$WORK/fast.qv" >"$WORK/frames" 2>/dev/null &
  local quorvan=$!
  sleep 2
  read -r -a a <"/proc/$quorvan/stat"
  local before=$(tr -cd '\f' <"$WORK/frames" | wc -c)
  sleep "$seconds"
  read -r -a b <"/proc/$quorvan/stat"
  frames=$(( $(tr -cd '\f' <"$WORK/frames" | wc -c) - before ))
  kill -TERM "$quorvan"
  wait "$quorvan" || true
  tick=$(getconf CLK_TCK)
  cpu=$(( (b[13] + b[14] - a[13] - a[14]) * 1000 / tick ))
  awk -v n="$added" -v f="$frames" -v c="$cpu" \
    'BEGIN { printf "%8d %8d %10d %12.2f\n", n, f, c, f ? c / f : 0 }'
}

printf '%8s %8s %10s %12s\n' added frames "CPU ms" "ms a frame"
for added in "${loads[@]}"; do
  PROGRAM=$program WORK=$work unshare --pid --fork --mount-proc \
    bash -c "$(declare -f row); row $added $seconds"
done
