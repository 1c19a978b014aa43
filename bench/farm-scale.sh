#!/usr/bin/env bash
# The cluster mode at archive scale: a generated manifest of ENTRIES entries (default 100,000)
# reported on (text and JSON) with no results and with half of them done, and resubmitted with
# farm-slurm.sh to a one-node cluster started on 127.0.0.1 (held, then cancelled, so nothing is
# converted); and planning timed on PLAN_SOURCES real sources (default 2,000 links to one small
# clip), per entry: one source at a time and on a few threads, and planned again with the sources
# unchanged (their entries kept) and changed. Prints wall and CPU seconds of each step.
#   FARM_BUILD=DIR uses the programs of an existing build instead of the release build.
source "$(dirname "$0")/common.sh"
source "$root/tests/farm/common.sh"
source "$root/tests/farm/slurm_cluster.sh"
entries=${ENTRIES:-100000}
plan_sources=${PLAN_SOURCES:-2000}
if [ -n "${FARM_BUILD:-}" ]; then
  build=$FARM_BUILD
else
  build_release
fi
cli="$build/bin/vantrel-cli"
[ -x "$cli" ] || { echo "vantrel-cli is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'slurm_cluster_stop; rm -rf "$work" "$results"' EXIT
trap 'exit 1' INT TERM HUP

# timed LABEL COMMAND...: one run, its wall and CPU seconds printed under LABEL.
timed() {
  local label=$1
  shift
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >"$work/out" 2>&1 || true
  read -r wall user system < <(tail -n 1 "$work/time")
  printf '%-52s wall %6.2f s  cpu %6.2f s\n' "$label" "$wall" "$(awk -v u="$user" -v s="$system" 'BEGIN {print u + s}')"
}

manifest=$work/site/big.jsonl
generate_manifest "$manifest" "$entries"
echo "a generated manifest of $entries entries ($(du -h "$manifest" | cut -f1)), on $(nproc) cores"
timed "--report, no results" "$cli" --report "$manifest"
timed "--report --json, no results" "$cli" --report "$manifest" --json

# Every second entry done: its output and a result that is this entry's.
python3 - "$manifest" <<'PY'
import json, os, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
header, entries = lines[0], lines[1:]
def fingerprint(e):
    h = 14695981039346656037
    fields = [str(e["format"])] + e["filters"] + [x for k in sorted(e["settings"]) for x in (k, e["settings"][k])]
    for field in fields:
        for byte in field.encode() + b"\0":
            h = ((h ^ byte) * 1099511628211) % (1 << 64)
    return "%016x" % h
for e in entries[::2]:
    output = os.path.join(header["root"], e["output"])
    os.makedirs(os.path.dirname(output), exist_ok=True)
    open(output, "wb").close()
    with open(output + ".result.json", "w") as r:
        r.write(json.dumps({"manifest": header["id"], "manifest_path": sys.argv[1], "fingerprint": fingerprint(e),
                            "task": e["task"], "status": "done", "message": "", "source": e["source"],
                            "output": e["output"], "media_us": e["duration_us"], "output_bytes": 0,
                            "convert_seconds": 30.0, "check_seconds": 1.0, "started": "2026-12-13T10:00:00.000Z",
                            "ended": "2026-12-13T10:00:31.000Z", "host": "node1"}) + "\n")
PY
timed "--report, half done" "$cli" --report "$manifest"
grep -E "^(entries|done):" "$work/out" | sed 's/^/  /'
timed "--report --json, half done" "$cli" --report "$manifest" --json

reason=$(slurm_cluster_unusable)
if [ -z "$reason" ]; then
  # A site with archives of this size raises MaxJobCount (10,000 by default, which would let the
  # script submit that many now and the rest on its next run).
  SLURM_EXTRA_CONF="MaxJobCount=$((entries * 2))" slurm_cluster_start "$work/cluster" 2 >/dev/null || { echo "the cluster did not start" >&2; exit 1; }
  timed "farm-slurm.sh resubmission of the half not done" \
    "$root/scripts/farm-slurm.sh" --limit 40 --cli "$cli" "$manifest" -- --hold
  grep "^submitted" "$work/out" | sed "s/^/  /" || { cat "$work/out"; exit 1; }
  scancel --name="vantrel-big.jsonl"
else
  echo "resubmission not measured: $reason"
fi

mkdir -p "$work/plan/in"
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -f lavfi -i sine=duration=2 \
  -c:v libx264 -preset veryfast -c:a aac "$work/clip.mp4"
for ((n = 0; n < plan_sources; ++n)); do ln "$work/clip.mp4" "$work/plan/in/c$n.mp4"; done
plan=("$cli" --plan "$work/plan/m.jsonl" --root "$work/plan" --out "$work/plan/out" --format 515 "$work/plan/in")
per_source() {
  awk -v w="$wall" -v n="$plan_sources" -v e="$entries" \
    'BEGIN {printf "  %.2f ms a source; %d sources would take %.0f s\n", 1000 * w / n, e, w / n * e}'
}
# Probing one source at a time, then on a few threads (the default), each a first plan.
for jobs in 1 2 4; do
  rm -f "$work/plan/m.jsonl"
  timed "--plan of $plan_sources sources, --jobs $jobs" "${plan[@]}" --jobs "$jobs"
  per_source
done
rm -f "$work/plan/m.jsonl"
timed "--plan of $plan_sources sources, default threads" "${plan[@]}"
per_source
# Planned again with nothing changed: every entry is kept without opening its source.
timed "--plan again of $plan_sources unchanged sources" "${plan[@]}"
grep -o "[0-9]* kept from the last plan" "$work/out" | sed 's/^/  /'
per_source
# The sources are hard links of one file: touching one changes them all, so all are probed again.
touch "$work/plan/in/c0.mp4"
timed "--plan again after every source changed" "${plan[@]}"
per_source
