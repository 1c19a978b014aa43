# Shared by the farm tests: the eight sources, the checks of outputs against the manifest with
# ffprobe, and the way a test says it cannot run here. Sourced; expects $work and $build.

SKIP_STATUS=77

skip() { echo "SKIP: $*"; exit "$SKIP_STATUS"; }

# bounded SECONDS OUT COMMAND...: runs the command for at most SECONDS with its output in OUT and
# returns its status. It runs in the background so that a signal reaches the test's traps at
# once (bash runs a trap only after the foreground command); the traps stop it through $child.
child=
bounded() {
  local seconds=$1 out=$2 status=0
  shift 2
  timeout "$seconds" "$@" >"$out" 2>&1 &
  child=$!
  wait "$child" || status=$?
  child=
  return "$status"
}
stop_child() { [ -z "$child" ] || kill "$child" 2>/dev/null || true; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# Eight short sources of different kinds under $1/in.
farm_sources() {
  local site=$1 name
  mkdir -p "$site/in/cards/a" "$site/in/cards/b"
  for name in small.mp4 mpeg4.avi mpeg2.mpg video_only.mp4; do cp "$build/fixtures/$name" "$site/in/cards/a/"; done
  for name in audio_only.m4a mono22050.wav avchd2s.mts multi.mkv; do cp "$build/fixtures/$name" "$site/in/cards/b/"; done
}

# The manifest's entries as "task<TAB>output<TAB>expected seconds", outputs under the root.
farm_entries() {
  python3 - "$1" <<'PY'
import json, os, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
root = lines[0]["root"]
for e in lines[1:]:
    print("%d\t%s\t%.3f" % (e["task"], os.path.join(root, e["output"]), e["duration_us"] / 1e6))
PY
}

# A result file's field.
result_field() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$1.result.json" "$2"; }

# Every output of the manifest exists, lasts what the plan expected (ffprobe) and decodes
# without errors, and its result says done.
check_all_outputs() {
  local task output seconds probed
  while IFS=$'\t' read -r task output seconds; do
    [ -f "$output" ] || fail "task $task: no output $output"
    probed=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$output")
    python3 -c "import sys; sys.exit(abs(float('$probed') - float('$seconds')) > 0.25)" ||
      fail "task $task: $output lasts $probed s, the plan expected $seconds s"
    [ -z "$(ffmpeg -nostdin -v error -i "$output" -f null - 2>&1)" ] || fail "task $task: $output has decode errors"
    [ "$(result_field "$output" status)" = done ] || fail "task $task: its result is not done"
  done < <(farm_entries "$1")
}

# The largest number of tasks whose [started, ended] overlap, from the result files.
max_overlap() {
  python3 - "$@" <<'PY'
import json, sys
events = []
for path in sys.argv[1:]:
    r = json.load(open(path + ".result.json"))
    events += [(r["started"], 1), (r["ended"], -1)]
running = peak = 0
for _, step in sorted(events, key=lambda e: (e[0], e[1])):
    running += step
    peak = max(peak, running)
print(peak)
PY
}

# plan_eight_sources CLI SITE MANIFEST: the eight fixtures under SITE/in, planned into MANIFEST
# with format 515 and SITE as the root.
plan_eight_sources() {
  local cli=$1 site=$2 manifest=$3
  farm_sources "$site"
  "$cli" --plan "$manifest" --root "$site" --out "$site/out" --format 515 "$site/in" >/dev/null ||
    fail "planning"
  [ "$(farm_entries "$manifest" | wc -l)" -eq 8 ] || fail "the plan has not eight entries"
}

# generate_manifest MANIFEST COUNT: a manifest of COUNT entries whose sources do not exist, under
# the manifest's folder as the root, for submitting and reporting without converting.
generate_manifest() {
  mkdir -p "$(dirname "$1")"
  python3 - "$1" "$2" <<'PY'
import json, os, sys, uuid
path, count = sys.argv[1], int(sys.argv[2])
with open(path, "w") as out:
    out.write(json.dumps({"manifest": "vantrel-cli", "version": 2, "id": uuid.uuid4().hex,
                          "root": os.path.dirname(os.path.abspath(path)), "if_exists": "rename",
                          "planned": "2026-12-13T00:00:00.000Z", "host": "generator"}) + "\n")
    for n in range(count):
        out.write(json.dumps({"task": n, "source": "in/%03d/%06d.mts" % (n // 1000, n),
                              "output": "out/%03d/%06d.mkv" % (n // 1000, n), "format": 515, "set": [],
                              "filters": [], "settings": {"container": "matroska", "extension": ".mkv"},
                              "duration_us": 300000000}) + "\n")
PY
}

# start_test_cluster CPUS: skips where this machine cannot run the one-node cluster
# (slurm_cluster.sh); else makes $work, starts the cluster in it, and stops it and removes $work
# on every way out.
start_test_cluster() {
  local reason
  reason=$(slurm_cluster_unusable)
  [ -z "$reason" ] || skip "$reason"
  work=$(mktemp -d)
  trap 'stop_child; slurm_cluster_stop; rm -rf "$work"' EXIT
  trap 'stop_child; exit 1' INT TERM HUP
  slurm_cluster_start "$work/cluster" "$1" || fail "the cluster did not start"
}
