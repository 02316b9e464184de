#!/usr/bin/env bash
# Checks Cyclara as it is installed, from a finished build (scripts/build.sh):
#  - `cmake --install` into a staging folder (DESTDIR) installs exactly the
#    expected files: the three programs, the two modules, the desktop
#    entry, the icons, the AppStream metadata and the man pages;
#  - the programs answer --version from there, cyclara-chart writes the same
#    report pages there as in the build, the desktop entry and the
#    metadata validate, each man page renders without a warning, the icons
#    have their sizes, and the installed cyclara shows About with the module of
#    its own installation (the end-to-end test on an X server of its own);
#  - `cpack -G DEB` makes cyclara_<version>_<arch>.deb holding the same files,
#    with its control fields (Depends naming Qt, libical and the fonts), and
#    its programs run from the unpacked package;
#  - with CI=true as root, when no Cyclara is installed yet: the package is
#    installed with dpkg, /usr/bin/cyclara answers and shows About, and the
#    package is purged again.
# Usage: scripts/check-install.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
dir=$(cd "$dir" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/cyclara-install-XXXXXX")
installed_deb=0
cleanup() {
  if [ "$installed_deb" = 1 ]; then dpkg --purge cyclara >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

status=0
fail() {
  echo "install check: $*" >&2
  status=1
}
cache() { sed -n "s/^$1:[A-Z]*=//p" "$dir/CMakeCache.txt"; }

version=$(cache CMAKE_PROJECT_VERSION)
app_id=$(sed -n 's/^#define CYCLARA_APP_ID "\(.*\)"$/\1/p' "$dir/generated/cyclara_config.h")
libdir=$(cache CMAKE_INSTALL_LIBDIR)
[ -n "$version" ] && [ -n "$app_id" ] && [ -n "$libdir" ] || {
  echo "install check: $dir is not a configured build of Cyclara" >&2
  exit 1
}
sizes=(16 32 48 64 128 256)
programs=(cyclara cyclara-chart cyclara-pack)

# Every file of an installation below /usr, sorted.
expected=$work/expected
{
  for p in "${programs[@]}"; do echo "usr/bin/$p"; done
  echo "usr/$libdir/cyclara/libcyclara_output.so"
  echo "usr/$libdir/cyclara/libcyclara_webview.so"
  echo "usr/share/applications/$app_id.desktop"
  echo "usr/share/metainfo/$app_id.metainfo.xml"
  for s in "${sizes[@]}"; do echo "usr/share/icons/hicolor/${s}x${s}/apps/cyclara.png"; done
  echo "usr/share/icons/hicolor/scalable/apps/cyclara.svg"
  for p in "${programs[@]}"; do echo "usr/share/man/man1/$p.1.gz"; done
} | LC_ALL=C sort >"$expected"

# Each program's --version, with no display: "<name> <version>" and nothing
# on standard error. $1: the folder of the programs.
check_versions() {
  for p in "${programs[@]}"; do
    local out
    if ! out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$1/$p" --version 2>"$work/err"); then
      fail "$1/$p --version failed: $(cat "$work/err")"
    elif [ "$out" != "$p $version" ] || [ -s "$work/err" ]; then
      fail "$1/$p --version said '$out' and '$(cat "$work/err")', not '$p $version'"
    fi
  done
}

# The report commands of cyclara-chart in the folder $1, which take their page
# templates from the program itself: the same pages as the build's program,
# a calendar, and nothing on standard error.
check_reports() {
  local out=$work/reports
  rm -rf "$out" && mkdir -p "$out/build" "$out/installed"
  local args=(--born 13.01.1969 --start 04.03.2002)
  "$dir/bin/cyclara-chart" report "${args[@]}" --output "$out/build/report.html" >/dev/null
  "$dir/bin/cyclara-chart" compat --born 13.01.1969 --partner 14.05.1971 \
    --output "$out/build/compat.html" >/dev/null
  if ! env -u DISPLAY -u WAYLAND_DISPLAY "$1/cyclara-chart" report "${args[@]}" \
    --output "$out/installed/report.html" --ics "$out/installed/critical.ics" \
    >/dev/null 2>"$work/err" || [ -s "$work/err" ] ||
    ! env -u DISPLAY -u WAYLAND_DISPLAY "$1/cyclara-chart" compat --born 13.01.1969 \
      --partner 14.05.1971 --output "$out/installed/compat.html" >/dev/null 2>>"$work/err" ||
    [ -s "$work/err" ]; then
    fail "$1/cyclara-chart report or compat failed or spoke on standard error: $(cat "$work/err")"
  elif ! cmp -s "$out/build/report.html" "$out/installed/report.html" ||
    ! cmp -s "$out/build/compat.html" "$out/installed/compat.html"; then
    fail "$1/cyclara-chart writes other report pages than the build's"
  elif ! grep -q '^BEGIN:VEVENT' "$out/installed/critical.ics"; then
    fail "$1/cyclara-chart report --ics wrote no critical day"
  fi
}

# The end-to-end test that opens About in the program $1: the web viewer
# module must come from the program's own installation.
check_about() {
  local test_app=$dir/bin/test_app
  if [ ! -x "$test_app" ]; then
    fail "no $test_app (a build with CYCLARA_TESTS) to open About in $1"
    return
  fi
  if ! CYCLARA_PROGRAM=$1 xvfb-run -a -s "-screen 0 1280x1024x24" "$test_app" \
    --gtest_filter='ProgramOnItsOwnDisplay.TheWebEngineComesWithTheFirstPageOnly' >"$work/about" 2>&1 ||
    ! grep -q '^\[  PASSED  \] 1 test' "$work/about" || grep -q '^\[  SKIPPED \]' "$work/about"; then
    cat "$work/about" >&2
    fail "About in $1 did not show its page with its own web viewer module"
  fi
}

echo "=== install into a staging folder ==="
stage=$work/stage
DESTDIR=$stage cmake --install "$dir" --prefix /usr >/dev/null
(cd "$stage" && find . -type f -printf '%P\n' | LC_ALL=C sort) >"$work/staged"
if ! diff -u "$expected" "$work/staged" >"$work/diff"; then
  cat "$work/diff" >&2
  fail "the staging folder does not hold exactly the expected files"
fi

check_versions "$stage/usr/bin"
check_reports "$stage/usr/bin"

desktop=$stage/usr/share/applications/$app_id.desktop
metainfo=$stage/usr/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop" || fail "$app_id.desktop does not validate"
appstreamcli validate --no-net "$metainfo" >"$work/appstream" 2>&1 || {
  cat "$work/appstream" >&2
  fail "$app_id.metainfo.xml does not validate"
}
grep -q "^Icon=cyclara$" "$desktop" || fail "the desktop entry names another icon"
grep -q "^Exec=cyclara$" "$desktop" || fail "the desktop entry starts another program"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metadata launches another desktop entry"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata's release is not $version"

for p in "${programs[@]}"; do
  page=$stage/usr/share/man/man1/$p.1.gz
  if ! MANWIDTH=80 man --warnings -l "$page" >"$work/man" 2>"$work/manerr" || [ -s "$work/manerr" ]; then
    cat "$work/manerr" >&2
    fail "$p(1) does not render without warnings"
  elif ! grep -q "Cyclara $version" "$work/man"; then
    fail "$p(1) does not carry the version $version"
  fi
done

for s in "${sizes[@]}"; do
  png=$stage/usr/share/icons/hicolor/${s}x${s}/apps/cyclara.png
  [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${s}x${s}" ] || fail "$png is not ${s}x${s}"
done

check_about "$stage/usr/bin/cyclara"

echo "=== the Debian package ==="
arch=$(dpkg --print-architecture)
(cd "$dir" && cpack -G DEB -B "$work/package" >"$work/cpack" 2>&1) || {
  cat "$work/cpack" >&2
  fail "cpack -G DEB failed"
}
deb=$work/package/cyclara_${version}_${arch}.deb
if [ ! -f "$deb" ]; then
  fail "cpack made no $(basename "$deb")"
else
  dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort \
    >"$work/packaged"
  if ! diff -u "$expected" "$work/packaged" >"$work/diff"; then
    cat "$work/diff" >&2
    fail "the package does not hold exactly the expected files"
  fi
  field() { dpkg-deb --field "$deb" "$1"; }
  [ "$(field Package)" = cyclara ] || fail "the package is named $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "the package's version is $(field Version)"
  [ "$(field Section)" = utils ] || fail "the package's section is $(field Section)"
  [ -n "$(field Maintainer)" ] || fail "the package has no maintainer"
  [ "$(field Description | wc -l)" -gt 3 ] || fail "the package has no long description"
  depends=$(field Depends)
  # The calendar library the build linked, by the name of the package that
  # holds it (libical3, or libical3t64 where it was renamed for 64-bit time).
  ical=$(ldd "$dir/bin/cyclara-chart" | awk '/libical\.so/ { print $3; exit }')
  ical_package=$(dpkg -S "$(readlink -f "$ical")" 2>/dev/null | cut -d: -f1 | head -1)
  [ -n "$ical_package" ] || fail "no package holds the libical of $dir/bin/cyclara-chart ($ical)"
  for d in libc6 libqt6core6 libqt6widgets6 libqt6webenginewidgets6 $ical_package fonts-liberation; do
    [[ ", $depends," == *", $d"[\ ,]* ]] || fail "the package does not depend on $d: $depends"
  done
  echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB, Depends: $depends"

  root=$work/root
  dpkg-deb --extract "$deb" "$root"
  check_versions "$root/usr/bin"
  check_reports "$root/usr/bin"

  if [ "${CI:-}" = "true" ] && [ "$(id -u)" -eq 0 ]; then
    if dpkg-query -W cyclara >/dev/null 2>&1 || [ -e /usr/bin/cyclara ]; then
      echo "install check: a Cyclara is installed already; the package is not installed over it"
    else
      echo "=== dpkg -i ==="
      installed_deb=1
      dpkg -i "$deb" >"$work/dpkg" 2>&1 || {
        cat "$work/dpkg" >&2
        fail "dpkg -i $(basename "$deb") failed"
      }
      check_versions /usr/bin
      check_reports /usr/bin
      check_about /usr/bin/cyclara
      dpkg --purge cyclara >/dev/null && installed_deb=0
      [ ! -e /usr/bin/cyclara ] || fail "dpkg --purge cyclara left /usr/bin/cyclara"
    fi
  fi
fi

if [ "$status" -ne 0 ]; then
  echo "install check: FAILED"
else
  echo "install check: all passed"
fi
exit "$status"
