# A virtual X server for a test script, to be sourced.
#
# Xvfb servers that pick their own display number (-displayfd) and start at the same moment can
# claim the same number between them; the loser then holds a display that no client reaches. So
# the tests start and stop their servers one at a time, under a lock shared by every test of the
# user, and hand a display on only once a client has been served on it. -noreset: otherwise the
# server resets when that client leaves, refusing whoever connects meanwhile.

_xvfb_lock="${TMPDIR:-/tmp}/tessary-xvfb-$(id -u).lock"

# start_xvfb FOLDER [XVFB OPTION...]
# Starts Xvfb in the background, with its log in FOLDER/xvfb.log; sets xvfb_pid and exports
# DISPLAY. Fails, printing the log, when the server does not serve a client within 10 s.
start_xvfb()
{
    local folder=$1
    shift
    local lock
    exec {lock}>>"$_xvfb_lock"
    flock "$lock"
    # The server must not inherit the lock, or it would hold it for as long as it runs. Its own
    # session: it may outlive the script that started it (a display shared by several tests).
    setsid Xvfb -displayfd 3 -nolisten tcp -noreset "$@" 3>"$folder/display.number" {lock}>&- </dev/null \
        >"$folder/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local i
    for ((i = 0; i < 100; i++)); do
        if grep -qx '[0-9][0-9]*' "$folder/display.number" &&
            DISPLAY=":$(cat "$folder/display.number")" xdpyinfo {lock}>&- >/dev/null 2>&1; then
            export DISPLAY=":$(cat "$folder/display.number")"
            exec {lock}>&-
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    exec {lock}>&-
    kill "$xvfb_pid" 2>/dev/null || true  # in a session of its own, nothing else would end it
    echo "Xvfb did not serve a display within 10 s:" >&2
    cat "$folder/xvfb.log" >&2
    return 1
}

# stop_xvfb PID: ends the server and waits until it is gone, so that the next one to start cannot
# meet its display half taken down.
stop_xvfb()
{
    local pid=$1 lock i
    exec {lock}>>"$_xvfb_lock"
    flock "$lock"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true  # a server this shell started; others are waited for below
    for ((i = 0; i < 100; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    exec {lock}>&-
}
