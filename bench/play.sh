#!/usr/bin/env bash
# Playing 30 s of a 1080p H.264 + AC-3 file with sound to SDL's dummy drivers: vantrel-play
# against ffplay, run alternately, median of RUNS runs. Compares CPU time and peak memory.
source "$(dirname "$0")/common.sh"
runs=${RUNS:-3}
build_release
source_file=$(make_hd_source 30)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cpu() {  # measure, but keep user + system CPU seconds in place of the wall time
  local name=$1; shift
  /usr/bin/time -f "%U %S %M" -o "$results/$name.last" "$@" >/dev/null 2>&1 || true
  awk '{printf "%.2f %d\n", $1 + $2, $3}' "$results/$name.last" >> "$results/$name"
}
for ((n = 0; n < runs; ++n)); do
  cpu vantrel_play "$build/bin/vantrel-play" --headless --seconds 30 "$source_file"
  cpu ffplay ffplay -v quiet -autoexit -t 30 "$source_file"
done
echo "playing 30 s of $(basename "$source_file"), $runs runs (first column: CPU seconds)"
report vantrel_play ffplay
