#!/usr/bin/env bash
# Re-encoding a 1080p H.264 + AC-3 camcorder stream, vantrel-transcode against the ffmpeg CLI with
# the same settings, each at its default threading (the libraries' automatic thread counts), run
# alternately, median of RUNS runs (default 3), with the CPU use of each ((user + system) / wall
# / cores):
#   H.264 640x360 (libx264-default preset) + AAC in MP4, MPEG-4 + MP3 in AVI, and format 501's
#   settings (H.264 1280x720 30 fps 1200 kbit/s + AC-3) in MP4.
source "$(dirname "$0")/common.sh"
runs=${RUNS:-3}
seconds=${SECONDS_OF_SOURCE:-30}
build_release
source_file=$(make_hd_source "$seconds")
out="$media/transcode_out"
mkdir -p "$out"
for ((n = 0; n < runs; ++n)); do
  measure vantrel_h264 "$build/bin/vantrel-transcode" -y -i "$source_file" -s 640x360 -vcodec libx264 \
    -vpre libx264-default -b 1000000 -acodec aac -ab 128000 "$out/ours.mp4"
  measure ffmpeg_h264 ffmpeg -nostdin -v error -y -i "$source_file" -s 640x360 -c:v libx264 \
    -x264-params "ref=3:bframes=3:subme=7:me=hex:merange=16:trellis=1:keyint=250:min-keyint=25:scenecut=40" \
    -b:v 1000000 -c:a aac -b:a 128000 "$out/peer.mp4"
  measure vantrel_mpeg4 "$build/bin/vantrel-transcode" -y -i "$source_file" -s 640x360 -vcodec mpeg4 -b 1200000 \
    -acodec libmp3lame -ab 128000 "$out/ours.avi"
  measure ffmpeg_mpeg4 ffmpeg -nostdin -v error -y -i "$source_file" -s 640x360 -c:v mpeg4 \
    -b:v 1200000 -c:a libmp3lame -b:a 128000 "$out/peer.avi"
  measure vantrel_501 "$build/bin/vantrel-transcode" -y -i "$source_file" -s 1280x720 -r 30 -vcodec libx264 \
    -b 1200000 -acodec ac3 -ab 128000 -ar 44100 -ac 2 "$out/ours501.mp4"
  measure ffmpeg_501 ffmpeg -nostdin -v error -y -i "$source_file" -s 1280x720 -r 30 -c:v libx264 \
    -x264-params "ref=3:bframes=3:subme=7:me=hex:merange=16:trellis=1:keyint=250:min-keyint=25:scenecut=40" \
    -b:v 1200000 -c:a ac3 -b:a 128000 -ar 44100 -ac 2 "$out/peer501.mp4"
done
echo "re-encoding, $(basename "$source_file"), $runs runs, default threads, $(nproc) cores"
echo "load average before the report: $(cut -d' ' -f1-3 /proc/loadavg)"
report vantrel_h264 ffmpeg_h264
report vantrel_mpeg4 ffmpeg_mpeg4
report vantrel_501 ffmpeg_501
