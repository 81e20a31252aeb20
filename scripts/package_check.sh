#!/usr/bin/env bash
# Builds the Debian package from a finished build folder and checks what it says and holds:
# lintian finds no error or warning in it and no override it does not need; the manual pages
# read; the icons are there at 48x48, 64x64 and as an SVG without text; the program was built
# with Debian's flags, goes in stripped with its debug information beside the package, and
# neither it nor the built one has a library search path of its own (RPATH or RUNPATH), so no
# library is looked for in the current folder or beside the program; every file is dated
# SOURCE_DATE_EPOCH (else the changelog's date) and a second package of the build is the same
# bytes. Then it unpacks the package into a temporary root and starts the unpacked program as a
# user who cannot write to its folder: the tape must then land in that user's data folder.
# Usage: scripts/package_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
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

package() { # OUTPUT_DIR
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$1" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; fail "cpack failed"; }
}
package "$work/out"
deb=$(ls "$work"/out/tarnwick-calc_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package in $work/out"
echo "package: $(basename "$deb")"
debug_file="$work/out/tarnwick-calc.debug"
[ -f "$debug_file" ] || fail "no debug file beside the package"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarnwick-calc ] || fail "package name $(field Package)"
[ "$(field Version)" = 2.20.0 ] || fail "version $(field Version)"
[ "$(field Maintainer)" = "Tarnwick <maintainer@tarnwick.example>" ] || fail "maintainer $(field Maintainer)"
[ "$(field Section)" = utils ] || fail "section $(field Section)"
field Depends | grep -q 'libqt6widgets6' || fail "no Qt dependency in: $(field Depends)"
field Depends | grep -q 'qt6-translations-l10n' ||
    fail "no dependency on Qt's translations in: $(field Depends)"
field Recommends | grep -q 'qt6-wayland' || fail "Qt's Wayland platform is not recommended: $(field Recommends)"

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
for f in ./usr/bin/tarnwick-calc \
         ./usr/share/applications/tarnwick-calc.desktop \
         ./usr/share/metainfo/com.example.tarnwick.calculator.metainfo.xml \
         ./usr/share/icons/hicolor/48x48/apps/tarnwick-calc.png \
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
! grep -E 'unused-override|mismatched-override' "$work/lintian.log" ||
    fail "the package overrides a lintian tag it does not need"

# The flags Debian builds with, as the build's commands show them: _FORTIFY_SOURCE=2 (lintian
# cannot see it in this program, whose calls give the compiler no size to check at run time),
# -O2 rather than -O3, and -g.
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
sanitized=$(sed -n 's/^CALC_SANITIZE:BOOL=//p' "$build/CMakeCache.txt")
compile=$(grep -B1 '"file": ".*/app/main.cpp"' "$build/compile_commands.json" | head -n 1)
case "$build_type:$sanitized" in
Release:OFF | RelWithDebInfo:OFF)
    for flag in -D_FORTIFY_SOURCE=2 -O2 -g; do
        grep -q -- " $flag " <<<"$compile" || fail "the program is built without $flag"
    done
    ! grep -q -- ' -O3 ' <<<"$compile" || fail "the program is built with -O3"
    ;;
esac

# Stripped, with its debug information apart: the debug file has it, carries the program's
# build ID, and is the one the program's .gnu_debuglink names (by its name and checksum).
# (readelf complains that a debug file names no program interpreter, and fails.)
sections() { readelf -S --wide "$1" 2>/dev/null || true; }
build_id() { { readelf -n "$1" 2>/dev/null || true; } | sed -n 's/^ *Build ID: //p'; }
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/tarnwick-calc >"$work/packaged-program"
! sections "$work/packaged-program" | grep -E ' \.(debug_info|symtab|comment) ' ||
    fail "the packaged program keeps symbols, debug information or the compilers' notes"
sections "$debug_file" | grep -q ' \.debug_info ' || fail "the debug file has no debug information"
[ -n "$(build_id "$debug_file")" ] && [ "$(build_id "$debug_file")" = "$(build_id "$work/packaged-program")" ] ||
    fail "the debug file is not the program's (build IDs differ)"
objcopy --dump-section .gnu_debuglink="$work/debuglink" "$work/packaged-program" /dev/null 2>/dev/null ||
    fail "the packaged program names no debug file"
python3 - "$work/debuglink" "$debug_file" <<'PY' || fail "the program's .gnu_debuglink does not name the debug file"
import struct, sys, zlib
link = open(sys.argv[1], "rb").read()
name = link[:link.index(b"\0")]
crc = struct.unpack("<I", link[-4:])[0]
sys.exit(name != b"tarnwick-calc.debug" or crc != zlib.crc32(open(sys.argv[2], "rb").read()))
PY

# No library search path of the program's own, in the built program and in the packaged one:
# an empty entry would be the current folder, $ORIGIN the program's folder. The dynamic loader
# itself shows where it looks, with a library of each name planted in both folders.
for program in "$build/app/tarnwick-calc" "$work/packaged-program"; do
    ! readelf -d "$program" | grep -E '\((RPATH|RUNPATH)\)' ||
        fail "$program has a library search path of its own"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
chmod 755 "$work" "$root"
planted="$work/planted"
mkdir "$planted"
for program in "$build/app/tarnwick-calc" "$root/usr/bin/tarnwick-calc"; do
    for lib in $(readelf -d "$program" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
        : >"$planted/$lib"
        [ "$program" = "$build/app/tarnwick-calc" ] || : >"$root/usr/bin/$lib"
    done
    (cd "$planted" && env -u LD_LIBRARY_PATH LD_DEBUG=libs LD_TRACE_LOADED_OBJECTS=1 "$program") \
        >"$work/ld.log" 2>&1 || { cat "$work/ld.log" >&2; fail "the loader does not load $program"; }
    grep -q 'trying file=/' "$work/ld.log" || { cat "$work/ld.log" >&2; fail "no loader trace"; }
    if grep -E 'trying file=([^/]|'"$planted"'/|'"$root"'/)|(RPATH|RUNPATH) from file' "$work/ld.log"; then
        fail "$program looks for libraries in the current folder or its own"
    fi
    rm -f "$root/usr/bin/"lib*
done
for size in 48 64; do
    file "$root/usr/share/icons/hicolor/${size}x$size/apps/tarnwick-calc.png" | grep -q "$size x $size" ||
        fail "the ${size}x$size icon is not that size"
done
svg="$root/usr/share/icons/hicolor/scalable/apps/tarnwick-calc.svg"
file "$svg" | grep -q 'SVG' || fail "the scalable icon is not an SVG image"
# Drawn as outlines: a text element would need a font the system may lack.
! grep -q '<text' "$svg" || fail "the scalable icon holds text"
grep -q '<path' "$svg" || fail "the scalable icon holds no outlines"

# Every file dated SOURCE_DATE_EPOCH, or the changelog's date, whatever the clock says; a
# second package of the build, a moment later, is the same bytes.
epoch=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$source_dir/packaging/deb/changelog" -STimestamp)}
dated=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time >"$work/dates"
! grep -v -F " $dated " "$work/dates" || fail "files in the package not dated $dated"
sleep 1
package "$work/again"
cmp "$deb" "$work/again/$(basename "$deb")" || fail "a second package of the build differs"
cmp "$debug_file" "$work/again/tarnwick-calc.debug" || fail "a second debug file of the build differs"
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
