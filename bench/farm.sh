#!/usr/bin/env bash
# Eight camcorder clips converted through the Slurm path (vantrel-cli --plan, then
# scripts/farm-slurm.sh at two tasks at once on a one-node cluster started on 127.0.0.1) against
# vantrel-cli --jobs 2 on the same machine; median of RUNS runs. Prints the wall times, the
# overhead ratio of the scheduler path, the per-node throughput, and what that throughput gives
# on paper for 10 nodes and 1,000 clips of 5 minutes.
#   FARM_BUILD=DIR uses the programs of an existing build instead of the release build.
source "$(dirname "$0")/farm-common.sh"
runs=${RUNS:-3}
clip_seconds=${CLIP_SECONDS:-10}
farm_bench_start

source_file=$(make_hd_source "$clip_seconds")
site=$work/site
mkdir -p "$site/in"
for n in 1 2 3 4 5 6 7 8; do cp "$source_file" "$site/in/clip$n.mts"; done
name="vantrel-clips.jsonl"

now() { date +%s.%N; }

for ((n = 0; n < runs; ++n)); do
  rm -rf "$site/direct"
  measure direct "$cli" --format 515 --jobs 2 --out "$site/direct" "$site/in"/clip*.mts

  rm -rf "$site/out" "$site/clips.jsonl" "$site/clips.jsonl.logs"
  start=$(now)
  "$cli" --plan "$site/clips.jsonl" --root "$site" --out "$site/out" --format 515 "$site/in" >/dev/null
  planned=$(now)
  "$root/scripts/farm-slurm.sh" --limit 2 --cli "$cli" "$site/clips.jsonl" >/dev/null
  # The batch is over when neither the array nor its report job is left in the queue.
  while [ -n "$(squeue -h -o %i -n "$name")" ]; do sleep 0.2; done
  ended=$(now)
  "$cli" --report "$site/clips.jsonl" >"$work/report" || { cat "$work/report"; echo "not all done" >&2; exit 1; }
  awk -v a="$start" -v b="$planned" -v c="$ended" 'BEGIN {print c - b, 0, 0, 0}' >>"$results/slurm"
  awk -v a="$start" -v b="$planned" -v c="$ended" 'BEGIN {print c - a, 0, 0, 0}' >>"$results/slurm_with_plan"
done

direct=$(cut -d' ' -f1 "$results/direct" | median)
slurm=$(cut -d' ' -f1 "$results/slurm" | median)
with_plan=$(cut -d' ' -f1 "$results/slurm_with_plan" | median)
media_seconds=$((8 * clip_seconds))
echo "eight ${clip_seconds} s 1080p clips, format 515, two at a time on one $(nproc)-core node; median of $runs runs"
printf 'vantrel-cli --jobs 2            wall %7.2f s\n' "$direct"
printf 'farm-slurm.sh --limit 2         wall %7.2f s (submission to the report job'"'"'s end)\n' "$slurm"
printf '  with --plan before it         wall %7.2f s\n' "$with_plan"
awk -v s="$slurm" -v d="$direct" -v p="$with_plan" 'BEGIN {printf "overhead ratio (slurm/direct): %.3f (target at most 1.1); with the plan %.3f\n", s/d, p/d}'
grep -E '^(throughput|per task):' "$work/report" | sed 's/^/last run /'
awk -v m="$media_seconds" -v s="$slurm" -v c="$(nproc)" 'BEGIN {
  node = m / s
  printf "per-node throughput: %.2fx real time (%d media s in %.1f s on %d cores)\n", node, m, s, c
  total = 1000 * 300
  hours = total / (10 * node) / 3600
  printf "on paper: 10 such nodes convert 1,000 clips of 5 min (%.1f media h) in %.1f h;\n", total / 3600, hours
  printf "  nodes with k times the cores scale that by about 1/k while the scheduler overhead stays small\n"
}'
