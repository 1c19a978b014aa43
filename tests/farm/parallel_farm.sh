#!/usr/bin/env bash
# A manifest of eight sources converted through GNU parallel over SSH, against an sshd that this
# test starts on a loopback port with host and client keys it generates, and stops on every way
# out; then a second run that takes only the entries that were not done.
#   parallel_farm.sh SOURCE BUILD
set -euo pipefail
source_dir=${1:?usage: parallel_farm.sh SOURCE BUILD}
build=${2:?usage: parallel_farm.sh SOURCE BUILD}
here=$(dirname "$0")
source "$here/common.sh"

for tool in parallel ssh ssh-keygen /usr/sbin/sshd; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done
[ "$(id -u)" -eq 0 ] || skip "the test's sshd logs in as root, so the test runs as root"

work=$(mktemp -d)
chmod 700 "$work"
made_privsep_dir=0
cleanup() {
  stop_child
  local pid
  if pid=$(cat "$work/sshd.pid" 2>/dev/null); then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  [ "$made_privsep_dir" -eq 1 ] && rmdir /run/sshd 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'stop_child; exit 1' INT TERM HUP

# sshd refuses to start without its privilege-separation folder, which its service would make.
if [ ! -d /run/sshd ]; then
  mkdir -m 755 /run/sshd
  made_privsep_dir=1
fi
ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/client_key"
cp "$work/client_key.pub" "$work/authorized_keys"
for _ in $(seq 50); do
  port=$((20000 + RANDOM % 30000))
  ss -Hltn "( sport = :$port )" | grep -q . || break
done
cat >"$work/sshd_config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
PidFile $work/sshd.pid
AuthorizedKeysFile $work/authorized_keys
StrictModes no
PermitRootLogin prohibit-password
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PrintMotd no
LogLevel INFO
CONF
/usr/sbin/sshd -f "$work/sshd_config" -E "$work/sshd.log" || fail "sshd did not start: $(cat "$work/sshd.log")"
echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$work/host_key.pub")" >"$work/known_hosts"
# Two host names for the one sshd, as a site with two machines would list them.
cat >"$work/ssh_config" <<CONF
Host farm-a farm-b
  HostName 127.0.0.1
  Port $port
  User root
  IdentityFile $work/client_key
  IdentitiesOnly yes
  UserKnownHostsFile $work/known_hosts
  StrictHostKeyChecking yes
  BatchMode yes
CONF
for _ in $(seq 50); do
  ssh -F "$work/ssh_config" farm-a true 2>/dev/null && break
  sleep 0.2
done
ssh -F "$work/ssh_config" farm-a true || fail "cannot log in to the test's sshd: $(tail -n 5 "$work/sshd.log")"
printf '1/ssh -F %s farm-a\n1/ssh -F %s farm-b\n' "$work/ssh_config" "$work/ssh_config" >"$work/hosts"

cli=$build/bin/vantrel-cli
farm=$source_dir/scripts/farm-parallel.sh
site=$work/site
manifest=$site/clips.jsonl
plan_eight_sources "$cli" "$site" "$manifest"

# First run, with one source away: seven tasks are done, one fails, the report says so.
missing_source=$site/in/cards/b/multi.mkv
mv "$missing_source" "$work/away.mkv"
status=0
bounded 240 "$work/first" "$farm" --cli "$cli" "$manifest" "$work/hosts" || status=$?
first=$(cat "$work/first")
echo "$first"
[ "$status" -eq 1 ] || fail "the first run ended with $status, not 1"
grep -q "^running 8 tasks on the hosts of " <<<"$first" || fail "the first run did not take all 8 entries"
grep -q "^done: 7, " <<<"$first" || fail "the report does not count 7 done"
grep -q "^  7 in/cards/b/multi.mkv: .*No such file or directory" <<<"$first" ||
  fail "the report does not give the failure's reason"
[ "$(grep -c "Accepted publickey for root" "$work/sshd.log")" -ge 8 ] || fail "the tasks did not run over SSH"
mapfile -t outputs < <(farm_entries "$manifest" | cut -f2)
[ "$(max_overlap "${outputs[@]:0:7}")" -le 2 ] || fail "more tasks ran at once than the hosts have slots"

# The source is back and one done output is damaged: the second run takes exactly those two.
mv "$work/away.mkv" "$missing_source"
damaged=${outputs[2]}
truncate -s $(($(stat -c %s "$damaged") / 2)) "$damaged"
status=0
bounded 240 "$work/second" "$farm" --cli "$cli" "$manifest" "$work/hosts" || status=$?
second=$(cat "$work/second")
echo "$second"
[ "$status" -eq 0 ] || fail "the second run ended with $status, not 0"
grep -q "^running 2 tasks on the hosts of " <<<"$second" || fail "the second run did not take exactly 2 entries"
grep -q "^done: 8, " <<<"$second" || fail "the report does not count 8 done"
check_all_outputs "$manifest"

third=$("$farm" --cli "$cli" "$manifest" "$work/hosts")
[ "$third" = "every entry of $manifest is done" ] || fail "a third run did not find everything done: $third"
echo "PASS"
