#!/usr/bin/env bash
# One long 1080i camcorder file (SOURCE_SECONDS, default 600) converted with format 515 in pieces
# of PIECE_SECONDS (default 60) over a one-node Slurm cluster started on 127.0.0.1 (vantrel-cli
# --plan --split, scripts/farm-slurm.sh at two tasks at once, the report job joining the pieces),
# against one vantrel-cli job of the same file. Checks the joined output as well: it decodes
# cleanly, lasts as long as the source within 0.1 s, and its sound around each join is the sound
# of the one-job conversion there (largest sample difference within half a second of a join).
#   FARM_BUILD=DIR uses the programs of an existing build instead of the release build.
#   SOURCE_KIND=hd takes a progressive 1080p source instead of the 1080i one.
source "$(dirname "$0")/farm-common.sh"
source_seconds=${SOURCE_SECONDS:-600}
piece_seconds=${PIECE_SECONDS:-60}
farm_bench_start

if [ "${SOURCE_KIND:-hdi}" = hd ]; then
  source_file=$(make_hd_source "$source_seconds")
else
  source_file=$(make_hdi_source "$source_seconds")
fi
site=$work/site
mkdir -p "$site/in"
cp "$source_file" "$site/in/long.mts"
now() { date +%s.%N; }

start=$(now)
"$cli" --format 515 --out "$work/one" "$site/in/long.mts" >/dev/null
one_job=$(awk -v a="$start" -v b="$(now)" 'BEGIN {print b - a}')

start=$(now)
"$cli" --plan "$site/long.jsonl" --root "$site" --out "$site/out" --format 515 --split "$piece_seconds" "$site/in" \
  >"$work/plan"
planned=$(now)
"$root/scripts/farm-slurm.sh" --limit 2 --cli "$cli" --wait "$site/long.jsonl" >"$work/farm" ||
  { cat "$work/farm"; echo "the split conversion is not done" >&2; exit 1; }
ended=$(now)
pieces=$(grep -c '"piece"' "$site/long.jsonl")

output=$site/out/long.mkv
one=$work/one/long.mkv
errors=$(ffmpeg -nostdin -v error -i "$output" -f null - 2>&1 | wc -l)
duration() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"; }
left=$(find "$site/out" -name '.*' | wc -l)
# The joins are where the pieces of pictures start, after the first.
python3 - "$site/long.jsonl" "$output" "$one" "$(duration "$source_file")" "$(duration "$output")" \
  "$(duration "$one")" "$errors" "$left" <<'PY'
import json, subprocess, sys
import array
manifest, joined, one, source_s, joined_s, one_s, errors, left = sys.argv[1:]
entries = [json.loads(l) for l in open(manifest) if l.strip()][1:]
joins = [e["piece"]["start_us"] / 1e6 for e in entries if "piece" in e and not e["piece"]["sound"]][1:]
def pcm(path):
    raw = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:a", "-f", "s16le", "-ac", "1",
                          "-ar", "48000", "-"], capture_output=True, check=True).stdout
    return array.array("h", raw)
a, b = pcm(joined), pcm(one)
worst = 0
for t in joins:
    lo, hi = int((t - 0.5) * 48000), int((t + 0.5) * 48000)
    worst = max(worst, max(abs(x - y) for x, y in zip(a[lo:hi], b[lo:hi])))
print("joined output: %d decode error lines, %s s against the source's %s s (difference %.3f s, target 0.1 s)"
      % (int(errors), joined_s, source_s, abs(float(joined_s) - float(source_s))))
print("  the one-job output lasts %s s; %d sound samples against %d of the one-job output" % (one_s, len(a), len(b)))
print("  sound within 0.5 s of each of the %d joins: largest sample difference from the one-job output %d"
      " (0: the same sound, no gap)" % (len(joins), worst))
print("  hidden piece files left beside it: %s" % left)
PY
awk -v o="$one_job" -v p="$planned" -v s="$start" -v e="$ended" -v n="$pieces" -v c="$(nproc)" \
    -v m="$source_seconds" -v ps="$piece_seconds" -v k="${SOURCE_KIND:-hdi}" 'BEGIN {
  printf "%d s %s source, format 515, on one %d-core node\n", m, k, c
  printf "one vantrel-cli job                       wall %8.2f s\n", o
  printf "--plan --split %d (%d pieces with the sound) wall %8.2f s\n", ps, n, p - s
  printf "farm-slurm.sh --limit 2, joined           wall %8.2f s (submission to the report job'"'"'s end)\n", e - p
  printf "ratio (plan + pieces + join) / one job: %.3f\n", (e - s) / o
}'
grep -E "^(throughput|per task):|joined from" "$work/farm" | sed 's/^/  /'
