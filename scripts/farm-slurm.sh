#!/usr/bin/env bash
# Converts the entries of a vantrel-cli manifest on a Slurm cluster: job arrays with a task per
# entry that is not done yet, each array within the cluster's MaxArraySize, and a report job
# that runs once the arrays have ended and first joins the pieces of sources planned with
# --split. Run it again after failures: it submits only the entries that are still not done.
#
#   farm-slurm.sh [options] MANIFEST [-- SBATCH-OPTION...]
#     --limit N        at most N tasks run at once (sbatch --array=...%N; the arrays run one
#                      after the other, so the limit holds over all of them)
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

source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/farm-common.sh"
pending_text=$(pending_entries farm-slurm.sh "$cli" "$manifest" "${root_args[@]}")
[ -n "$pending_text" ] || nothing_pending farm-slurm.sh "$cli" "$manifest" "${root_args[@]}"

# An array's indices run from 0 to MaxArraySize - 1, so the entries go into lists of at most
# that many, one list per array: array index i runs the entry on line i + 1 of its list. Each
# submission has lists of its own, so that arrays still running never see them change.
config=$(scontrol show config 2>/dev/null || true)
setting() { awk -F= -v key="$1" '$1 ~ "^" key " *$" {gsub(/ /, "", $2); print $2}' <<<"$config"; }
max_array=$(setting MaxArraySize)
[[ ${max_array:-} =~ ^[1-9][0-9]*$ ]] || max_array=1001
# Every array task counts against the cluster's MaxJobCount, with the jobs already queued: what
# does not fit now is left for the next run of this script.
max_jobs=$(setting MaxJobCount)
[[ ${max_jobs:-} =~ ^[1-9][0-9]*$ ]] || max_jobs=10000
# The report job and each array's own record count as well.
available=$((max_jobs - $(squeue -h -r 2>/dev/null | wc -l) - 2))
room=$((available - (available + max_array - 1) / max_array))
pending_count=$(wc -l <<<"$pending_text")
if [ "$room" -lt "$pending_count" ]; then
  [ "$room" -gt 0 ] || { echo "farm-slurm.sh: the cluster's queue is full (MaxJobCount $max_jobs)" >&2; exit 1; }
  echo "the cluster's MaxJobCount ($max_jobs) leaves room for $room of the $pending_count entries now;" \
       "run farm-slurm.sh again once they have run, and it submits the rest"
  pending_text=$(head -n "$room" <<<"$pending_text")
  pending_count=$room
fi
lists=$(mktemp -d "$logs/submission-$(date -u +%Y%m%dT%H%M%S)-XXXX")
split -l "$max_array" -d -a 5 - "$lists/entries-" <<<"$pending_text"

quoted() { printf '%q ' "$@"; }
task_command() {
  local list=$1
  echo "n=\$(sed -n \"\$((SLURM_ARRAY_TASK_ID + 1))p\" $(quoted "$list")) &&" \
       "exec $(quoted "$cli" --manifest "$manifest" "${root_args[@]}") --task \"\$n\"" \
       ">>$(printf %q "$logs")/task-\"\$n\".log 2>&1"
}
arrays=() previous=""
for list in "$lists"/entries-*; do
  count=$(wc -l <"$list")
  array="0-$((count - 1))${limit:+%$limit}"
  dependency=()
  [ -n "$limit" ] && [ -n "$previous" ] && dependency=(--dependency=afterany:"$previous")
  job=$(sbatch --parsable --job-name="$name" --array="$array" --cpus-per-task="$cpus" --ntasks=1 \
               --output=/dev/null "${dependency[@]}" "${sbatch_extra[@]}" --wrap="$(task_command "$list")")
  job=${job%%;*}
  arrays+=("$job")
  previous=$job
  echo "job array $job: $count entries (--array=$array), listed in $list"
done
echo "submitted $pending_count tasks as ${#arrays[@]} job array(s) of at most $max_array (MaxArraySize)"

# The report job first joins the pieces of split sources whose pieces are all done.
report_command="$(quoted "$cli" --join "$manifest" "${root_args[@]}"); exec $(quoted "$cli" --report "$manifest" "${root_args[@]}")"
wait_args=()
[ "$wait" -eq 1 ] && wait_args=(--wait)
report_status=0
after=$(IFS=:; echo "${arrays[*]}")
report_job=$(sbatch --parsable --job-name="$name" --dependency=afterany:"$after" --ntasks=1 \
                    --output="$logs/report.log" "${wait_args[@]}" "${sbatch_extra[@]}" \
                    --wrap="$report_command") || report_status=$?
[ -n "$report_job" ] || { echo "farm-slurm.sh: the report job was not submitted" >&2; exit 1; }
echo "the report job ${report_job%%;*} runs once the arrays have ended; its report: $logs/report.log"
if [ "$wait" -eq 1 ]; then
  cat "$logs/report.log"
  exit "$report_status"
fi
