#!/usr/bin/env bash
# Runs a command as a client of an Xvfb of its own, and stops the server afterwards:
#   with_xvfb.sh [-s "SERVER ARGS"] COMMAND [ARG...]
# SERVER ARGS go to Xvfb as they are (default "-screen 0 1280x1024x24"). The command's exit status
# is this script's.
#
# The server picks a free display number itself (-displayfd) and writes it once it accepts
# connections, so runs side by side never pick the same number and nothing waits by the clock.
# xvfb-run -a instead guesses a number from the lock files in /tmp and, when other servers take
# its guesses first ten times over, runs the command anyway on a display that is not its own:
# the client then fails with "unable to open display".
set -euo pipefail

server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = -s ]; then
    [ $# -ge 2 ] || { echo "with_xvfb: -s needs the server's arguments" >&2; exit 2; }
    server_args=$2
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: with_xvfb.sh [-s \"SERVER ARGS\"] COMMAND [ARG...]" >&2; exit 2; }
for tool in Xvfb xauth mcookie; do
    command -v "$tool" >/dev/null || { echo "with_xvfb: $tool not found" >&2; exit 3; }
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/with_xvfb.XXXXXX")
server=
client=
# shellcheck disable=SC2317 # run by the traps below
stop() {
    [ -z "$client" ] || kill "$client" 2>/dev/null || true
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The server takes every cookie in its authority file whatever display the entry names, so the
# cookie can be in place before the number is known; the client's entry follows once it is.
auth=$dir/Xauthority
cookie=$(mcookie)
touch "$auth"
XAUTHORITY=$auth xauth -q add :0 . "$cookie"

mkfifo -m 600 "$dir/display"
# Word splitting of server_args is wanted: it holds several of the server's arguments.
# shellcheck disable=SC2086
Xvfb -displayfd 3 -nolisten tcp -auth "$auth" $server_args 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
server=$!
# Xvfb writes the number when it is ready; if it dies first, the pipe closes and the read is empty.
display=
read -r -t 60 display <"$dir/display" || true
if ! [[ $display =~ ^[0-9]+$ ]] || ! kill -0 "$server" 2>/dev/null; then
    echo "with_xvfb: Xvfb did not start:" >&2
    tail -n 20 "$dir/xvfb.log" >&2
    exit 1
fi
XAUTHORITY=$auth xauth -q add ":$display" . "$cookie"

# In the background with wait, so that a TERM from the caller stops the server at once; the
# command keeps this script's standard input.
status=0
DISPLAY=:$display XAUTHORITY=$auth "$@" <&0 &
client=$!
wait "$client" || status=$?
client=
exit "$status"
