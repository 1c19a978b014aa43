#!/usr/bin/env bash
# Converts the entries of a vantrel-cli manifest on a Slurm cluster: one job array with a task
# per entry that is not done yet, and a report job that runs once the array has ended. Run it
# again after failures: it submits only the entries that are still not done.
#
#   farm-slurm.sh [options] MANIFEST [-- SBATCH-OPTION...]
#     --limit N        at most N tasks of the array run at once (sbatch --array=...%N)
#     --cpus N         cores per task (default 1): a node with C cores runs C/N tasks at once
#     --cli PATH       vantrel-cli as the nodes see it (default: the one on this PATH)
#     --root DIR       the shared root as the nodes see it (default: the manifest's)
#     --logs DIR       where the tasks' and the report's logs go (default: MANIFEST.logs)
#     --wait           wait for the report job and exit with its status (0: every entry done)
#   Options after "--" go to both sbatch calls (a partition, an account, a time limit, ...).
# The manifest, the sources and the outputs must be on a file system every node sees.
set -euo pipefail

usage() { sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

limit="" cpus=1 cli="" root="" logs="" wait=0
while [ $# -gt 0 ]; do
  case $1 in
    --limit) limit=${2:?}; shift 2 ;;
    --cpus) cpus=${2:?}; shift 2 ;;
    --cli) cli=${2:?}; shift 2 ;;
    --root) root=${2:?}; shift 2 ;;
    --logs) logs=${2:?}; shift 2 ;;
    --wait) wait=1; shift ;;
    -h|--help) usage ;;
    --) shift; break ;;
    -*) echo "farm-slurm.sh: unknown option $1" >&2; usage ;;
    *) [ -n "${manifest:-}" ] && usage; manifest=$1; shift ;;
  esac
done
[ -n "${manifest:-}" ] || usage
[[ $cpus =~ ^[1-9][0-9]*$ ]] || { echo "farm-slurm.sh: --cpus needs a number" >&2; exit 2; }
[ -z "$limit" ] || [[ $limit =~ ^[1-9][0-9]*$ ]] || { echo "farm-slurm.sh: --limit needs a number" >&2; exit 2; }
sbatch_extra=("$@")

manifest=$(realpath "$manifest")
cli=${cli:-$(command -v vantrel-cli || true)}
[ -n "$cli" ] || { echo "farm-slurm.sh: vantrel-cli is not on PATH; give --cli PATH" >&2; exit 2; }
logs=${logs:-$manifest.logs}
mkdir -p "$logs"
logs=$(realpath "$logs")
root_args=()
[ -n "$root" ] && root_args=(--root "$root")
name="vantrel-$(basename "$manifest")"

# A second submission while the first still runs would convert entries twice.
if queued=$(squeue -h -o %i -n "$name" 2>/dev/null) && [ -n "$queued" ]; then
  echo "farm-slurm.sh: jobs of this manifest are still queued or running: $(echo $queued)" >&2
  echo "  wait for them, or cancel them with: scancel --name=$name" >&2
  exit 1
fi

source "$(dirname "${BASH_SOURCE[0]}")/farm-common.sh"
pending_entries farm-slurm.sh "$cli" "$manifest" "${root_args[@]}"
if [ ${#pending[@]} -eq 0 ]; then
  echo "every entry of $manifest is done"
  exit 0
fi

# "0 1 2 5 7 8" -> "0-2,5,7-8"
ranges="" first=${pending[0]} last=${pending[0]}
for n in "${pending[@]:1}" ""; do
  if [ -n "$n" ] && [ "$n" -eq $((last + 1)) ]; then last=$n; continue; fi
  part=$([ "$first" -eq "$last" ] && echo "$first" || echo "$first-$last")
  ranges=${ranges:+$ranges,}$part
  [ -n "$n" ] && first=$n last=$n
done
array=$ranges${limit:+%$limit}

quoted() { printf '%q ' "$@"; }
task_command="exec $(quoted "$cli" --manifest "$manifest" "${root_args[@]}") --task \$SLURM_ARRAY_TASK_ID"
array_job=$(sbatch --parsable --job-name="$name" --array="$array" --cpus-per-task="$cpus" --ntasks=1 \
                   --output="$logs/task-%a.log" "${sbatch_extra[@]}" --wrap="$task_command")
array_job=${array_job%%;*}
echo "submitted ${#pending[@]} tasks as job array $array_job (--array=$array)"

report_command="exec $(quoted "$cli" --report "$manifest" "${root_args[@]}")"
wait_args=()
[ "$wait" -eq 1 ] && wait_args=(--wait)
report_status=0
report_job=$(sbatch --parsable --job-name="$name" --dependency=afterany:"$array_job" --ntasks=1 \
                    --output="$logs/report.log" "${wait_args[@]}" "${sbatch_extra[@]}" \
                    --wrap="$report_command") || report_status=$?
echo "the report job ${report_job%%;*} runs once the array has ended; its report: $logs/report.log"
if [ "$wait" -eq 1 ]; then
  cat "$logs/report.log"
  exit "$report_status"
fi
