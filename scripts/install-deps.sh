#!/usr/bin/env bash
# Installs every Debian package Vantrel needs to build, run and test. Safe to run again:
# it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config
  # media libraries (FFmpeg 5.1) and the AMR-NB encoder library
  libavformat-dev libavcodec-dev libavfilter-dev libavutil-dev libswscale-dev libswresample-dev
  libopencore-amrnb-dev
  # player
  libsdl2-dev
  # snapshot writers
  libjpeg62-turbo-dev libpng-dev libgif-dev
  # GUI (Widgets, Network, D-Bus for power-off) and a font with the Chinese glyphs of its texts;
  # Qt's Wayland plugin, so that a Wayland session (GNOME, KDE) runs the windows natively
  qt6-base-dev fonts-wqy-microhei qt6-wayland
  # Qt's own texts (file dialogs, standard buttons) in Chinese under the Chinese windows
  qt6-translations-l10n
  # vantrel-cli reads and writes its batch manifests as JSON
  nlohmann-json3-dev
  # tests; the ffmpeg CLI only makes fixtures and checks outputs
  libgtest-dev ffmpeg
  # window tests and screenshots: an X server in memory, and a Wayland compositor without a
  # screen (weston's headless back end)
  xvfb xauth weston
  # desktop integration and packaging: icon pictures from SVG, the checkers of the desktop
  # entry, the metainfo and the package, the dependencies of the binaries, and the
  # translations built with Qt's own tools
  librsvg2-bin desktop-file-utils appstream lintian dpkg-dev qt6-l10n-tools qt6-tools-dev
  # the sleep-lock tests run a private message bus with a stand-in logind on it; setpriv ends
  # the processes a test starts with the test
  dbus-daemon util-linux
  # benchmarks: /usr/bin/time measures wall time and peak memory
  time
  # converting on a cluster: the farm tests start a one-node Slurm cluster with its own munged,
  # and an sshd on a loopback port for GNU parallel
  slurm-wlm munge parallel openssh-server openssh-client
  # the farm scripts read the JSON report with python3; the tests check it against its schema
  python3 python3-jsonschema
  # fuzz targets: clang with libFuzzer, the sanitizer runtimes and the symbolizer for their
  # reports, all of one version (16: clang-14 lacks what the standard library's
  # std::source_location needs)
  clang-16 libfuzzer-16-dev libclang-rt-16-dev llvm-16
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}" >&2
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
