#!/usr/bin/env bash
# with_xvfb.sh as the window tests rely on it: the command runs on a server of its own that only
# its cookie opens, with the screen asked for and its standard input and exit status; many runs
# at once each get a display of their own; the server and its files are gone afterwards, also
# when the caller stops the run; a server that cannot start is an error, not a run without one.
#   with_xvfb_test.sh WITH_XVFB
set -uo pipefail
wrapper=$(realpath "$1")
work=$(mktemp -d)
# Servers that a faulty wrapper leaves behind are stopped here, so that a failing run leaks none.
leftovers() {
    for pid in $(cat "$work"/* 2>/dev/null | grep -x '[0-9][0-9]*'); do
        running "$pid" && grep -qa Xvfb "/proc/$pid/cmdline" 2>/dev/null && kill "$pid"
    done
    rm -rf "$work"
}
trap leftovers EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

running() {
    [ -n "$1" ] && [ -e "/proc/$1" ] && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null
}

# A command that writes what it saw into the file named: display, authority file, screen size,
# whether the server lets in clients without the cookie, and the server's process id (the
# wrapper's Xvfb child; the command is the wrapper's child too).
cat >"$work/record.sh" <<'EOF'
#!/usr/bin/env bash
out=$1
{
    echo "$DISPLAY"
    echo "$XAUTHORITY"
    xdpyinfo | awk '/dimensions:/ {print $2}'
    XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1 && echo "open without cookie" || echo "closed"
    pgrep -P "$PPID" -x Xvfb
} >"$out"
EOF
chmod +x "$work/record.sh"

# The run itself: screen size from -s (and the default without it), cookie, exit status.
while read -r name args size; do
    if [ "$args" = - ]; then
        "$wrapper" "$work/record.sh" "$work/$name"
    else
        "$wrapper" -s "-screen 0 ${args}x24" "$work/record.sh" "$work/$name"
    fi
    status=$?
    [ $status -eq 0 ] || fail "$name: exit status $status"
    mapfile -t seen <"$work/$name"
    [[ ${seen[0]:-} =~ ^:[0-9]+$ ]] || fail "$name: DISPLAY was '${seen[0]:-}'"
    [ "${seen[2]:-}" = "$size" ] || fail "$name: screen ${seen[2]:-none}, expected $size"
    [ "${seen[3]:-}" = closed ] || fail "$name: the server opens to clients without the cookie"
    [ ! -e "${seen[1]:-/nonexistent}" ] || fail "$name: authority file ${seen[1]} left behind"
    [[ ${seen[4]:-} =~ ^[0-9]+$ ]] || fail "$name: no server process found for ${seen[0]:-}"
    running "${seen[4]:-}" && fail "$name: server still running after the command"
done <<'EOF'
default - 1280x1024
small 640x480 640x480
large 1280x1024 1280x1024
EOF

# Exit status and standard input reach the caller and the command unchanged.
for code in 0 1 7 125; do
    "$wrapper" sh -c 'pgrep -P "$PPID" -x Xvfb >"$1"; exit "$2"' sh "$work/exit.$code" $code
    status=$?
    [ $status -eq $code ] || fail "exit $code came back as $status"
done
typed=$(echo typed | "$wrapper" sh -c 'pgrep -P "$PPID" -x Xvfb >"$1"; cat' sh "$work/stdin")
[ "$typed" = typed ] || fail "standard input did not reach the command"

# Many runs started at once: every one gets a server, no two the same display.
for i in $(seq 16); do
    "$wrapper" "$work/record.sh" "$work/many.$i" &
done
wait
displays=$(for i in $(seq 16); do head -n 1 "$work/many.$i" 2>/dev/null || echo missing; done)
listed=${displays//$'\n'/ }
[ "$(grep -c '^:[0-9]*$' <<<"$displays")" -eq 16 ] || fail "runs at once without a server: $listed"
[ "$(sort -u <<<"$displays" | wc -l)" -eq 16 ] || fail "runs at once shared displays: $listed"

# Stopped by the caller (as a test timeout does): the command and the server end with it.
"$wrapper" sh -c 'pgrep -P "$PPID" -x Xvfb >"$1"; exec sleep 60' sh "$work/stopped" &
run=$!
for _ in $(seq 100); do
    [ -s "$work/stopped" ] && break
    sleep 0.1
done
kill -TERM $run
wait $run
status=$?
[ $status -ne 0 ] || fail "a stopped run reported success"
server=$(cat "$work/stopped" 2>/dev/null)
[ -n "$server" ] || fail "the stopped run's command never ran"
running "$server" && fail "the server of a stopped run still runs after the run ended"

# A server that cannot start: an error naming Xvfb, and the command is not run without it.
"$wrapper" -s "-no-such-option" touch "$work/ran" 2>"$work/error"
status=$?
[ $status -ne 0 ] || fail "a server that did not start reported success"
[ ! -e "$work/ran" ] || fail "the command ran although the server did not start"
grep -q "Xvfb did not start" "$work/error" || fail "no message for a server that did not start"

# Wrong use of the wrapper itself.
for args in "" "-s"; do
    # shellcheck disable=SC2086
    "$wrapper" $args 2>/dev/null
    [ $? -eq 2 ] || fail "'with_xvfb.sh $args' did not stop with a usage error"
done

[ $failures -eq 0 ]
