#!/usr/bin/env bash
# Opening and describing every test fixture: vantrel-probe (load + information text) against
# ffprobe -show_format -show_streams on the same files, run alternately, median of RUNS rounds.
source "$(dirname "$0")/common.sh"
runs=${RUNS:-7}
build_release
fixtures="$build/fixtures"
"$root/tests/fixtures/make_fixtures.sh" "$fixtures"
mapfile -t files < <(find "$fixtures" -maxdepth 1 -type f ! -name '.*' | sort)
# One process per file for both tools, as a user probing files one by one would run them.
for ((n = 0; n < runs; ++n)); do
  measure vantrel_probe bash -c 'for f in "$@"; do "'"$build"'/bin/vantrel-probe" "$f" >/dev/null 2>&1; done; true' _ "${files[@]}"
  measure ffprobe bash -c 'for f in "$@"; do ffprobe -v quiet -show_format -show_streams "$f" >/dev/null 2>&1; done; true' _ "${files[@]}"
done
echo "probing ${#files[@]} fixtures, $runs rounds"
report vantrel_probe ffprobe
