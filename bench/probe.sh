#!/usr/bin/env bash
# Opening and describing every test fixture: vantrel-probe (load + information text) against
# ffprobe -show_format -show_streams on the same files, run alternately, median of RUNS rounds.
source "$(dirname "$0")/common.sh"
runs=${RUNS:-7}
build_release
fixtures="$build/fixtures"
"$root/tests/fixtures/make_fixtures.sh" "$fixtures"
mapfile -t files < <(find "$fixtures" -maxdepth 1 -type f ! -name '.*' | sort)
probe_all_ours() { for f in "${files[@]}"; do "$build/tools/vantrel-probe" "$f" >/dev/null 2>&1 || true; done; }
probe_all_peer() { for f in "${files[@]}"; do ffprobe -v quiet -show_format -show_streams "$f" >/dev/null 2>&1 || true; done; }
export -f probe_all_ours probe_all_peer
export build
for ((n = 0; n < runs; ++n)); do
  measure vantrel_probe bash -c "$(declare -p files); $(declare -f probe_all_ours); probe_all_ours"
  measure ffprobe bash -c "$(declare -p files); $(declare -f probe_all_peer); probe_all_peer"
done
echo "probing ${#files[@]} fixtures, $runs rounds"
report vantrel_probe ffprobe
