#!/usr/bin/env bash
# Playing 30 s of 1080p and of 1080i H.264 + AC-3 with sound to SDL's dummy drivers: vantrel-play
# against ffplay, run alternately, median of RUNS runs. Compares CPU time and peak memory, and
# prints vantrel-play's own A/V distances (median over the runs of each run's 50th and 95th
# percentile and maximum) and position backsteps against the targets: 95th percentile at most
# 20 ms, maximum at most 40 ms, no backstep.
source "$(dirname "$0")/common.sh"
runs=${RUNS:-3}
build_release
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cpu() {  # measure, but keep user + system CPU seconds in place of the wall time
  local name=$1; shift
  /usr/bin/time -f "%U %S %M" -o "$results/$name.last" "$@" >"$results/$name.out" 2>/dev/null || true
  awk '{printf "%.2f %d\n", $1 + $2, $3}' "$results/$name.last" >> "$results/$name"
}
# The value of KEY= in the summary lines of NAME's runs, one per run.
field() { grep -o "$2=[0-9.]*" "$results/$1.summary" | cut -d= -f2; }
for kind in hd hdi; do
  source_file=$("make_${kind}_source" 30)
  for ((n = 0; n < runs; ++n)); do
    cpu "vantrel_play_$kind" "$build/bin/vantrel-play" --headless --seconds 30 "$source_file"
    tail -n 1 "$results/vantrel_play_$kind.out" >> "$results/vantrel_play_$kind.summary"
    cpu "ffplay_$kind" ffplay -v quiet -autoexit -t 30 "$source_file"
  done
  echo "playing 30 s of $(basename "$source_file"), $runs runs (first column: CPU seconds)"
  report "vantrel_play_$kind" "ffplay_$kind"
  p50=$(field "vantrel_play_$kind" avsync_p50_ms | median)
  p95=$(field "vantrel_play_$kind" avsync_p95_ms | median)
  max=$(field "vantrel_play_$kind" avsync_max_ms | median)
  worst=$(field "vantrel_play_$kind" avsync_max_ms | sort -n | tail -n 1)
  backsteps=$(field "vantrel_play_$kind" backsteps | awk '{s += $1} END {print s + 0}')
  awk -v a="$p50" -v b="$p95" -v c="$max" -v d="$worst" -v e="$backsteps" 'BEGIN {
    printf "A/V distance: p50 %.1f ms  p95 %.1f ms (target 20: %s)  max %.1f ms (target 40: %s), worst run %.1f ms\n",
      a, b, (b <= 20 ? "met" : "MISSED"), c, (c <= 40 ? "met" : "MISSED"), d
    printf "position backsteps over all runs: %d\n", e }'
done
