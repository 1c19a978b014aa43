# Shared by the farm scripts; sourced, not run.

# pending_entries SCRIPT CLI MANIFEST [--root DIR]: fills the array `pending` with the entries
# that are not done, the ones vantrel-cli's report lists under "failed" or "missing". Exits
# with the report's status when the report itself failed.
pending_entries() {
  local script=$1 cli=$2 manifest=$3 report report_status=0
  shift 3
  report=$("$cli" --report "$manifest" "$@") || report_status=$?
  [ "$report_status" -le 1 ] || { echo "$script: vantrel-cli --report failed" >&2; exit "$report_status"; }
  mapfile -t pending < <(awk '/^  [0-9]+ /{print $1}' <<<"$report" | sort -n -u)
}
