#!/usr/bin/env bash
# Converts the entries of a vantrel-cli manifest on a few machines over SSH with GNU parallel,
# for sites without a scheduler, then prints the report. Run it again after failures: it runs
# only the entries that are still not done.
#
#   farm-parallel.sh [options] MANIFEST HOSTS
#     HOSTS            GNU parallel's sshlogin file: one host a line, "4/host" for 4 tasks at once
#                      there, ":" for this machine, "ssh -p 2222 host" for another port
#     --jobs N         tasks at once per host (default: one per core of each host)
#     --cli PATH       vantrel-cli as the hosts see it (default: vantrel-cli on their PATH)
#     --root DIR       the shared root as the hosts see it (default: the manifest's)
#     --log FILE       GNU parallel's job log (default: MANIFEST.parallel.log)
#   Every host needs GNU parallel, vantrel-cli and the shared file system with the manifest,
#   the sources and the outputs; this machine needs to log in to them without a password.
set -euo pipefail

usage() { sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

jobs="" cli="vantrel-cli" root="" log=""
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --jobs) jobs=${2:?}; shift 2 ;;
    --cli) cli=${2:?}; shift 2 ;;
    --root) root=${2:?}; shift 2 ;;
    --log) log=${2:?}; shift 2 ;;
    -h|--help) usage ;;
    -*) echo "farm-parallel.sh: unknown option $1" >&2; usage ;;
    *) args+=("$1"); shift ;;
  esac
done
[ ${#args[@]} -eq 2 ] || usage
manifest=$(realpath "${args[0]}")
hosts=${args[1]}
[ -r "$hosts" ] || { echo "farm-parallel.sh: cannot read the host file $hosts" >&2; exit 2; }
[ -z "$jobs" ] || [[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "farm-parallel.sh: --jobs needs a number" >&2; exit 2; }
log=${log:-$manifest.parallel.log}
root_args=()
[ -n "$root" ] && root_args=(--root "$root")
# The report is made here, so this machine's vantrel-cli and view of the root are used for it.
local_cli=$(command -v "$cli" || true)
[ -n "$local_cli" ] || { echo "farm-parallel.sh: $cli is not on this machine's PATH; give --cli PATH" >&2; exit 2; }

source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/farm-common.sh"
pending_text=$(pending_entries farm-parallel.sh "$local_cli" "$manifest" "${root_args[@]}")
mapfile -t pending <<<"$pending_text"
[ -n "$pending_text" ] || nothing_pending farm-parallel.sh "$local_cli" "$manifest" "${root_args[@]}"
echo "running ${#pending[@]} tasks on the hosts of $hosts"

# Each task is one remote command; a task that fails has its reason in its result file, so
# parallel carries on with the others.
task_command=$(printf '%q ' "$cli" --manifest "$manifest" "${root_args[@]}")
printf '%s\n' "${pending[@]}" |
  parallel --sshloginfile "$hosts" ${jobs:+--jobs "$jobs"} --joblog "$log" --tag --line-buffer \
           "$task_command --task {}" || true

# The pieces of split sources are joined here once all of them are done.
join_and_report "$local_cli" "$manifest" "${root_args[@]}"
