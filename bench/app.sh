#!/usr/bin/env bash
# The application window, on an X server of its own (Xvfb), three figures side by side:
#  1. process start to the main window mapped on the screen (exposed), vantrel against a bare Qt
#     main window started the same way; median of RUNS runs each, taken in turns (target: ratio
#     at most 2.0). The same bare window linked with the media libraries, as vantrel is, shows how
#     much of the difference is the loading of those libraries;
#  2. "确定" in the settings dialog to the new row painted in the job list, for the 1080i
#     camcorder stream (target: at most 0.3 s);
#  3. the window's responsiveness while two jobs convert: the lateness of a repeating zero-length
#     timer (target: 99th percentile at most 50 ms).
source "$(dirname "$0")/common.sh"
trap 'echo "bench/app.sh: line $LINENO failed: $BASH_COMMAND" >&2' ERR
runs=${RUNS:-9}
build_release -DVANTREL_BENCH=ON
tools="$build/bench/app"

interlaced=$(make_hdi_source 4)

# The program runs from a folder of its own, so its system.ini and output folder stay there.
home="$results/home"
mkdir -p "$home" "$results/runtime"
chmod 700 "$results/runtime"
export XDG_RUNTIME_DIR="$results/runtime"
cp "$build/bin/vantrel" "$home/vantrel"

# Other programs on the machine may start X servers of their own: begin the search for a free
# display number at a random one, so two searches do not race for the same.
xvfb-run -a -n $((200 + RANDOM % 500)) -s "-screen 0 1280x1024x24" env HOME="$home" bash -s -- "$tools" "$home" "$interlaced" "$runs" \
  "$results" <<'SCRIPT'
set -euo pipefail
tools=$1 home=$2 source=$3 runs=$4 results=$5
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

for ((n = 0; n < runs; ++n)); do
  "$tools/vantrel-bench-map-time" Vantrel "$home/vantrel" >> "$results/vantrel_start"
  "$tools/vantrel-bench-map-time" Vantrel "$tools/vantrel-bench-bare-window" >> "$results/bare_start"
  "$tools/vantrel-bench-map-time" Vantrel "$tools/vantrel-bench-bare-window-linked" >> "$results/linked_start"
done
ours=$(median < "$results/vantrel_start")
bare=$(median < "$results/bare_start")
linked=$(median < "$results/linked_start")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
printf 'start to window exposed, median of %d runs each:\n' "$runs"
printf '  vantrel %.3f s, bare Qt window %.3f s: ratio %s (target <= 2.0)\n' "$ours" "$bare" "$(ratio "$ours" "$bare")"
printf '  the bare window linked with the media libraries as vantrel is: %.3f s; vantrel against it: ratio %s\n' \
  "$linked" "$(ratio "$ours" "$linked")"

"$tools/vantrel-bench-app" confirm "$source" "$runs" > "$results/confirm"
printf 'settings dialog confirmed to row shown (%s), median of %d: %.3f s, slowest %.3f s (target <= 0.3 s)\n' \
  "$(basename "$source")" "$runs" "$(median < "$results/confirm" | awk '{print $1 / 1000}')" \
  "$(sort -n "$results/confirm" | tail -1 | awk '{print $1 / 1000}')"

cp "$source" "$results/first.mts"
cp "$source" "$results/second.mts"
printf 'two jobs converting (format 501): '
"$tools/vantrel-bench-app" responsiveness "$results/first.mts" "$results/second.mts"
echo "(target: p99 <= 50 ms)"
SCRIPT
