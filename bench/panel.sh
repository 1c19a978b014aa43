#!/usr/bin/env bash
# The main window's player panel (drawn by Qt) on an X server of its own (Xvfb), two figures:
#  1. a row selection to its first picture in the panel, for a 1080i camcorder stream (the row
#     before it a plain blue video); median and slowest of RUNS selections (target: at most 100 ms);
#  2. the CPU time of SECONDS_PLAYED (30) seconds of playback in the panel against ffplay playing the same
#     file in a window of the panel's size (313 x 190) under the same X server, side by side,
#     RUNS_PLAY runs each in turns (target: ratio at most 0.9). ffplay's figure is its whole
#     process, opening included; the panel's is the playback only.
# Both players' sound goes to SDL's dummy driver.
source "$(dirname "$0")/common.sh"
trap 'echo "bench/panel.sh: line $LINENO failed: $BASH_COMMAND" >&2' ERR
runs=${RUNS:-9}
runs_play=${RUNS_PLAY:-3}
seconds=${SECONDS_PLAYED:-30}
bench_targets="vantrel-bench-panel"
build_release -DVANTREL_BENCH=ON
tools="$build/bench/app"

interlaced=$(make_hdi_source $((seconds + 4)))
blue="$media/blue_1080_2s.mp4"
if [ ! -s "$blue" ]; then
  ffmpeg -nostdin -v error -y -f lavfi -i "color=blue:size=1920x1080:rate=25:duration=2" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$blue"
fi

mkdir -p "$results/runtime"
chmod 700 "$results/runtime"
export XDG_RUNTIME_DIR="$results/runtime" SDL_AUDIODRIVER=dummy

xvfb-run -a -n $((200 + RANDOM % 500)) -s "-screen 0 1280x1024x24" bash -s -- "$tools" "$interlaced" "$blue" \
  "$runs" "$runs_play" "$seconds" "$results" <<'SCRIPT'
set -euo pipefail
tools=$1 source=$2 blue=$3 runs=$4 runs_play=$5 seconds=$6 results=$7
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

"$tools/vantrel-bench-panel" first-picture "$source" "$blue" "$runs" > "$results/first"
printf 'row selected to first picture in the panel (%s), %d runs: median %.1f ms, slowest %.1f ms (target <= 100 ms)\n' \
  "$(basename "$source")" "$runs" "$(median < "$results/first")" "$(sort -n "$results/first" | tail -1 | cut -d' ' -f1)"
printf '  of which the selection itself (closing the old file, opening the new one): median %.1f ms\n' \
  "$(cut -d' ' -f2 "$results/first" | median)"

for ((n = 0; n < runs_play; ++n)); do
  "$tools/vantrel-bench-panel" play "$source" "$seconds" >> "$results/panel_cpu"
  /usr/bin/time -f "%U %S" -o "$results/ffplay.last" \
    ffplay -v error -x 313 -y 190 -t "$seconds" -autoexit "$source" >/dev/null 2>&1
  awk '{print $1 + $2}' "$results/ffplay.last" >> "$results/ffplay_cpu"
done
ours=$(median < "$results/panel_cpu")
peer=$(median < "$results/ffplay_cpu")
printf '%s s of playback in a 313x190 window, CPU seconds, median of %d runs each:\n' "$seconds" "$runs_play"
printf '  panel %.2f s, ffplay %.2f s: ratio %s (target <= 0.9)\n' "$ours" "$peer" \
  "$(awk -v a="$ours" -v b="$peer" 'BEGIN {printf "%.2f", a / b}')"
SCRIPT
