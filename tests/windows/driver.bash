# Drives tessary.exe under Wine on the display of the Wine session (wine-session), from outside:
# xdotool for the mouse and keys, screenshots for colours, window_probe for captions and texts.
# Sourced by the end-to-end tests after they set wine_dir, wine_run and probe_exe.
# shellcheck shell=bash

caption="Tessary - Varrow"
export DISPLAY
DISPLAY=$(cat "$wine_dir/display")
work=$(mktemp -d "${TMPDIR:-/tmp}/tessary-e2e.XXXXXX")
game_pid=

fail() {
    echo "FAIL: $*" >&2
    probe
    if [[ -s "$work/probe.txt" ]]; then
        echo "-- the windows now:" >&2
        cut -c1-160 "$work/probe.txt" >&2
    fi
    echo "-- X focus: $(xdotool getwindowfocus getwindowname 2>&1)" >&2
    if [[ -s "$work/game.log" ]]; then
        echo "-- the program's output:" >&2
        tail -n 40 "$work/game.log" | cut -c1-200 >&2
    fi
    if [[ -s "$work/probe.log" ]]; then
        echo "-- the probes' output:" >&2
        tail -n 20 "$work/probe.log" | cut -c1-200 >&2
    fi
    echo "-- Wine's processes:" >&2
    ps -eo pid,stat,etimes,args | grep -i '[.]exe' | cut -c1-120 >&2 || true
    if import -window root "$work/failure.png" 2>/dev/null; then
        cp "$work/failure.png" "$wine_dir/$(basename "$0")-failure.png"
        echo "-- screenshot: $wine_dir/$(basename "$0")-failure.png" >&2
    fi
    exit 1
}

finish() {
    if [[ -n "$game_pid" ]] && kill -0 "$game_pid" 2>/dev/null; then
        kill "$game_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap finish EXIT
trap 'fail "line $LINENO failed: $BASH_COMMAND"' ERR

# Starts a program in the background; its exit status is then read with wait_exit.
start() {
    "$wine_run" "$wine_dir" "$@" </dev/null >"$work/game.log" 2>&1 &
    game_pid=$!
}

# Waits for the program started last to end, then checks its exit status.
wait_exit() {
    local expected=$1 status=0 deadline=$((SECONDS + 15))
    while ((SECONDS < deadline)) && kill -0 "$game_pid" 2>/dev/null; do
        sleep 0.05
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the program did not end"
    wait "$game_pid" || status=$?
    game_pid=
    [[ $status -eq $expected ]] || fail "exit status $status, expected $expected"
}

# Writes the windows captioned "Tessary - Varrow" to $work/probe.txt (see window_probe.cpp).
probe() {
    "$wine_run" "$wine_dir" "$probe_exe" "$caption" >"$work/probe.txt" 2>>"$work/probe.log" || true
}

# Probes until the probe's lines satisfy the awk condition, for at most 15 s.
wait_probe() {
    local what=$1 condition=$2 deadline=$((SECONDS + 15))
    while ((SECONDS < deadline)); do
        probe
        if awk -F'\t' "$condition" "$work/probe.txt"; then
            return 0
        fi
        sleep 0.05
    done
    fail "timed out waiting for $what"
}

# The game window's client area, "left top right bottom", from the last probe.
client_area() {
    awk -F'\t' '$1 == "window" && $2 == "Tessary.Form1" { print $4, $5, $6, $7 }' "$work/probe.txt"
}

# The centre of a control, "x y", by its id (Command1(i) is 1000 + i, Command2 101, Text1 100).
centre() {
    awk -F'\t' -v id="$1" '$1 == "child" && $2 == id { print int(($6 + $8) / 2), int(($7 + $9) / 2) }' \
        "$work/probe.txt"
}

# The X window of the game's window: Wine names it by the caption and classes it by the program,
# as it does the program's message boxes; the game's is the one around the client area of the last
# probe.
game_x_window() {
    local id left top right bottom X Y WIDTH HEIGHT
    read -r left top right bottom < <(client_area) || fail "no game window in the probe"
    for id in $(xdotool search --onlyvisible --class '^tessary\.exe$' 2>/dev/null); do
        [[ $(xdotool getwindowname "$id" 2>/dev/null) == "$caption" ]] || continue
        eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
        if ((X <= left && Y <= top && X + WIDTH >= right && Y + HEIGHT >= bottom)); then
            echo "$id"
            return 0
        fi
    done
    fail "no X window captioned $caption around the game's client area"
}

# Types keys into the game's window, as a player would. No window manager runs to give the window
# the X input focus, so it is given here, and awaited. The keys go through the X server's keyboard
# (XTEST), never as events sent to one window: those leave the server's key state as it was, and
# Wine, which reads that state again whenever the focus comes in, would then lose a modifier held.
keys() {
    xdotool windowfocus --sync "$(game_x_window)"
    xdotool key "$@"
}

screenshot() {
    import -window root "$work/$1.png"
}

# Takes the screenshot once the pixel at x y shows the colour: a window shown may not be painted yet.
screenshot_painted() {
    local name=$1 x=$2 y=$3 colour=$4 deadline=$((SECONDS + 15))
    while ((SECONDS < deadline)); do
        screenshot "$name"
        [[ $(pixel "$name" "$x" "$y") == "$colour" ]] && return 0
        sleep 0.05
    done
    fail "timed out waiting for $colour at $x $y"
}

# The colour of one pixel of a screenshot, as r,g,b.
pixel() {
    convert "$work/$1.png" -crop "1x1+$2+$3" +repage -format '%[fx:round(255*r)],%[fx:round(255*g)],%[fx:round(255*b)]' info:
}

# How many pixels of a screenshot's region WxH+X+Y have exactly the colour r,g,b.
count_colour() {
    convert "$work/$1.png" -crop "$2" +repage -fill black +opaque "rgb($3)" -fill white -opaque "rgb($3)" \
        -format '%[fx:round(mean*w*h)]' info:
}

# The bounding box WxH+X+Y of all pixels of colour r,g,b in a screenshot, or nothing.
bounds_of_colour() {
    convert "$work/$1.png" -fill black +opaque "rgb($2)" -fill white -opaque "rgb($2)" -format '%@' info: 2>/dev/null |
        grep -v '^0x0' || true
}
