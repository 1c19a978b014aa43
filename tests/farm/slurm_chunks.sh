#!/usr/bin/env bash
# A manifest of 1,002 entries, one more than Slurm's default MaxArraySize, submitted with
# farm-slurm.sh to a one-node cluster that this test starts: it goes in as two arrays that the
# cluster accepts, held, then cancelled. No entry is converted.
#   slurm_chunks.sh SOURCE BUILD
set -euo pipefail
source_dir=${1:?usage: slurm_chunks.sh SOURCE BUILD}
build=${2:?usage: slurm_chunks.sh SOURCE BUILD}
here=$(dirname "$0")
source "$here/common.sh"
source "$here/slurm_cluster.sh"

start_test_cluster 2
[ "$(scontrol show config | awk -F= '/^MaxArraySize/ {gsub(/ /, "", $2); print $2}')" = 1001 ] ||
  fail "the test cluster's MaxArraySize is not the default 1001"
manifest=$work/site/big.jsonl
generate_manifest "$manifest" 1002

status=0
bounded 120 "$work/submit" "$source_dir/scripts/farm-slurm.sh" --limit 2 --cli "$build/bin/vantrel-cli" \
  "$manifest" -- --hold || status=$?
cat "$work/submit"
[ "$status" -eq 0 ] || fail "the submission ended with $status"
grep -q "^submitted 1002 tasks as 2 job array(s) of at most 1001 (MaxArraySize)$" "$work/submit" ||
  fail "the entries did not go in as two arrays"
mapfile -t lists < <(sed -n 's/^job array [0-9]*: [0-9]* entries (--array=[^)]*), listed in //p' "$work/submit")
[ "${#lists[@]}" -eq 2 ] || fail "no two entry lists"
[ "$(cat "${lists[@]}" | sort -n | uniq | wc -l)" -eq 1002 ] && [ "$(sed -n 1002p <(cat "${lists[@]}"))" = 1001 ] ||
  fail "the lists do not hold every entry once"
grep -q -- "--array=0-1000%2" "$work/submit" && grep -q -- "--array=0-0%2" "$work/submit" ||
  fail "the arrays are not 0-1000%2 and 0-0%2"
name=vantrel-big.jsonl
[ "$(squeue -h -r -n "$name" | wc -l)" -eq 1003 ] || fail "the cluster does not hold 1,002 tasks and the report job"

scancel --name="$name"
for _ in $(seq 50); do [ -z "$(squeue -h -n "$name")" ] && break; sleep 0.2; done
[ -z "$(squeue -h -n "$name")" ] || fail "the jobs were not cancelled"
echo "PASS"
