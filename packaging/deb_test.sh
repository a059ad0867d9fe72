#!/usr/bin/env bash
# Builds the .deb from the build tree, unpacks it into a temporary root and checks that its files
# lie where the menu entry and the program look for them, that Debian's checker finds nothing to
# warn about, that its man pages read cleanly, and that it depends on what the program needs at
# run time and on nothing that only the build needs.
#   deb_test.sh CPACK CPackConfig.cmake
set -euo pipefail
cpack=$1
config=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"$cpack" -G DEB --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    exit 1
}
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || {
    echo "FAIL: expected one .deb, found: ${debs[*]}" >&2
    exit 1
}
deb=${debs[0]}
root=$work/root
dpkg-deb -x "$deb" "$root"

# Files by where they must be; the second column is the check they must pass.
while read -r path check; do
    [ -n "$path" ] || continue
    case $check in
    exec) [ -f "$root/$path" ] && [ -x "$root/$path" ] || fail "$path: missing or not executable" ;;
    file) [ -f "$root/$path" ] || fail "$path: missing" ;;
    gzip) gzip -t "$root/$path" 2>/dev/null || fail "$path: missing or not gzip" ;;
    utf8) iconv -f UTF-8 -t UTF-8 "$root/$path" >/dev/null 2>&1 || fail "$path: missing or not UTF-8" ;;
    esac
done <<'EOF'
usr/bin/portena                                       exec
usr/bin/portena-quote                                 exec
usr/share/applications/portena.desktop                file
usr/share/icons/hicolor/16x16/apps/portena.png        file
usr/share/icons/hicolor/32x32/apps/portena.png        file
usr/share/icons/hicolor/48x48/apps/portena.png        file
usr/share/icons/hicolor/256x256/apps/portena.png      file
usr/share/icons/hicolor/scalable/apps/portena.svg     file
usr/share/man/man1/portena.1.gz                       gzip
usr/share/man/man1/portena-quote.1.gz                 gzip
usr/share/man/ja/man1/portena-quote.1.gz              gzip
usr/share/locale/ja/LC_MESSAGES/portena-quote.mo      file
usr/share/doc/portena/readme.txt                      utf8
usr/share/bash-completion/completions/portena-quote   file
usr/share/zsh/vendor-completions/_portena-quote       file
usr/share/fish/vendor_completions.d/portena-quote.fish file
usr/share/doc/portena/copyright                       utf8
usr/share/doc/portena/changelog.gz                    gzip
EOF

# The web page, in builds that make it (the sanitizer builds do not).
if [ "${PORTENA_DEB_WEB_PAGE:-1}" = 1 ]; then
    iconv -f UTF-8 -t UTF-8 "$root/usr/share/portena/web/portena.html" >/dev/null 2>&1 ||
        fail "usr/share/portena/web/portena.html: missing or not UTF-8"
fi

# lintian: no error and no warning (its informational notes are printed, not failed on).
if ! lintian --fail-on error,warning --info "$deb" >"$work/lintian.log" 2>&1; then
    grep -v 'running with root privileges' "$work/lintian.log" >&2
    fail "lintian reports errors or warnings"
fi

# Every program has its man page, and each page renders without a warning from groff.
for program in "$root"/usr/bin/*; do
    name=$(basename "$program")
    page=$root/usr/share/man/man1/$name.1.gz
    if [ ! -f "$page" ]; then
        fail "$name has no man page"
        continue
    fi
    warnings=$(gzip -dc "$page" | groff -K utf8 -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$name.1: $warnings"
    title=$(tr '[:lower:]' '[:upper:]' <<<"$name")
    gzip -dc "$page" | grep -q "^\.TH $title 1 " || fail "$name.1 is not the page $name(1)"
done
japanese=$root/usr/share/man/ja/man1/portena-quote.1.gz
if [ -f "$japanese" ]; then
    warnings=$(gzip -dc "$japanese" | groff -K utf8 -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "ja/portena-quote.1: $warnings"
fi

# The installed portena-quote finds its Japanese catalogue in <its folder>/../share/locale.
japanese=$(env -u LANGUAGE LC_ALL=ja_JP.UTF-8 "$root/usr/bin/portena-quote" --help 2>&1)
english=$(env -u LANGUAGE LC_ALL=C "$root/usr/bin/portena-quote" --help 2>&1)
[ "$japanese" != "$english" ] || fail "the installed portena-quote answers in English under ja_JP.UTF-8"

# The copyright file is machine-readable and puts every file under the MIT (Expat) licence.
copyright=$root/usr/share/doc/portena/copyright
if [ -f "$copyright" ]; then
    format='Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'
    [ "$(head -n 1 "$copyright")" = "$format" ] || fail "copyright is not machine-readable"
    grep -qx 'Files: [*]' "$copyright" && grep -qx 'License: Expat' "$copyright" ||
        fail "copyright does not put every file under the MIT (Expat) licence"
fi

# The changelog names this version first.
version=$(dpkg-deb -f "$deb" Version)
changelog=$root/usr/share/doc/portena/changelog.gz
if [ -f "$changelog" ]; then
    gzip -dc "$changelog" | head -n 1 | grep -qF "portena ($version) " ||
        fail "the changelog does not start with portena ($version)"
fi

# Installed programs find the system's libraries without a search path of their own.
for program in usr/bin/portena usr/bin/portena-quote; do
    if [ -f "$root/$program" ] && readelf -d "$root/$program" | grep -q -E 'RPATH|RUNPATH'; then
        fail "$program carries a library search path"
    fi
done

# The program opens the readme.txt of <its folder>/../share/doc/portena when none lies beside it.
[ -f "$root/usr/bin/../share/doc/portena/readme.txt" ] || fail "readme.txt not where the program looks"

# The menu entry starts a program of the package and shows an icon of the package.
desktop=$root/usr/share/applications/portena.desktop
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" || fail "portena.desktop does not validate"
    exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ -x "$root/usr/bin/$exec_cmd" ] || fail "Exec=$exec_cmd is not in usr/bin"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    found=$(find "$root/usr/share/icons/hicolor" -path "*/apps/$icon.*" | wc -l)
    [ "$found" -gt 0 ] || fail "Icon=$icon is in no hicolor folder"
fi

# The software-centre metadata validates and names that menu entry.
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
if [ -f "${metainfo[0]}" ]; then
    appstreamcli validate --no-net "${metainfo[0]}" >/dev/null || fail "metainfo does not validate"
    launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "${metainfo[0]}")
    [ -f "$root/usr/share/applications/$launchable" ] || fail "metainfo names '$launchable', not in the package"
else
    fail "no metainfo in usr/share/metainfo"
fi

# Depends: the run-time packages, each one that Debian has, and no build-only package.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/:.*//; s/ //g' | sed '/^$/d')
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libcanberra0 libasound2 qt6-wayland \
    qt6-translations-l10n fonts-ipafont-gothic fonts-ipafont-mincho fonts-liberation; do
    grep -qx "$needed" <<<"$names" || fail "Depends lacks $needed"
done
# Qt's X11 plugin comes with libqt6gui6; qt6-qpa-plugins would bring only the VNC plugin.
if grep -qx qt6-qpa-plugins <<<"$names"; then
    fail "Depends names qt6-qpa-plugins, which nothing needs"
fi
for name in $names; do
    case $name in
    *-dev | g++* | gcc* | cmake | ninja-build | pkg-config | *-dbg) fail "Depends names build-only $name" ;;
    esac
    apt-cache show "$name" >/dev/null 2>&1 || dpkg-query -W "$name" >/dev/null 2>&1 ||
        fail "Depends names $name, which Debian does not have"
done

[ "$failures" -eq 0 ] || exit 1
echo "ok: $(basename "$deb")"
