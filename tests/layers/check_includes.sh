#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own (or beside it), so the
# folders keep the layering: base -> media -> engine, player -> conversion -> profiles -> ui -> app.
# Command-line front ends in tools/ sit on profiles and below; they never include Qt windows.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}

declare -A allowed=(
  [base]="base"
  [media]="base media"
  [engine]="base media engine"
  [player]="base media player"
  [conversion]="base media engine player conversion"
  [profiles]="base media engine player conversion profiles"
  [ui]="base media engine player conversion profiles ui"
  [app]="base media engine player conversion profiles ui app"
  [tools]="base media engine player conversion profiles tools"
)
layers="${!allowed[*]}"

status=0
for layer in $layers; do
  [ -d "$root/$layer" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}; rest=${hit#*:}; line=${rest%%:*}
    target=$(sed -E 's/.*#include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$rest")
    # Only folders that are layers are checked; other paths (tool-local headers) pass.
    [[ " $layers " == *" $target "* ]] || continue
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "${file#$root/}:$line: $layer/ must not include $target/ (${rest#*:})"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#include[[:space:]]*"[^/"]+/' "$root/$layer" \
             --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' || true)
done
[ $status -eq 0 ] && echo "include direction: every layer includes only downward"
exit $status
