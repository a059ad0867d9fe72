#!/usr/bin/env bash
# Runs a command as a client of its own weston, with no DISPLAY: a Wayland desktop without
# XWayland, whose frames Qt draws itself. weston shows its output on the X server that the caller
# provides (testsupport/with_xvfb.sh), since its headless backend has no input devices.
#   under_weston.sh COMMAND [ARG...]
set -euo pipefail
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=portena-test
XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --socket=$socket --idle-time=0 \
    --width=1024 --height=768 >"$runtime/weston.log" 2>&1 &
weston=$!
trap 'kill $weston 2>/dev/null; wait $weston 2>/dev/null; rm -rf "$runtime"' EXIT
for _ in $(seq 100); do
    [ -S "$runtime/$socket" ] && break
    kill -0 $weston 2>/dev/null || { cat "$runtime/weston.log" >&2; exit 1; }
    sleep 0.1
done
[ -S "$runtime/$socket" ] || { echo "under_weston: weston did not start" >&2; exit 1; }
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$@"
