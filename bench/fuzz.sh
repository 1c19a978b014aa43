#!/usr/bin/env bash
# Runs the fuzz targets with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, one
# after the other, MINUTES minutes each, and prints the executions per target and what was found.
#
#   bench/fuzz.sh MINUTES [TARGET...]     (targets: probe probe_text stream_copy audio_path
#                                          picture_path options settings_file; default all)
#   bench/fuzz.sh --parity [MUTANTS]      mutants of nine fixtures through vantrel-cli and the
#                                          ffmpeg CLI side by side (default 40 per fixture)
#
# Parity: each mutant (a few bytes of a fixture changed, the same ones on every run) goes through
# vantrel-cli's default format, the size kept, and through the ffmpeg CLI with the same settings.
# Of the mutants the ffmpeg CLI converts, it counts those vantrel-cli converts too, or refuses
# with an output check that names a real difference (more than 1 s); the rest are listed with
# their words. It uses the tests' build (VANTREL_BUILD, default build/).
#
# The build is build-fuzz/ (clang-16). Each target starts from seeds made from the test fixtures
# (the first 0.4 s of each, and its first 48 kB as a cut-off file) and keeps what it learns in
# build-fuzz/fuzz-corpus/TARGET/. An input that crashes, hangs (30 s), runs out of memory or
# trips a sanitizer is kept in build-fuzz/fuzz-findings/TARGET/; once the fault is fixed, copy it
# to tests/fuzz/regressions/TARGET/, where ctest replays it in every build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = --parity ]; then
  exec "$root/bench/fuzz_parity.sh" "${2:-40}"
fi
minutes=${1:?usage: bench/fuzz.sh MINUTES [TARGET...] | --parity [MUTANTS]}
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(probe probe_text stream_copy audio_path picture_path options settings_file)
build="$root/build-fuzz"
fixtures="$build/fixtures"

"$root/scripts/install-deps.sh"
mkdir -p "$build"
# The build's messages are kept, and shown when it fails.
if ! { CC=clang-16 CXX=clang++-16 cmake -S "$root" -B "$build" -G Ninja -DVANTREL_FUZZ=ON -DVANTREL_TESTS=OFF \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" --target "${targets[@]/#/fuzz_}"; } >"$build/build.log" 2>&1; then
  tail -n 30 "$build/build.log" >&2
  echo "bench/fuzz.sh: the fuzz targets did not build (all of it in $build/build.log)" >&2
  exit 1
fi
"$root/tests/fixtures/make_fixtures.sh" "$fixtures"

# Seeds per kind of target, made once.
seeds="$build/fuzz-seeds"
if [ ! -e "$seeds/.complete" ]; then
  rm -rf "$seeds"
  mkdir -p "$seeds/media" "$seeds/sound" "$seeds/options" "$seeds/settings"
  find "$fixtures" -type f ! -name '.*' ! -path '*/sequence/*' | sort | while read -r file; do
    name=$(basename "$file" | tr -c 'A-Za-z0-9._\n' '_')
    ext=${file##*.}
    ffmpeg -nostdin -v quiet -y -i "$file" -t 0.4 -map 0 -c copy -f "$(ffprobe -v quiet -show_entries \
      format=format_name -of csv=p=0 "$file" | cut -d, -f1)" "$seeds/media/short_$name" || true
    head -c 49152 "$file" > "$seeds/media/cut_$name"
    case $ext in mp3|wav|m4a|ts) cp "$seeds/media/short_$name" "$seeds/media/cut_$name" "$seeds/sound/" 2>/dev/null || true ;; esac
  done
  find "$seeds/media" -empty -delete
  # Option pairs (a count byte, then name index or 200+ and a name, then a value) followed by a
  # command line of vantrel-cli, its words separated by zero bytes.
  printf '\x02\x05\x04mpeg\x10\x0464x48--format\x00500\x00--set\x002=0\x00a.mts' > "$seeds/options/format"
  printf '\x01\xc8\x02ss\x0800:00:01--cut\x0000:00:01\x0000:00:02\x00a.mts' > "$seeds/options/cut"
  # A settings file: the key to write, the value, then the file.
  printf '\x01\x05skin3[OutPath]\r\nOutPath=/tmp/out\r\n[skin]\r\nSetSkin=skin2\r\n[SnapShot]\r\nDir="  x "\r\nPicture=PNG\r\n' \
    > "$seeds/settings/system"
  touch "$seeds/.complete"
fi
seeds_of() {
  case $1 in
    probe|stream_copy|picture_path) echo "$seeds/media" ;;
    audio_path) echo "$seeds/sound" ;;
    options) echo "$seeds/options" ;;
    settings_file) echo "$seeds/settings" ;;
    *) echo "" ;;
  esac
}

# Sanitizer reports name functions and lines.
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-16/bin/llvm-symbolizer
export UBSAN_OPTIONS=print_stacktrace=1
summary=()
for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings/$target"
  mkdir -p "$corpus" "$findings"
  log="$build/fuzz-findings/$target.log"
  seed_dir=$(seeds_of "$target")
  echo "fuzzing $target for $minutes min ..." >&2
  # -fork keeps going after a finding, so one fault does not hide the others.
  nice -n 10 "$build/fuzz/fuzz_$target" "$corpus" ${seed_dir:+"$seed_dir"} \
    -max_total_time=$((minutes * 60)) -timeout=30 -rss_limit_mb=2048 -max_len=131072 \
    -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1 || true
  # The forked runs report as they go ("#N: cov: ... exec/s: ..."); the last count is the total.
  executions=$( (grep -o '^#[0-9]*' "$log" || true) | tail -1 | tr -d '#')
  found=$(find "$findings" -maxdepth 1 -type f ! -name '*.log' | wc -l)
  summary+=("$(printf '%-14s executions %10s  corpus %5d  findings %3d' "$target" "${executions:-0}" \
    "$(find "$corpus" -type f | wc -l)" "$found")")
done
printf '%s\n' "${summary[@]}"
echo "findings, if any, are in $build/fuzz-findings/ (logs: TARGET.log)"
