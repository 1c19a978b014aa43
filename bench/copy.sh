#!/usr/bin/env bash
# Stream copy of a 60 s 1080p camcorder stream into MKV: vantrel-transcode against ffmpeg -c copy,
# run alternately, median of RUNS runs (default 7).
source "$(dirname "$0")/common.sh"
runs=${RUNS:-7}
build_release
source_file=$(make_hd_source 60)
out="$media/copy_out"
mkdir -p "$out"
for ((n = 0; n < runs; ++n)); do
  measure vantrel "$build/bin/vantrel-transcode" -y -i "$source_file" -vcodec copy -acodec copy "$out/ours.mkv"
  measure ffmpeg ffmpeg -nostdin -v error -y -i "$source_file" -c copy "$out/peer.mkv"
done
echo "stream copy, $(basename "$source_file"), $runs runs"
report vantrel ffmpeg
