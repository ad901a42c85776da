#!/usr/bin/env bash
# The bad-input matrix: one case on the built program. Each case gets a folder of its own holding a
# link to the program, the wave files and its own data.txt, and a virtual X server of its own, so
# that cases can run side by side.
#
# A case either plays (the window shows, survives clicks and a reset, and reports nothing) or fails
# (only the failure box shows, never the game's window; the program writes one line
# "tessary: <message>" naming data.txt and the problem, and exits with status 1). In every case the
# program writes nothing, neither into its folder nor into the home folder.
#
# The last cases give the program a command line: a list of the player's own, which it reads in
# place of data.txt, or an option.
#
# Usage: matrix.sh PROGRAM CASE      matrix.sh --list      (status 77: the case cannot run here)
set -euo pipefail
source "$(dirname "$0")/../xvfb.bash"

CASES=(
    missing directory unreadable fifo empty
    names_1 names_65 names_66 names_67 names_100000
    empty_name name_twice case_and_blanks name_too_long wide_name
    huge_line huge_line_of_names nul_bytes only_nul_bytes invalid_utf8 byte_order_mark
    utf16_little_endian utf16_big_endian
    lf_lines cr_lines crlf_lines unterminated_quote quoted_comma quoted_line_break
    reset_grown reset_shrunk reset_shrunk_unfit reset_deleted
    own_list own_list_missing own_folder_unknown help version misuse
    waves_missing waves_empty waves_truncated waves_garbage no_audio_device
)

if [[ ${1:-} == --list ]]; then
    printf '%s\n' "${CASES[@]}"
    exit 0
fi
[[ $# -eq 2 ]] || { echo "usage: $0 PROGRAM CASE | --list" >&2; exit 2; }
program=$(realpath "$1")
case_name=$2

readonly TITLE='Tessary - Varrow'
readonly WAVES=(CHIMES.WAV EXPLODE.WAV HORN1.WAV)
# Pixels within the window: the centre of the reset button, and of item buttons 1 and 66.
readonly RESET_AT=(248 136) ITEM1_AT=(49 160) ITEM66_AT=(449 320)
# Generous: an unoptimised or sanitized build starts far slower than a release.
readonly WAIT_SECONDS=60

fail()
{
    echo "FAIL [$case_name]: $*" >&2
    if [[ -s ${work:-/nonexistent}/stderr ]]; then
        echo "--- the program's standard error:" >&2
        head -c 4000 "$work/stderr" >&2
    fi
    exit 1
}

# --- the case's folder and display

work=$(mktemp -d "${TMPDIR:-/tmp}/tessary-matrix.XXXXXX")
game=$work/game
item_file=$game/data.txt
pid=""
xvfb_pid=""

cleanup()
{
    set +e
    if [[ -n $pid ]]; then
        kill -KILL "$pid" 2>/dev/null
        { wait "$pid"; } 2>/dev/null
    fi
    if [[ -n $xvfb_pid ]]; then
        stop_xvfb "$xvfb_pid"
    fi
    chmod -R u+rwX "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$game" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
ln "$program" "$game/tessary" 2>/dev/null || cp "$program" "$game/tessary"
cp "$(dirname "$program")/tessary-sound.so" "$game/"
for wave in "${WAVES[@]}"; do
    cp "$(dirname "$program")/$wave" "$game/"
done

# The toolkit's own files go to the case's folder, not the user's; the program reads none of this.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
# No session bus, which Qt would otherwise start through dbus-launch, writing to the home folder
# at a moment of its own.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
# No sound server: the wave files are read all the same, and the cues are silent.
export PULSE_SERVER="unix:$work/no-sound-server"
unset WAYLAND_DISPLAY

start_xvfb "$work" -screen 0 1280x1024x24 || fail "no X display"

# --- item files

# Names Name<from>..Name<to>, one per CRLF line.
names()
{
    local from=$1 to=$2
    for ((n = from; n <= to; n++)); do
        printf 'Name%d\r\n' "$n"
    done
}

# --- the program

run_as=()
arguments=()
launch()
{
    # Not from the game's folder: the program must find data.txt beside itself.
    (cd "$work" && exec "${run_as[@]}" "$game/tessary" "${arguments[@]}" >"$work/stdout" 2>"$work/stderr") &
    pid=$!
}

# Sets shown to the ids of the visible windows with the game's title, once there is one.
find_windows()
{
    for ((i = 0; i < WAIT_SECONDS * 10; i++)); do
        shown=($(xdotool search --onlyvisible --name "^$TITLE\$" 2>/dev/null || true))
        [[ ${#shown[@]} -gt 0 ]] && return 0
        if ! kill -0 "$pid" 2>/dev/null; then
            ended
            fail "the program ended without a window, status $status"
        fi
        sleep 0.1
    done
    fail "no window within $WAIT_SECONDS s"
}

# The lines that report a failure; warnings, about a wave file say, are no failure.
failure_reports() { grep '^tessary: ' "$work/stderr" | grep -v '^tessary: warning: ' || true; }

is_box() { xprop -id "$1" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG; }

# Sets box to the visible failure box, once there is one.
find_box()
{
    box=""
    for ((k = 0; k < WAIT_SECONDS * 10; k++)); do
        find_windows
        for id in "${shown[@]}"; do
            if is_box "$id"; then
                box=$id
                return 0
            fi
        done
        sleep 0.1
    done
    fail "no failure box within $WAIT_SECONDS s"
}

click()
{
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.3
}

# Waits for the program to end and sets status to its exit status.
ended()
{
    for ((i = 0; i < WAIT_SECONDS * 10; i++)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            status=0
            wait "$pid" || status=$?
            pid=""
            return 0
        fi
        sleep 0.1
    done
    fail "the program did not end within $WAIT_SECONDS s"
}

# The names, sizes, times and contents of everything in the game's folder and in the folders the
# toolkit was given for its own files; fontconfig's cache is the system's, not the program's.
snapshot()
{
    local places=("$game" "$work/home" "$work/runtime")
    find "${places[@]}" -path '*/.cache/fontconfig' -prune -o -printf '%p %y %s %T@\n' | sort
    find "${places[@]}" -path '*/.cache/fontconfig' -prune -o -type f -exec md5sum {} + 2>/dev/null | sort
}

# The failure box is up: it must be the only window, and Return must end the program with status 1
# and one line on standard error that names the item file and holds every given fragment.
expect_reported_failure()
{
    find_box
    for id in "${shown[@]}"; do
        is_box "$id" || [[ ${allow_game_window:-} == yes ]] ||
            fail "the game's window is shown although the start failed"
    done
    xdotool windowfocus --sync "$box" key Return
    ended
    [[ $status == 1 ]] || fail "exit status $status, not 1"
    local reports
    reports=$(failure_reports | wc -l)
    [[ $reports == 1 ]] || fail "$reports lines 'tessary: ...' on standard error, not one"
    local report
    report=$(failure_reports)
    [[ $report == *"$item_file"* ]] || fail "the report does not name $item_file: $report"
    for fragment in "$@"; do
        [[ $report == *"$fragment"* ]] || fail "the report does not say '$fragment': $report"
    done
}

# A failed start: no game window at all, only the box.
expect_start_failure()
{
    local before
    before=$(snapshot)
    launch
    expect_reported_failure "$@"
    [[ $(snapshot) == "$before" ]] || fail "the program wrote to disk"
}

# The start succeeds: exactly the game's window, which survives clicks and a reset.
start_playing()
{
    launch
    find_windows
    [[ ${#shown[@]} == 1 ]] || fail "more than one window: ${shown[*]}"
    window=${shown[0]}
    ! is_box "$window" || fail "a failure box instead of the game: $(failure_reports)"
    local size
    size=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
    [[ $size == 501x337 ]] || fail "the window is $size, not 501x337"
}

still_playing()
{
    if ! kill -0 "$pid" 2>/dev/null; then
        ended
        fail "the program ended while playing, status $status"
    fi
    find_windows
    for id in "${shown[@]}"; do
        ! is_box "$id" || fail "a failure box while playing: $(failure_reports)"
    done
    [[ -z $(failure_reports) ]] || fail "a failure was reported while playing"
}

expect_play()
{
    local before
    before=$(snapshot)
    start_playing
    click "$window" "${ITEM1_AT[@]}"
    click "$window" "${ITEM66_AT[@]}"
    click "$window" "${RESET_AT[@]}"
    still_playing
    [[ $(snapshot) == "$before" ]] || fail "the program wrote to disk"
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
}

# The game plays on the ordinary list; then data.txt is changed by change and the reset is clicked.
reset_on()
{
    names 1 66 >"$item_file"
    start_playing
    click "$window" "${ITEM1_AT[@]}"
    "$@"
    local before
    before=$(snapshot)
    click "$window" "${RESET_AT[@]}"
    echo "$before" >"$work/before-reset"
}

unchanged_since_reset() { [[ $(snapshot) == "$(cat "$work/before-reset")" ]] || fail "the program wrote to disk"; }

# --- the cases

case $case_name in
missing)
    expect_start_failure "the item file was not found"
    ;;
directory)
    mkdir "$item_file"
    expect_start_failure "could not be read" "Is a directory"
    ;;
unreadable)
    names 1 66 >"$item_file"
    chmod 000 "$item_file"
    if [[ $(id -u) == 0 ]]; then
        # Root reads any file, so the program runs as nobody for this case.
        chmod 755 "$work" "$game"
        chown -R nobody "$work/home" "$work/runtime"
        run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    expect_start_failure "could not be opened" "Permission denied"
    ;;
fifo)
    # No program writes to it: the game does not wait for one.
    mkfifo "$item_file"
    expect_start_failure "holds no names; it must hold 66 different names"
    ;;
empty)
    : >"$item_file"
    expect_start_failure "holds no names; it must hold 66 different names"
    ;;
names_1)
    names 1 1 >"$item_file"
    expect_start_failure "holds 1 name; it must hold 66 different names"
    ;;
names_65)
    names 1 65 >"$item_file"
    expect_start_failure "holds 65 names; it must hold 66 different names"
    ;;
names_66)
    names 1 66 >"$item_file"
    expect_play
    ;;
names_67)
    names 1 67 >"$item_file"
    expect_start_failure "too many names in the item file"
    ;;
names_100000)
    names 1 100000 >"$item_file"
    expect_start_failure "too many names in the item file"
    ;;
empty_name)
    { names 1 9; printf '""\r\n'; names 11 66; } >"$item_file"
    expect_start_failure "does not hold 66 different names: the name on line 10 is empty"
    ;;
name_twice)
    { names 1 65; printf 'Name7\r\n'; } >"$item_file"
    expect_start_failure '"Name7" appears twice, on lines 7 and 66'
    ;;
case_and_blanks)
    # Four different names: they all play.
    { printf 'Name1\r\nname1\r\n"Name1 "\r\n" Name1"\r\n'; names 5 66; } >"$item_file"
    expect_play
    ;;
name_too_long)
    { names 1 4; printf '%0256d\r\n' 5; names 6 66; } >"$item_file"
    expect_start_failure "holds a name longer than 255 characters, on line 5"
    ;;
wide_name)
    { names 1 4; printf 'A name far wider than the button that has to show it %0199d\r\n' 5; names 6 66; } >"$item_file"
    expect_play
    ;;
huge_line)
    head -c $((64 * 1024 * 1024)) /dev/zero | tr '\0' 'x' >"$item_file"
    expect_start_failure "holds a name longer than 255 characters, on line 1"
    ;;
huge_line_of_names)
    # 64 MiB of short names on one line: only the first block is read.
    (set +o pipefail && seq 1 8000000 | sed 's/^/Name/' | tr '\n' ',' | head -c $((64 * 1024 * 1024))) >"$item_file"
    expect_start_failure "too many names in the item file"
    ;;
nul_bytes)
    # Not a list: the record box would end its text at the NUL.
    { names 1 9; printf 'Na\0me10\r\n\0Name11\r\n'; names 12 66; } >"$item_file"
    expect_start_failure "is not a text file: it holds a NUL character on line 10"
    ;;
only_nul_bytes)
    head -c 200 /dev/zero >"$item_file"
    expect_start_failure "is not a text file: it holds a NUL character on line 1"
    ;;
invalid_utf8)
    # Not UTF-8, so read as the Windows code page: different names that all play.
    { names 1 9; printf 'Caf\xe9\r\nNa\xefve\r\n\x80\x81\x8d\x90\r\n'; names 13 66; } >"$item_file"
    expect_play
    ;;
byte_order_mark)
    { printf '\xef\xbb\xbf'; names 1 66; } >"$item_file"
    expect_play
    ;;
utf16_little_endian)
    # As Notepad saves "Unicode": UTF-16 after its byte-order mark, accented names and all.
    { printf '\xff\xfe'; { printf 'Caf\xc3\xa9\r\nNa\xc3\xafve\r\n'; names 3 66; } | iconv -f UTF-8 -t UTF-16LE; } >"$item_file"
    expect_play
    ;;
utf16_big_endian)
    { printf '\xfe\xff'; { printf 'Caf\xc3\xa9\r\n'; names 2 66; } | iconv -f UTF-8 -t UTF-16BE; } >"$item_file"
    expect_play
    ;;
lf_lines)
    names 1 66 | tr -d '\r' >"$item_file"
    expect_play
    ;;
cr_lines)
    names 1 66 | tr -d '\n' >"$item_file"
    expect_play
    ;;
crlf_lines)
    names 1 66 >"$item_file"
    expect_play
    ;;
unterminated_quote)
    # The quote runs to the end of the file and takes every later line into name 60.
    { names 1 59; printf '"Name60\r\n'; names 61 66; } >"$item_file"
    expect_start_failure "holds 60 names; it must hold 66 different names"
    ;;
quoted_comma)
    { names 1 9; printf '"Smith, John"\r\n"Doe, Jane"\r\n'; names 12 66; } >"$item_file"
    expect_play
    ;;
quoted_line_break)
    { names 1 9; printf '"Two\r\nLines"\r\n'; names 11 66; } >"$item_file"
    expect_play
    ;;
reset_grown)
    reset_on eval 'names 1 67 >"$item_file"'
    allow_game_window=yes expect_reported_failure "too many names in the item file"
    unchanged_since_reset
    ;;
reset_shrunk)
    # A reset reads the list as the start does: nothing of the earlier list fills the gap.
    reset_on eval 'names 101 110 >"$item_file"'
    allow_game_window=yes expect_reported_failure "holds 10 names; it must hold 66 different names"
    unchanged_since_reset
    ;;
reset_shrunk_unfit)
    reset_on eval '{ names 60 124; names 60 60; } >"$item_file"'
    allow_game_window=yes expect_reported_failure '"Name60" appears twice, on lines 1 and 66'
    unchanged_since_reset
    ;;
reset_deleted)
    reset_on rm "$item_file"
    allow_game_window=yes expect_reported_failure "the item file was not found"
    unchanged_since_reset
    ;;
own_list)
    # The player's list, elsewhere: data.txt beside the program is neither needed nor read, at the
    # start or at the reset.
    item_file="$work/my list.txt"
    names 101 166 >"$item_file"
    arguments=("$item_file")
    expect_play
    ;;
own_list_missing)
    names 1 66 >"$item_file"
    item_file="$work/no such list.txt"
    arguments=("$item_file")
    expect_start_failure "the item file was not found"
    ;;
own_folder_unknown)
    # Without /proc the program cannot tell where it lies, so where its data.txt is.
    if ldd "$program" | grep -q libasan; then
        echo "skipped [$case_name]: AddressSanitizer itself needs /proc to find the program's stack"
        exit 77
    fi
    if ! unshare --map-root-user --mount true 2>/dev/null; then
        echo "skipped [$case_name]: this machine gives no mount namespace to hide /proc in"
        exit 77
    fi
    names 1 66 >"$item_file"
    item_file=data.txt
    run_as=(unshare --map-root-user --mount sh -c 'mount -t tmpfs none /proc && exec "$0" "$@"')
    expect_start_failure "the program cannot find its own folder"
    # A list of the player's own still plays, silent, as the sound module lies in that folder.
    item_file="$work/my list.txt"
    names 101 166 >"$item_file"
    arguments=("$item_file")
    expect_play
    grep -qx 'tessary: warning: the program cannot find its own folder, .* so the game is silent' "$work/stderr" ||
        fail "no warning that the game is silent: $(cat "$work/stderr")"
    ;;
help | version | misuse)
    # Answered on the terminal, without a window: usage and version on standard output, a
    # misuse on standard error with status 2.
    case $case_name in
    help) arguments=(--help) expected_status=0 stream=stdout text="usage: tessary [LIST]" ;;
    version) arguments=(--version) expected_status=0 stream=stdout text="tessary 1.00" ;;
    misuse) arguments=(one two) expected_status=2 stream=stderr text="usage: tessary [LIST]" ;;
    esac
    launch
    ended
    [[ $status == "$expected_status" ]] || fail "exit status $status, not $expected_status"
    grep -qxF "$text" "$work/$stream" || fail "no line '$text' on $stream: $(cat "$work/$stream")"
    [[ -z $(xdotool search --name "^$TITLE\$" 2>/dev/null || true) ]] || fail "a window was shown"
    if [[ $case_name == misuse ]]; then
        # Each misuse is named for what it is.
        for misuse in "one two|a second list, two: the game plays one list at a time" \
                      "--help x|--help takes nothing else: x" "a.txt --version|--version takes nothing else: a.txt" \
                      "a.txt --bogus|unknown option --bogus"; do
            read -ra arguments <<<"${misuse%%|*}"
            launch
            ended
            [[ $status == 2 ]] || fail "exit status $status for '${arguments[*]}', not 2"
            [[ $(head -n 1 "$work/stderr") == "tessary: ${misuse#*|}" ]] ||
                fail "'${arguments[*]}' said: $(head -n 1 "$work/stderr")"
        done
    fi
    ;;
waves_missing | waves_empty | waves_truncated | waves_garbage)
    for wave in "${WAVES[@]}"; do
        case $case_name in
        waves_missing) rm "$game/$wave" ;;
        waves_empty) : >"$game/$wave" ;;
        waves_truncated) head -c 100 "$game/$wave" >"$work/part" && mv "$work/part" "$game/$wave" ;;
        waves_garbage) { printf 'RIFF\xff\xff\xff\x7fWAVEfmt '; head -c 8192 /dev/urandom; } >"$game/$wave" ;;
        esac
    done
    names 1 66 >"$item_file"
    expect_play
    ;;
no_audio_device)
    export PULSE_SERVER="unix:$work"  # a folder where a sound server's socket should be
    names 1 66 >"$item_file"
    expect_play
    ;;
*)
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac
echo "ok [$case_name]"
