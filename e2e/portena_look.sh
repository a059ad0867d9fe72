#!/usr/bin/env bash
# The main window looks the same whatever Qt style the desktop asks for: the built program is
# started on the X server of its environment (CTest runs it under testsupport/with_xvfb.sh) once
# as it is, once under each style that QT_STYLE_OVERRIDE can name, and the window's pixels must
# match; under a platform theme (gtk3), which brings the desktop's palette, its size must match,
# and a dark GTK theme must give a dark window (the palette taken, so that its texts stay
# readable).
#   portena_look.sh PORTENA OUTPUT-FOLDER
set -euo pipefail
portena=$(realpath "$1")
out=$2
mkdir -p "$out"
rm -f "$out"/look-*.png

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The pointer away from where the window comes up, so that no control is hovered.
xdotool mousemove 1279 1023

# Starts the program with the given environment settings and grabs its main window into $out.
grab() {
    local name=$1
    shift
    local folder=$work/$name
    mkdir -p "$folder/home"
    (cd "$folder" && exec env HOME="$folder/home" XDG_CONFIG_HOME="$folder/home/.config" \
        QT_QPA_PLATFORM=xcb "$@" "$portena" >"$folder/stderr" 2>&1) &
    local pid=$!
    local window
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name '^ポルテナVer') || {
        kill "$pid" 2>/dev/null || true
        fail "$name: the main window did not show"
        return
    }
    window=${window%%$'\n'*}
    sleep 1 # every control painted
    import -window "$window" "$out/look-$name.png"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

grab as-it-is
for style in Windows Adwaita; do
    grab "style-$style" QT_STYLE_OVERRIDE=$style
done
grab theme-gtk3 QT_QPA_PLATFORMTHEME=gtk3
grab theme-gtk3-dark QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark

reference=$out/look-as-it-is.png
[ -f "$reference" ] || {
    echo "FAIL: no picture of the window as it is" >&2
    exit 1
}
size() { identify -format '%wx%h' "$1"; }
for picture in "$out"/look-style-*.png; do
    differing=$(compare -metric AE "$reference" "$picture" null: 2>&1 || true)
    if [ "$differing" = 0 ]; then
        echo "ok: $(basename "$picture" .png): the same pixels"
    else
        fail "$(basename "$picture" .png): $differing pixels differ from the window as it is"
    fi
done
for picture in "$out"/look-theme-*.png; do
    if [ "$(size "$picture")" = "$(size "$reference")" ]; then
        echo "ok: $(basename "$picture" .png): the same size, $(size "$picture")"
    else
        fail "$(basename "$picture" .png): $(size "$picture"), not $(size "$reference")"
    fi
done
# Mean brightness, 0 black to 1 white.
brightness() { convert "$1" -colorspace Gray -format '%[fx:mean]' info:; }
dark=$out/look-theme-gtk3-dark.png
if [ -f "$dark" ]; then
    if awk -v light="$(brightness "$reference")" -v dark="$(brightness "$dark")" \
        'BEGIN { exit !(light > 0.6 && dark < 0.4) }'; then
        echo "ok: a dark GTK theme gives a dark window"
    else
        fail "the dark GTK theme's window has brightness $(brightness "$dark"), the window as it is $(brightness "$reference")"
    fi
fi
[ "$failures" -eq 0 ]
