# A one-node Slurm cluster on 127.0.0.1 for tests and benchmarks, sourced by them. Everything
# lives in one state folder: its own munge key, socket and pid file, a slurm.conf with ports of
# its own, and the daemons' spool, state and logs. Only the daemons started here are stopped.
#   slurm_cluster_start DIR CPUS   starts munged, slurmctld and slurmd; exports SLURM_CONF
#                                  (SLURM_EXTRA_CONF: more lines for slurm.conf)
#   slurm_cluster_stop             stops them (safe to call more than once)
#   slurm_cluster_unusable         prints why this machine cannot run the cluster, if it cannot

slurm_cluster_unusable() {
  [ "$(id -u)" -eq 0 ] || { echo "the one-node cluster runs its daemons as root"; return; }
  local tool
  for tool in munged mungekey slurmctld slurmd sbatch squeue sinfo; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh installs it)"; return; }
  done
}

# A TCP port on 127.0.0.1 that nothing listens on, with the next one free as well.
slurm_free_port_pair() {
  local port
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 30000))
    if ! ss -Hltn "( sport = :$port or sport = :$((port + 1)) )" | grep -q .; then
      echo "$port"
      return
    fi
  done
  return 1
}

slurm_cluster_start() {
  local dir=$1 cpus=$2 host port
  SLURM_CLUSTER_DIR=$dir
  host=$(hostname -s)
  port=$(slurm_free_port_pair) || { echo "no free port" >&2; return 1; }
  mkdir -p "$dir/state" "$dir/spool" "$dir/log"
  chmod 700 "$dir"
  mungekey --create --keyfile="$dir/munge.key" || return 1
  munged --force --socket="$dir/munge.socket" --key-file="$dir/munge.key" --pid-file="$dir/munged.pid" \
         --log-file="$dir/log/munged.log" --seed-file="$dir/munged.seed" || return 1
  cat >"$dir/slurm.conf" <<CONF
ClusterName=vantreltest
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge.socket
SlurmctldPort=$port
SlurmdPort=$((port + 1))
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/backfill
MpiDefault=none
SwitchType=switch/none
ReturnToService=2
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
MailProg=/bin/true
NodeName=vnode NodeAddr=127.0.0.1 NodeHostname=$host CPUs=$cpus RealMemory=1000 State=UNKNOWN
PartitionName=farm Nodes=vnode Default=YES MaxTime=INFINITE State=UP
${SLURM_EXTRA_CONF:-}
CONF
  export SLURM_CONF=$dir/slurm.conf
  slurmctld -f "$SLURM_CONF" -c || return 1
  slurmd -f "$SLURM_CONF" -N vnode || return 1
  local state
  for _ in $(seq 60); do
    state=$(sinfo -h -o %T 2>/dev/null || true)
    [ "$state" = idle ] && return 0
    sleep 0.5
  done
  echo "the node did not become idle (state: ${state:-none})" >&2
  tail -n 20 "$dir/log/slurmctld.log" "$dir/log/slurmd.log" >&2 || true
  return 1
}

slurm_cluster_stop() {
  [ -n "${SLURM_CLUSTER_DIR:-}" ] || return 0
  local daemon pid
  # Jobs still queued or running on this cluster end first; only when SLURM_CONF names this
  # cluster, so that no other cluster's jobs are ever touched.
  if [ "${SLURM_CONF:-}" = "$SLURM_CLUSTER_DIR/slurm.conf" ] && [ -f "$SLURM_CONF" ] &&
     [ -f "$SLURM_CLUSTER_DIR/slurmctld.pid" ]; then
    scancel --quiet --user=root 2>/dev/null && sleep 1
  fi
  for daemon in slurmd slurmctld munged; do
    pid=$(cat "$SLURM_CLUSTER_DIR/$daemon.pid" 2>/dev/null) || continue
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.2
    done
    kill -9 "$pid" 2>/dev/null || true
  done
  SLURM_CLUSTER_DIR=
}
