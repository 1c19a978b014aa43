#!/usr/bin/env bash
# The parity mode of bench/fuzz.sh: mutants of nine fixtures through vantrel-cli and the ffmpeg
# CLI side by side (see bench/fuzz.sh). Usage: bench/fuzz_parity.sh MUTANTS_PER_FIXTURE
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mutants=${1:?usage: bench/fuzz_parity.sh MUTANTS_PER_FIXTURE}
build=${VANTREL_BUILD:-$root/build}
cli="$build/bin/vantrel-cli"
fixtures="$build/fixtures"
work="$build/parity"
[ -x "$cli" ] || { echo "bench/fuzz_parity.sh: build vantrel-cli in $build first" >&2; exit 1; }
"$root/tests/fixtures/make_fixtures.sh" "$fixtures"
rm -rf "$work"
mkdir -p "$work"
sources=(small.mp4 mpeg4.avi multi.mkv mpeg2.mpg avchd.mts tags.mp3 damaged/clean.flv mono22050.wav audio_only.m4a)

# mutate IN OUT SEED: a copy with 1 to 8 bytes changed past the first 64, the same for a seed.
mutate() {
  local size changes offset
  cp "$1" "$2"
  size=$(stat -c %s "$1")
  RANDOM=$3
  changes=$((RANDOM % 8 + 1))
  for _ in $(seq "$changes"); do
    offset=$(( (RANDOM * 32768 + RANDOM) % (size - 64) + 64 ))
    printf "\\x$(printf %02x $((RANDOM % 256)))" | dd of="$2" bs=1 seek="$offset" conv=notrunc status=none
  done
}

# length FILE: the container's duration, or nothing when the file does not open.
length() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1" 2>/dev/null | head -1 || true; }

theirs_ok=0 ours_ok=0 refused_real=0
failures="$work/failures.txt"
: > "$failures"
for source in "${sources[@]}"; do
  for n in $(seq "$mutants"); do
    name=$(basename "$source" | tr . _)_$n
    ext=${source##*.}
    input="$work/$name.$ext"
    mutate "$fixtures/$source" "$input" "$n$(cksum <<< "$source" | cut -c1-4)"
    reference="$work/$name.ffmpeg.avi"
    timeout 60 ffmpeg -nostdin -v quiet -y -i "$input" -c:v mpeg4 -r 30000/1001 -c:a libmp3lame -ar 44100 -ac 2 \
      "$reference" || true
    theirs=$(length "$reference")
    [ -n "$theirs" ] && [ "$theirs" != N/A ] || continue
    theirs_ok=$((theirs_ok + 1))
    out="$work/$name.out"
    words=$(timeout 120 "$cli" --set 3=保持原分辨率 --out "$out" "$input" 2>&1) && { ours_ok=$((ours_ok + 1)); continue; }
    # A check that names a real difference (more than 1 s) is a fair refusal.
    if [[ $words =~ lasts\ ([0-9.]+)\ s\ instead\ of\ ([0-9.]+)\ s ]] &&
       awk -v a="${BASH_REMATCH[1]}" -v b="${BASH_REMATCH[2]}" 'BEGIN { d = a - b; exit !(d > 1 || d < -1) }'; then
      refused_real=$((refused_real + 1))
      continue
    fi
    ours=$(length "$out"/* 2>/dev/null || true)
    printf '%s ffmpeg %s s, ours %s s: %s\n' "$name" "$theirs" "${ours:-none}" \
      "$(grep -E 'FAILED|output check|Error' <<< "$words" | head -1)" >> "$failures"
  done
done
total=$((ours_ok + refused_real))
echo "mutants the ffmpeg CLI converts: $theirs_ok"
echo "vantrel-cli converts: $ours_ok; refuses with a real difference named: $refused_real"
awk -v t="$total" -v n="$theirs_ok" 'BEGIN { if (n) printf "parity: %.1f %% (goal 98 %%)\n", 100 * t / n }'
echo "the others, with their words: $failures"
