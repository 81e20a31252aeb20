#!/usr/bin/env bash
# Builds the Debian package from a finished build folder, checks what it says and holds (lintian
# finds no error or warning in it; the manual pages read), unpacks it into a temporary root and starts the unpacked program as a user who cannot write
# to its folder: the tape must then land in that user's data folder.
# Usage: scripts/package_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
work=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "package check: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/tarnwick-calc_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package in $work/out"
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarnwick-calc ] || fail "package name $(field Package)"
[ "$(field Version)" = 2.20.0 ] || fail "version $(field Version)"
[ "$(field Maintainer)" = "Tarnwick <maintainer@tarnwick.example>" ] || fail "maintainer $(field Maintainer)"
[ "$(field Section)" = utils ] || fail "section $(field Section)"
field Depends | grep -q 'libqt6widgets6' || fail "no Qt dependency in: $(field Depends)"
field Depends | grep -q 'qt6-translations-l10n' ||
    fail "no dependency on Qt's translations in: $(field Depends)"

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
for f in ./usr/bin/tarnwick-calc \
         ./usr/share/applications/tarnwick-calc.desktop \
         ./usr/share/metainfo/com.example.tarnwick.calculator.metainfo.xml \
         ./usr/share/icons/hicolor/64x64/apps/tarnwick-calc.png \
         ./usr/share/icons/hicolor/scalable/apps/tarnwick-calc.svg \
         ./usr/share/man/man1/tarnwick-calc.1.gz \
         ./usr/share/man/ru/man1/tarnwick-calc.1.gz \
         ./usr/share/doc/tarnwick-calc/changelog.gz \
         ./usr/share/doc/tarnwick-calc/copyright; do
    grep -qxF "$f" "$work/contents" || fail "missing $f"
done

# Debian's own judgement of the package: any error or warning fails (info and pedantic notes
# are shown too; the package is meant to have none).
command -v lintian >/dev/null || fail "lintian is missing (Debian package lintian)"
lintian_status=0
lintian --pedantic --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    lintian_status=$?
grep -v '^running with root privileges is not recommended!$' "$work/lintian.log" >&2 || true
[ "$lintian_status" -eq 0 ] || fail "lintian found errors or warnings (exit status $lintian_status)"

# An optimised build compiles with _FORTIFY_SOURCE=2. lintian cannot see it in this program,
# whose calls give the compiler no size to check at run time, so the build's commands show it.
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
sanitized=$(sed -n 's/^CALC_SANITIZE:BOOL=//p' "$build/CMakeCache.txt")
case "$build_type:$sanitized" in
Release:OFF | RelWithDebInfo:OFF | MinSizeRel:OFF)
    grep -B1 '"file": ".*/app/main.cpp"' "$build/compile_commands.json" |
        grep -q -- '-D_FORTIFY_SOURCE=2' || fail "the program is built without _FORTIFY_SOURCE=2"
    ;;
esac

root="$work/root"
dpkg-deb -x "$deb" "$root"
chmod 755 "$work" "$root"
file "$root/usr/share/icons/hicolor/64x64/apps/tarnwick-calc.png" | grep -q '64 x 64' ||
    fail "the PNG icon is not 64x64"
file "$root/usr/share/icons/hicolor/scalable/apps/tarnwick-calc.svg" | grep -q 'SVG' ||
    fail "the scalable icon is not an SVG image"
desktop="$root/usr/share/applications/tarnwick-calc.desktop"
grep -qx 'Name=Калькулятор Tarnwick' "$desktop" || fail "menu name"
grep -qx 'Categories=Utility;Calculator;' "$desktop" || fail "menu categories"
grep -qx 'Exec=tarnwick-calc' "$desktop" || fail "Exec line"
grep -qx 'Icon=tarnwick-calc' "$desktop" || fail "Icon line"
# Panels link the program's X windows to the entry by this class (WM_CLASS's second part,
# which Qt takes from the application name).
grep -qx 'StartupWMClass=Calculator Tarnwick' "$desktop" || fail "window class line"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop entry does not validate"
fi
# The manual pages as man shows them from the package's folder, in English and in Russian,
# without a complaint from the formatter.
command -v man >/dev/null || fail "man is missing (Debian package man-db)"
for lang in en ru; do
    LC_ALL=C.UTF-8 MANPATH="$root/usr/share/man" MANWIDTH=80 man -L "$lang" --warnings tarnwick-calc \
        >"$work/man-$lang.txt" 2>"$work/man-$lang.err" ||
        { cat "$work/man-$lang.err" >&2; fail "man shows no $lang page"; }
    [ ! -s "$work/man-$lang.err" ] || { cat "$work/man-$lang.err" >&2; fail "the $lang page warns"; }
done
grep -q 'tarnwick-calc - desktop calculator with a calculation tape' "$work/man-en.txt" ||
    fail "the English page lacks its name line"
grep -q 'tarnwick-calc - настольный калькулятор с лентой расчетов' "$work/man-ru.txt" ||
    fail "the Russian page lacks its name line"
metainfo="$root/usr/share/metainfo/com.example.tarnwick.calculator.metainfo.xml"
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (Debian package appstream)"
# --no-net: the screenshot's address is checked for its form, not fetched.
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "the AppStream metainfo does not validate"; }
grep -q '<launchable type="desktop-id">tarnwick-calc.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch the desktop entry"
grep -q '<release version="2.20.0"' "$metainfo" || fail "the metainfo lacks release 2.20.0"
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    # What "apt install ./file.deb" would do, without doing it.
    apt-get install --simulate -qq "$deb" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log" >&2; fail "apt does not accept the package"; }
fi

# Start the unpacked program as a user who cannot write to its folder: root runs it as
# nobody (root itself may write anywhere); anyone else has the folder made read-only.
home="$work/home"
mkdir -p "$home/data" "$home/runtime"
chmod 700 "$home/runtime"
run_as=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$home"
    run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    chmod a-w "$root/usr/bin"
fi
userlog="$home/data/Tarnwick/Calculator Tarnwick/Log.txt"
"${run_as[@]}" env HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
    QT_QPA_PLATFORM=offscreen "$root/usr/bin/tarnwick-calc" 2>"$work/program.log" &
pid=$!
for _ in $(seq 200); do
    [ -f "$userlog" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
[ -f "$userlog" ] || { cat "$work/program.log" >&2; fail "no tape in the user's data folder"; }
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { cat "$work/program.log" >&2; fail "the program ended with $status"; }
[ ! -e "$root/usr/bin/Log.txt" ] || fail "a tape was written beside the installed program"
iconv -f WINDOWS-1251 -t UTF-8 "$userlog" | tail -n 2 >"$work/tail"
grep -q '  Завершение работы' "$work/tail" || fail "the tape lacks the end-of-work line"
echo "package check: passed (tape in ${userlog#"$home"/})"
