#!/usr/bin/env bash
# Installs what is missing, builds Vantrel in release mode and runs it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF >/dev/null
cmake --build build-release
exec ./build-release/bin/vantrel
