#!/usr/bin/env bash
# `cmake --install` lays out exactly the game folder and the desktop files, with the launcher link
# and the menu entry pointing into that folder; an install into another prefix stops untouched.
# Usage: install_layout_test.sh BUILD_DIR APP_DIR SHARE_DIR LAUNCHER APP_ID
set -euo pipefail
build=$1 app=$2 share=$3 launcher=$4 id=$5
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
DESTDIR=$stage cmake --install "$build" >"$work/install.log" 2>&1 || fail "install: $(cat "$work/install.log")"

expected=$(sort <<EOF_LIST
$app/tessary
$app/tessary-sound.so
$app/data.txt
$app/CHIMES.WAV
$app/EXPLODE.WAV
$app/HORN1.WAV
$launcher
$share/applications/$id.desktop
$share/metainfo/$id.metainfo.xml
$share/icons/hicolor/16x16/apps/$id.png
$share/icons/hicolor/32x32/apps/$id.png
$share/icons/hicolor/48x48/apps/$id.png
$share/icons/hicolor/scalable/apps/$id.svg
$share/doc/tessary/copyright
EOF_LIST
)
actual=$(cd "$stage" && find . ! -type d | sed 's|^\.||' | sort)
[[ "$actual" == "$expected" ]] || fail "installed files differ from the layout:
$(diff <(echo "$expected") <(echo "$actual") || true)"

[[ -x "$stage$app/tessary" && ! -L "$stage$app/tessary" ]] || fail "$app/tessary is not an executable file"
cmp -s "$stage$app/data.txt" "$build/bin/data.txt" || fail "the installed data.txt is not the build's"
for wave in CHIMES.WAV EXPLODE.WAV HORN1.WAV; do
    [[ $(head -c 4 "$stage$app/$wave") == RIFF ]] || fail "$wave is not a wave file"
done
# The cues are played by the sound server itself, through its client library: SDL is no part of it.
for binary in tessary tessary-sound.so; do
    libraries=$(ldd "$stage$app/$binary") || fail "ldd $binary"
    [[ $libraries != *libSDL* ]] || fail "$binary loads SDL: $libraries"
done
[[ $(ldd "$stage$app/tessary-sound.so") == *libpulse.so* ]] || fail "the sound module does not link libpulse"
[[ -L "$stage$launcher" && $(readlink "$stage$launcher") == "$app/tessary" ]] \
    || fail "$launcher does not link to $app/tessary"
grep -qx "Exec=$launcher %f" "$stage$share/applications/$id.desktop" || fail "the menu entry does not start $launcher"
for size in 16 32 48; do
    file "$stage$share/icons/hicolor/${size}x$size/apps/$id.png" | grep -q "PNG image data, $size x $size" \
        || fail "the ${size}x$size icon is not a $size-pixel PNG"
done

elsewhere=$work/elsewhere
if cmake --install "$build" --prefix "$elsewhere" >"$work/other.log" 2>&1; then
    fail "an install into another prefix than the configured one went ahead"
fi
grep -q "CMAKE_INSTALL_PREFIX=$elsewhere" "$work/other.log" || fail "no advice to reconfigure: $(cat "$work/other.log")"
[[ ! -e "$elsewhere" ]] || fail "the refused install still wrote into $elsewhere"
echo "install layout: as expected"
