# Shared start of the cluster benchmarks: the programs (FARM_BUILD=DIR, or the release build),
# vantrel-cli, a work folder removed at exit, and a one-node Slurm cluster started in it and
# stopped at exit. Sets build, media, cli and work.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$root/tests/farm/slurm_cluster.sh"

farm_bench_start() {
  if [ -n "${FARM_BUILD:-}" ]; then
    build=$FARM_BUILD
    media="$build/bench-media"
    mkdir -p "$media"
  else
    build_release
  fi
  cli="$build/bin/vantrel-cli"
  [ -x "$cli" ] || { echo "vantrel-cli is not built" >&2; exit 1; }
  local reason
  reason=$(slurm_cluster_unusable)
  [ -z "$reason" ] || { echo "cannot run the cluster here: $reason" >&2; exit 1; }
  work=$(mktemp -d)
  trap 'slurm_cluster_stop; rm -rf "$work" "${results:-}"' EXIT
  trap 'exit 1' INT TERM HUP
  slurm_cluster_start "$work/cluster" "$(nproc)" >/dev/null || { echo "the cluster did not start" >&2; exit 1; }
}
