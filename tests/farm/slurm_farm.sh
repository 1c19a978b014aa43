#!/usr/bin/env bash
# A manifest of eight sources converted on a one-node Slurm cluster that this test starts on
# 127.0.0.1 and stops on every way out: the job array with its concurrency limit, the report
# job, and a second submission that takes only the entries that were not done.
#   slurm_farm.sh SOURCE BUILD
set -euo pipefail
source_dir=${1:?usage: slurm_farm.sh SOURCE BUILD}
build=${2:?usage: slurm_farm.sh SOURCE BUILD}
here=$(dirname "$0")
source "$here/common.sh"
source "$here/slurm_cluster.sh"

start_test_cluster 2
cli=$build/bin/vantrel-cli
farm=$source_dir/scripts/farm-slurm.sh
site=$work/site
manifest=$site/clips.jsonl
plan_eight_sources "$cli" "$site" "$manifest"

# First submission, with one source away: seven tasks are done, one fails, the report says so.
missing_source=$site/in/cards/b/multi.mkv
mv "$missing_source" "$work/away.mkv"
status=0
bounded 240 "$work/first" "$farm" --limit 2 --cli "$cli" --wait "$manifest" || status=$?
first=$(cat "$work/first")
echo "$first"
[ "$status" -eq 1 ] || fail "the first submission ended with $status, not 1"
grep -q "^job array [0-9]*: 8 entries (--array=0-7%2)" <<<"$first" || fail "the first array is not 0-7%2"
grep -q "^done: 7, " <<<"$first" || fail "the report does not count 7 done"
grep -q "^failed: 1$" <<<"$first" || fail "the report does not count 1 failed"
grep -q "^  7 in/cards/b/multi.mkv: .*No such file or directory" <<<"$first" ||
  fail "the report does not give the failure's reason"
mapfile -t outputs < <(farm_entries "$manifest" | cut -f2)
[ "$(max_overlap "${outputs[@]:0:7}")" -le 2 ] || fail "more than 2 tasks ran at once"

# The source is back and one done output is damaged: the second submission takes exactly those
# two, one at a time.
mv "$work/away.mkv" "$missing_source"
damaged=${outputs[2]}
truncate -s $(($(stat -c %s "$damaged") / 2)) "$damaged"
status=0
bounded 240 "$work/second" "$farm" --limit 1 --cli "$cli" --wait "$manifest" || status=$?
second=$(cat "$work/second")
echo "$second"
[ "$status" -eq 0 ] || fail "the second submission ended with $status, not 0"
grep -q "^job array [0-9]*: 2 entries (--array=0-1%1)" <<<"$second" || fail "the second array is not 0-1%1"
grep -h -q "^task 2: .* is damaged" "$site/clips.jsonl.logs/task-2.log" || fail "entry 2 did not run in the second array"
grep -q "^done: 8, " <<<"$second" || fail "the report does not count 8 done"
grep -q "^failed: 0$" <<<"$second" && grep -q "^missing: 0$" <<<"$second" || fail "the report lists entries not done"
[ "$(max_overlap "$damaged" "${outputs[7]}")" -eq 1 ] || fail "the tasks of --limit 1 overlapped"
check_all_outputs "$manifest"

# Nothing is left to submit.
third=$("$farm" --cli "$cli" "$manifest")
[ "$third" = "every entry of $manifest is done" ] || fail "a third submission did not find everything done: $third"
echo "PASS"
