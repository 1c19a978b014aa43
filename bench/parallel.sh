#!/usr/bin/env bash
# Four conversions through the conversion component, one job at a time against two at a time,
# each job with its share of the cores for its codecs; median of RUNS runs. Prints the ratio of
# wall times and the CPU use of each.
source "$(dirname "$0")/common.sh"
runs=${RUNS:-3}
build_release
source_file=$(make_hd_source 8)
out="$media/parallel_out"
mkdir -p "$out"
cli="$build/bin/vantrel-cli"
if [ ! -x "$cli" ]; then
  echo "vantrel-cli is not built" >&2
  exit 1
fi
inputs=()
for n in 1 2 3 4; do
  cp -f "$source_file" "$out/clip$n.mts"
  inputs+=("$out/clip$n.mts")
done
for ((n = 0; n < runs; ++n)); do
  measure two_at_a_time "$cli" --format 501 --jobs 2 --overwrite --out "$out/two" "${inputs[@]}"
  measure one_at_a_time "$cli" --format 501 --jobs 1 --overwrite --out "$out/one" "${inputs[@]}"
done
echo "four conversions of $(basename "$source_file") with format 501, $runs runs"
report two_at_a_time one_at_a_time
