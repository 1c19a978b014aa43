#!/usr/bin/env bash
# Checks the desktop entry and the metainfo with their validators, then makes the Debian
# package from the build tree BUILD, lists it, installs it into an empty root and runs the
# installed programs from there, and has lintian look at it.
#   check_package.sh SOURCE BUILD
set -euo pipefail
source_dir=${1:?usage: check_package.sh SOURCE BUILD}
build=${2:?usage: check_package.sh SOURCE BUILD}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$source_dir/packaging/vantrel.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$source_dir/packaging/org.vantrel.Vantrel.metainfo.xml" >/dev/null ||
  fail "metainfo: $(appstreamcli validate --no-net "$source_dir/packaging/org.vantrel.Vantrel.metainfo.xml")"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null || fail "cpack"
package=$(ls "$work"/out/vantrel_*.deb)
listing=$(dpkg-deb -c "$package" | awk '{print $6}' | sed 's#^\./#/#')
expect=(/usr/bin/vantrel /usr/bin/vantrel-cli /usr/bin/vantrel-transcode /usr/bin/vantrel-probe
        /usr/bin/vantrel-play /usr/share/applications/vantrel.desktop
        /usr/share/metainfo/org.vantrel.Vantrel.metainfo.xml /usr/share/icons/hicolor/scalable/apps/vantrel.svg
        /usr/share/doc/vantrel/copyright /usr/share/doc/vantrel/changelog.gz
        /usr/share/vantrel/translations/vantrel_en.qm /usr/bin/vantrel-farm-slurm /usr/bin/vantrel-farm-parallel
        /usr/share/vantrel/scripts/farm-slurm.sh /usr/share/vantrel/scripts/farm-parallel.sh
        /usr/share/vantrel/scripts/farm-common.sh)
for size in 16 24 32 48 64 128 256; do expect+=("/usr/share/icons/hicolor/${size}x${size}/apps/vantrel.png"); done
# Every file the programs ship with beside them in the build tree (skins, help, sounds,
# translations) is in the package under /usr/share/vantrel.
while read -r shipped; do
  expect+=("/usr/share/vantrel/${shipped#"$build/bin/"}")
done < <(find "$build/bin" -mindepth 2 -type f | sort)
for file in "${expect[@]}"; do
  grep -qxF "$file" <<<"$listing" || fail "the package lacks $file"
done
depends=$(dpkg-deb -f "$package" Depends)
for library in libavcodec libavformat libqt6widgets6 libsdl2 python3; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

# An empty root with a dpkg database of its own; the libraries come from this machine.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless --log=/dev/null \
  -i "$package" >/dev/null 2>&1 || fail "dpkg --root"
[ "$("$root/usr/bin/vantrel" --version)" = "Vantrel 1.63" ] || fail "vantrel --version"
home=$work/home
mkdir -p "$home"
formats=$(HOME=$home XDG_CONFIG_HOME=$home/config "$root/usr/bin/vantrel-cli" --list) || fail "vantrel-cli --list"
[ "$(grep -c . <<<"$formats")" -ge 92 ] || fail "vantrel-cli --list printed $(grep -c . <<<"$formats") lines"
# The farm commands on the PATH lead to the scripts, which find their shared part beside them.
for farm in slurm parallel; do
  status=0
  "$root/usr/bin/vantrel-farm-$farm" --help 2>"$work/farm.err" || status=$?
  [ "$status" = 2 ] && grep -q "farm-$farm.sh \[options\] MANIFEST" "$work/farm.err" ||
    fail "vantrel-farm-$farm --help: $(cat "$work/farm.err")"
done
status=0
"$root/usr/bin/vantrel-farm-parallel" --cli "$root/usr/bin/vantrel-cli" "$work/none.jsonl" /dev/null \
  2>"$work/farm.err" || status=$?
grep -q "vantrel-cli --report failed" "$work/farm.err" || fail "vantrel-farm-parallel: $(cat "$work/farm.err")"
# The installed window finds its English translation under the prefix (it says so on stderr
# when it does not); it runs until the time limit ends it.
# A runtime folder of its own, so that a window of the same user elsewhere does not take over.
status=0
mkdir -p -m 700 "$home/runtime"
HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=offscreen timeout 15 \
  "$root/usr/bin/vantrel" --lang en \
  >/dev/null 2>"$work/window.err" || status=$?
[ "$status" = 124 ] || fail "vantrel --lang en ended by itself ($status): $(cat "$work/window.err")"
! grep -q "translation is missing" "$work/window.err" || fail "installed vantrel: $(cat "$work/window.err")"

lintian --fail-on error "$package" >"$work/lintian" 2>&1 ||
  fail "lintian: $(cat "$work/lintian")"
echo "package checked: $(basename "$package"), $(grep -c . <<<"$listing") entries; lintian:"
cat "$work/lintian"
