# Shared by the benchmarks: the build, the benchmark media, and side-by-side timing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-release"
media="$build/bench-media"

# build_release [CMAKE_OPTION...]: the release build, with the options given (for example
# -DVANTREL_BENCH=ON for the window benchmarks' helpers); only the targets in $bench_targets
# when a benchmark sets it.
build_release() {
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF "$@" >/dev/null
  # shellcheck disable=SC2086
  cmake --build "$build" ${bench_targets:+--target $bench_targets} >/dev/null
  mkdir -p "$media"
}

# A 1080p H.264 + AC-3 camcorder-like transport stream of the given length in seconds.
make_hd_source() {
  local seconds=$1 file="$media/hd_${1}s.mts"
  if [ ! -s "$file" ]; then
    ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$seconds" \
      -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" \
      -c:v libx264 -preset veryfast -b:v 8M -pix_fmt yuv420p -c:a ac3 -b:a 192k -f mpegts "$file"
  fi
  echo "$file"
}

# The same as 1080i (interlaced coding, top field first), as AVCHD camcorders record it.
make_hdi_source() {
  local seconds=$1 file="$media/hdi_${1}s.mts"
  if [ ! -s "$file" ]; then
    ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$seconds" \
      -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" \
      -c:v libx264 -preset veryfast -flags +ildct+ilme -x264-params tff=1 -b:v 8M -pix_fmt yuv420p \
      -c:a ac3 -b:a 192k -f mpegts "$file"
  fi
  echo "$file"
}

# measure NAME COMMAND...: runs the command once, appends "wall_seconds peak_kb user_seconds
# system_seconds" to $results/NAME.
measure() {
  local name=$1; shift
  /usr/bin/time -f "%e %M %U %S" -o "$results/$name.last" "$@" >/dev/null 2>&1
  cat "$results/$name.last" >> "$results/$name"
}

# cpu_use NAME: the median share of the machine a run of NAME used, (user + system) / wall / cores.
cpu_use() {
  awk -v cores="$(nproc)" '{print ($3 + $4) / $1 / cores}' "$results/$1" | median
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# report NAME PEER: prints both medians and the ratios NAME / PEER.
report() {
  local ours=$1 peer=$2
  local t1 t2 m1 m2
  t1=$(cut -d' ' -f1 "$results/$ours" | median); t2=$(cut -d' ' -f1 "$results/$peer" | median)
  m1=$(cut -d' ' -f2 "$results/$ours" | median); m2=$(cut -d' ' -f2 "$results/$peer" | median)
  printf '%-28s wall %7.2fs  peak %8d kB  cpu use %.2f\n' "$ours" "$t1" "$m1" "$(cpu_use "$ours")"
  printf '%-28s wall %7.2fs  peak %8d kB  cpu use %.2f\n' "$peer" "$t2" "$m2" "$(cpu_use "$peer")"
  awk -v a="$t1" -v b="$t2" -v c="$m1" -v d="$m2" \
    'BEGIN {printf "ratio (ours/peer): wall %.3f  memory %.3f\n", a/b, c/d}'
}

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
