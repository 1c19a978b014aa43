#!/usr/bin/env bash
# A batch of eight 1080p camcorder streams converted with format 501 (H.264 1280x720 30 fps
# 1200 kbit/s + AC-3 128 kbit/s 44.1 kHz stereo in MP4): vantrel-cli with 1 and with 2
# simultaneous jobs against HandBrakeCLI and a plain loop of ffmpeg CLI commands with the same
# settings. Every program runs at its default threading: vantrel-cli's codecs use every core for
# one job and share the cores between two. HandBrakeCLI takes part when it is installed (the
# install script does not install it). One run each (RUNS to repeat); the CPU use of each run is
# (user + system) / wall / cores.
source "$(dirname "$0")/common.sh"
runs=${RUNS:-1}
seconds=${SECONDS_OF_SOURCE:-6}
build_release
have_handbrake=0
command -v HandBrakeCLI >/dev/null && have_handbrake=1

# Eight distinct sources of `seconds` .. `seconds`+7 seconds.
sources=()
for ((i = 0; i < 8; ++i)); do sources+=("$(make_hd_source $((seconds + i)))"); done
out="$media/batch_out"

fresh_out() { rm -rf "$out/$1"; mkdir -p "$out/$1"; }

# The peers' loops run under /usr/bin/time as scripts of their own: OUTDIR SOURCE...
ffmpeg_loop='out=$1; shift; for f; do
  ffmpeg -nostdin -v error -y -i "$f" -s 1280x720 -r 30 -c:v libx264 \
    -x264-params "ref=3:bframes=3:subme=7:me=hex:merange=16:trellis=1:keyint=250:min-keyint=25:scenecut=40" \
    -b:v 1200k -c:a ac3 -b:a 128k -ar 44100 -ac 2 "$out/$(basename "${f%.*}").mp4" || exit 1
done'
handbrake_loop='out=$1; shift; for f; do
  HandBrakeCLI -i "$f" -o "$out/$(basename "${f%.*}").mp4" -f av_mp4 -e x264 --encoder-preset medium \
    -b 1200 -w 1280 -l 720 -r 30 --cfr -E ac3 -B 128 -R 44.1 -6 stereo || exit 1
done'

for ((n = 0; n < runs; ++n)); do
  fresh_out jobs1; measure vantrel_jobs1 "$build/bin/vantrel-cli" --format 501 --jobs 1 --out "$out/jobs1" "${sources[@]}"
  fresh_out jobs2; measure vantrel_jobs2 "$build/bin/vantrel-cli" --format 501 --jobs 2 --out "$out/jobs2" "${sources[@]}"
  if [ "$have_handbrake" = 1 ]; then
    fresh_out handbrake; measure handbrake bash -c "$handbrake_loop" _ "$out/handbrake" "${sources[@]}"
  fi
  fresh_out ffmpeg; measure ffmpeg_loop bash -c "$ffmpeg_loop" _ "$out/ffmpeg" "${sources[@]}"
done
outputs=(jobs1 jobs2 ffmpeg)
[ "$have_handbrake" = 1 ] && outputs+=(handbrake)
for d in "${outputs[@]}"; do
  [ "$(ls "$out/$d" | wc -l)" = 8 ] || { echo "$d did not write eight files" >&2; exit 1; }
done
echo "batch of 8 sources of ${seconds}-$((seconds + 7)) s, 1080p H.264 + AC-3 -> format 501, $runs run(s), $(nproc) cores"
echo "load average before the report: $(cut -d' ' -f1-3 /proc/loadavg)"
report vantrel_jobs1 ffmpeg_loop
report vantrel_jobs2 ffmpeg_loop
if [ "$have_handbrake" = 1 ]; then
  report vantrel_jobs1 handbrake
  report vantrel_jobs2 handbrake
else
  echo "HandBrakeCLI is not installed: not compared"
fi
