#!/usr/bin/env bash
# The whole-queue estimate on a real run: eight clips of different lengths converted two at a
# time by vantrel-cli, which logs its queue estimate at every progress report. Prints the
# estimate's error against the real remaining time at 25 %, 50 % and 75 % of the run.
source "$(dirname "$0")/common.sh"
build_release
cli="$build/bin/vantrel-cli"
out="$media/eta_out"
mkdir -p "$out"
inputs=()
n=0
for seconds in 20 35 12 40 25 30 16 28; do
  n=$((n + 1))
  file="$media/eta_${n}_${seconds}s.mts"
  if [ ! -s "$file" ]; then
    ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=960x540:rate=25:duration=$seconds" \
      -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" \
      -c:v libx264 -preset veryfast -b:v 3M -pix_fmt yuv420p -c:a ac3 -b:a 192k -f mpegts "$file"
  fi
  inputs+=("$file")
done
log="$results/eta.log"
"$cli" --format 511 --jobs 2 --overwrite --out "$out" --eta-log "$log" "${inputs[@]}" >/dev/null
awk '
  $2 == "end" { total = $1; next }
  { ms[NR] = $1; est[NR] = $2; count = NR }
  END {
    printf "eight clips (206 s of 960x540 H.264), format 511, two jobs: run took %.1f s\n", total / 1000
    split("25 50 75", points, " ")
    for (p = 1; p <= 3; ++p) {
      at = total * points[p] / 100; best = 0
      for (i = 1; i <= count; ++i) if (ms[i] <= at && est[i] >= 0) best = i
      if (!best) { printf "%s %%: no estimate yet\n", points[p]; continue }
      real = total - ms[best]
      printf "%s %%: at %6.1f s estimated %6.1f s left, really %6.1f s: error %+.1f %%\n",
             points[p], ms[best] / 1000, est[best] / 1000, real / 1000, (est[best] - real) / real * 100
    }
  }' "$log"
