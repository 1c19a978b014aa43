#!/usr/bin/env bash
# Installs what is missing, builds Vantrel with its tests and runs every test through ctest.
# VANTREL_SANITIZE=address or thread builds and runs the tests under that sanitizer instead.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

build=build
flags=()
case "${VANTREL_SANITIZE:-}" in
  "") ;;
  address)
    build=build-asan; flags=(-DVANTREL_ASAN=ON -DCMAKE_BUILD_TYPE=Debug)
    # Leaks that libraries make on their own (tests/sanitizers/lsan.supp says which and why).
    export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp ${LSAN_OPTIONS:-}" ;;
  thread)
    build=build-tsan; flags=(-DVANTREL_TSAN=ON -DCMAKE_BUILD_TYPE=Debug)
    # The codec and Qt libraries are not instrumented (tests/sanitizers/tsan.supp says which and
    # why). Once Qt's QProcess has started a program, the checker counts the test process itself
    # as the child of a fork and would stop it at the next thread it starts: the window tests
    # that start helper programs go on instead.
    export TSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/tsan.supp die_after_fork=0 ${TSAN_OPTIONS:-}" ;;
  *) echo "VANTREL_SANITIZE must be address or thread" >&2; exit 2 ;;
esac

cmake -S . -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
