#!/usr/bin/env bash
# Runs a command as the client of a Wayland compositor of its own: weston's headless back end on a
# private runtime folder, ended with the command, and killed with this script if the script is
# killed itself. Usage: run_under_weston.sh COMMAND [ARGUMENT...]
set -euo pipefail
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=vantrel-test
XDG_RUNTIME_DIR=$runtime setpriv --pdeathsig KILL -- weston --backend=headless-backend.so --socket=$socket --idle-time=0 --no-config \
  --width=1280 --height=1024 >"$runtime/weston.log" 2>&1 &
weston=$!
trap 'kill $weston 2>/dev/null; wait $weston 2>/dev/null; rm -rf "$runtime"' EXIT
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
  echo "run_under_weston.sh: weston did not start" >&2
  cat "$runtime/weston.log" >&2
  exit 1
fi
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$@"
