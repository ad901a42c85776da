#!/usr/bin/env bash
# The .deb carries the right control fields, installs with dpkg, starts from the launcher of its
# menu entry under Xvfb and shows the game's window, and purges without leaving a file behind.
# Needs root. It purges the package on every way out, so a failure never leaves it installed.
# Usage: deb_test.sh BUILD_DIR APP_ID
set -euo pipefail
source "$(dirname "$0")/../xvfb.bash"
build=$1 id=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

work=$(mktemp -d)
installed=0 game_pid='' xvfb_pid=''
cleanup() {
    [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && stop_xvfb "$xvfb_pid"
    if (( installed )); then
        dpkg --purge tessary >/dev/null 2>&1 || echo "could not purge tessary" >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' INT TERM  # so that the purge runs when ctest stops the test

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/tessary_*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "cpack made no single tessary_*.deb: $(ls "$work")"
deb=${debs[0]}

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == tessary ]] || fail "package name $(field Package)"
[[ $(field Version) == 1.00 ]] || fail "version $(field Version)"
[[ $(field Section) == games ]] || fail "section $(field Section)"
depends=$(field Depends)
for needed in fonts-liberation libc6 libqt6widgets6 libqt6gui6 libpulse0 libsndfile1; do
    grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# The cues are played by the sound server itself: no audio library of a toolkit or a mixer.
[[ $depends != *sdl* && $depends != *mixer* ]] || fail "Depends names SDL or a mixer library: $depends"
[[ $(field Recommends) == *qt6-wayland* ]] || fail "Recommends lacks qt6-wayland: $(field Recommends)"

(( $(id -u) == 0 )) || skip "installing a package needs root"
if dpkg-query -W -f='${Status}' tessary 2>/dev/null | grep -q installed; then
    skip "a tessary package is already installed here; leaving it alone"
fi
[[ ! -e /opt/tessary ]] || skip "/opt/tessary already exists; leaving it alone"

installed=1
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
[[ $(dpkg-query -W -f='${Status}' tessary) == "install ok installed" ]] || fail "tessary is not installed"
entry=/usr/share/applications/$id.desktop
[[ -f "$entry" ]] || fail "no menu entry $entry"
# The entry passes a file opened with it as %f; started from the menu, it passes none.
launcher=$(sed -n 's/^Exec=\(.*\) %f$/\1/p' "$entry")
[[ $(readlink -f "$launcher") == /opt/tessary/tessary ]] || fail "the menu entry's $launcher does not lead to /opt/tessary/tessary"
# A desktop hides an entry whose TryExec is not a program it finds.
tryexec=$(sed -n 's/^TryExec=//p' "$entry")
[[ -f "$tryexec" && -x "$tryexec" ]] || fail "the menu entry's TryExec \"$tryexec\" is no program: desktops would hide it"

start_xvfb "$work" -screen 0 1024x768x24 || fail "no X display"

# Started from a folder without data.txt: the game must find its files beside the executable.
(cd "$work" && exec "$launcher") >"$work/game.log" 2>&1 &
game_pid=$!
seen=0
for _ in $(seq 200); do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before showing its window: $(cat "$work/game.log")"
    if xwininfo -name 'Tessary - Varrow' >"$work/window" 2>/dev/null; then seen=1; break; fi
    sleep 0.1
done
(( seen )) || fail "no window 'Tessary - Varrow' within 20 s: $(cat "$work/game.log")"
[[ $(readlink "/proc/$game_pid/exe") == /opt/tessary/tessary ]] || fail "the window's process is not /opt/tessary/tessary"
grep -q 'Width: 501$' "$work/window" && grep -q 'Height: 337$' "$work/window" \
    || fail "the window is not the game's 501 x 337 board: $(grep -E 'Width|Height' "$work/window"); game: $(cat "$work/game.log")"
# Once the board is up, the game loads its sound module from beside itself.
for _ in $(seq 100); do
    grep -q /opt/tessary/tessary-sound.so "/proc/$game_pid/maps" && break
    sleep 0.1
done
grep -q /opt/tessary/tessary-sound.so "/proc/$game_pid/maps" \
    || fail "the game did not load /opt/tessary/tessary-sound.so: $(cat "$work/game.log")"
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=''

dpkg --purge tessary >"$work/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$work/dpkg.log")"
installed=0
if dpkg-query -W -f='${Status}' tessary 2>/dev/null | grep -q installed; then
    fail "tessary is still installed after the purge"
fi
for path in /opt/tessary /usr/games/tessary "$entry" /usr/share/metainfo/$id.metainfo.xml \
            /usr/share/icons/hicolor/48x48/apps/$id.png /usr/share/doc/tessary; do
    [[ ! -e "$path" && ! -L "$path" ]] || fail "$path is left after the purge"
done
echo "deb: built, installed, started from $launcher, purged"
