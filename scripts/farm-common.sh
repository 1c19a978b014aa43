# Shared by the farm scripts; sourced, not run.

# pending_entries SCRIPT CLI MANIFEST [--root DIR]: prints the numbers of the entries that a run
# should take, one a line: every entry that vantrel-cli's JSON report does not call done, running
# or piece_done (a converted piece of a split source, waiting for the join). Exits with the report's status when the report itself failed.
pending_entries() {
  local script=$1 cli=$2 manifest=$3 report report_status=0
  shift 3
  report=$(mktemp)
  "$cli" --report "$manifest" --json "$@" >"$report" || report_status=$?
  if [ "$report_status" -gt 1 ]; then
    rm -f "$report"
    echo "$script: vantrel-cli --report failed" >&2
    exit "$report_status"
  fi
  python3 -c '
import json, sys
report = json.load(open(sys.argv[1]))
for entry in report["entries"]:
    if entry["state"] not in ("done", "running", "piece_done"):
        print(entry["task"])
running = report["counts"]["running"]
if running:
    print("%s: %d entries are running elsewhere and are left to their runners" % (sys.argv[2], running),
          file=sys.stderr)' "$report" "$script" || report_status=$?
  rm -f "$report"
  [ "$report_status" -le 1 ] || { echo "$script: the JSON report cannot be read" >&2; exit 1; }
}

# join_and_report CLI MANIFEST [--root DIR]: joins the split sources whose pieces are all done,
# then prints the report and returns its status.
join_and_report() {
  local cli=$1 manifest=$2
  shift 2
  "$cli" --join "$manifest" "$@" || true
  "$cli" --report "$manifest" "$@"
}

# nothing_pending SCRIPT CLI MANIFEST [--root DIR]: joins what waits for the join, says why there
# is nothing to take and exits: 0 when every entry is done, 1 when some are still running elsewhere.
nothing_pending() {
  local script=$1 cli=$2 manifest=$3
  shift 3
  "$cli" --join "$manifest" "$@" >/dev/null || true
  if "$cli" --report "$manifest" "$@" >/dev/null; then
    echo "every entry of $manifest is done"
    exit 0
  fi
  echo "$script: no entry of $manifest to take now; the ones not done are running" >&2
  exit 1
}
