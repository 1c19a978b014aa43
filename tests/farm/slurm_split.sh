#!/usr/bin/env bash
# A 30-second camcorder-like source (a transport stream whose pictures start a little after its
# sound) planned with --split 10 converts as three pieces of pictures and one of sound on the
# one-node cluster; the report job joins them: the output lasts as long as the source, decodes
# cleanly, holds the pictures at the times and the sound a one-piece conversion has, and the
# pieces are gone.
#   slurm_split.sh SOURCE BUILD
set -euo pipefail
source_dir=${1:?usage: slurm_split.sh SOURCE BUILD}
build=${2:?usage: slurm_split.sh SOURCE BUILD}
here=$(dirname "$0")
source "$here/common.sh"
source "$here/slurm_cluster.sh"

start_test_cluster 2
cli=$build/bin/vantrel-cli
site=$work/site
manifest=$site/long.jsonl
mkdir -p "$site/in" "$work/one"
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 \
       -t 30 -c:v libx264 -preset ultrafast -g 50 -pix_fmt yuv420p -c:a ac3 -f mpegts "$site/in/long.mts"
"$cli" --plan "$manifest" --root "$site" --out "$site/out" --format 515 --split 10 "$site/in" >"$work/plan" ||
  fail "planning"
[ "$(grep -c '"piece"' "$manifest")" -eq 4 ] || fail "the plan has not four pieces: $(cat "$work/plan")"

status=0
bounded 300 "$work/farm" "$source_dir/scripts/farm-slurm.sh" --limit 2 --cli "$cli" --wait "$manifest" || status=$?
cat "$work/farm"
[ "$status" -eq 0 ] || fail "the submission ended with $status"
grep -q "^done: 4, " "$work/farm" || fail "the report does not count the four pieces done"
output=$site/out/long.mkv
[ -z "$(find "$site/out" -name '.*')" ] || fail "pieces are left: $(ls -A "$site/out")"
[ "$(result_field "$output" status)" = done ] || fail "the joined output's result is not done"

seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$output")
python3 -c "import sys; sys.exit(abs($seconds - 30) > 0.1)" || fail "the joined output lasts $seconds s"
[ -z "$(ffmpeg -nostdin -v error -i "$output" -f null - 2>&1)" ] || fail "the joined output has decode errors"
"$cli" --format 515 --out "$work/one" "$site/in/long.mts" >/dev/null || fail "the one-piece conversion"
picture_times() { ffprobe -v error -select_streams v -show_entries packet=pts_time -of csv=p=0 "$1" | sort -n; }
cmp -s <(picture_times "$output") <(picture_times "$work/one/long.mkv") ||
  fail "the pictures are not at the times of a one-piece conversion"
sound() { ffmpeg -nostdin -v error -i "$1" -map 0:a -f md5 -; }
[ "$(sound "$output")" = "$(sound "$work/one/long.mkv")" ] || fail "the sound differs from a one-piece conversion"

# The pieces' entries stay done: a second submission has nothing to take.
again=$("$source_dir/scripts/farm-slurm.sh" --cli "$cli" "$manifest")
[ "$again" = "every entry of $manifest is done" ] || fail "a second submission found work: $again"
echo "PASS"
