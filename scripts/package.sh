#!/usr/bin/env bash
# Builds the Debian package of Vantrel: a release build installed under /usr (the programs,
# their shipped files, the desktop entry, icons and metainfo), with the package dependencies
# that dpkg-shlibdeps reads from the binaries. Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=build-package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$PWD/$build"/vantrel_*.deb
