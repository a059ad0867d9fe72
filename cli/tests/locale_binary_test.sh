#!/bin/sh
# The built portena-quote under the locales of its users: Japanese messages when the environment
# asks for Japanese, English under C and other locales, the same totals and CSV cells under
# both, and the catalogue found beside the program and where a package installs it.
#   locale_binary_test.sh PORTENA-QUOTE CATALOGUE.mo
set -u
quote=$1
catalogue=$2
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { printf 'FAIL %s\n' "$*"; failures=$((failures + 1)); }

if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    echo "the locale ja_JP.UTF-8 is missing: run script/bootstrap"
    exit 1
fi

# run ENVIRONMENT... -- ARGS...: the program in an environment of those variables alone.
run() {
    vars=""
    while [ "$1" != "--" ]; do vars="$vars $1"; shift; done
    shift
    # shellcheck disable=SC2086
    env -i PATH="$PATH" $vars "$program" "$@"
}

japanese_hint="詳しくは「portena-quote --help」を実行してください。"
english_hint="Try 'portena-quote --help'."
program=$quote

# Which language the refusal of an argument comes in, by its last line.
while read -r language vars; do
    [ -n "$language" ] || continue
    # shellcheck disable=SC2086
    hint=$(run $vars -- 東京県 大阪 2 2>&1 >/dev/null | tail -n 1)
    case $language in
    ja) [ "$hint" = "$japanese_hint" ] || fail "$vars: got '$hint', not Japanese" ;;
    en) [ "$hint" = "$english_hint" ] || fail "$vars: got '$hint', not English" ;;
    esac
done <<'ROWS'
ja LANG=ja_JP.UTF-8
ja LC_ALL=ja_JP.UTF-8
ja LANG=C LC_MESSAGES=ja_JP.UTF-8
ja LANG=C.UTF-8 LANGUAGE=ja:en
ja LANGUAGE=ja
ja LC_ALL=ja_JP.utf8
en
en LANG=C
en LC_ALL=C
en LC_ALL=C.UTF-8
en LC_ALL=C LANGUAGE=ja
en LANG=ja_JP.UTF-8 LC_MESSAGES=C
en LANG=ja_JP.UTF-8 LC_ALL=POSIX
ROWS

# The whole refusal in Japanese: the field, the value, the name meant, and the pointer at --help.
got=$(run LANG=ja_JP.UTF-8 -- 東京県 大阪 2 2>&1)
want=$(printf '%s\n' 'portena-quote: 発送元: "東京県" という都道府県はありません（東京のことですか？）' \
    "$japanese_hint")
[ "$got" = "$want" ] || fail "the Japanese refusal: $got"

# The C library's text for a failed open comes in the same language and in UTF-8, never as
# question marks for what the C locale's ASCII cannot hold.
got=$(run LANG=ja_JP.UTF-8 -- --csv "$work/no-such-file.csv" 2>&1)
case $got in
*"を開けません: "*"?"*) fail "a failed open under ja_JP.UTF-8: $got" ;;
*"を開けません: "*) ;;
*) fail "a failed open under ja_JP.UTF-8: $got" ;;
esac

# What a script reads from the output is the same in every language.
csv='origin,destination,weight,cod
東京,大阪,1.5,
北海道,沖縄,30,35000
13,市内,30,
x,大阪,2,
'
for args in "東京 大阪 1.5" "--json --express 北海道 沖縄 30" "--table 東京 --cod 5万円迄" \
    "--map 東京 --weight 2"; do
    # shellcheck disable=SC2086
    english=$(run LC_ALL=C -- $args 2>&1; echo "status $?")
    # shellcheck disable=SC2086
    japanese=$(run LANG=ja_JP.UTF-8 -- $args 2>&1; echo "status $?")
    [ "$english" = "$japanese" ] || fail "'$args' prints differently under ja_JP.UTF-8"
done
printf '%s' "$csv" | run LC_ALL=C -- --csv >"$work/en.csv" 2>/dev/null
printf '%s' "$csv" | run LANG=ja_JP.UTF-8 -- --csv >"$work/ja.csv" 2>/dev/null
head -n 4 "$work/en.csv" >"$work/en-priced.csv"
head -n 4 "$work/ja.csv" >"$work/ja-priced.csv"
cmp -s "$work/en-priced.csv" "$work/ja-priced.csv" || fail "the priced CSV rows differ under ja_JP.UTF-8"
[ "$(sed -n 5p "$work/ja.csv")" = 'x,大阪,2,,,,"origin: ""x"" という都道府県はありません（東京・東京都のような都道府県名、13・JP-13 のようなコード、105-0011 のような郵便番号、または都道府県名で始まる住所を指定してください）"' ] ||
    fail "the CSV error column in Japanese: $(sed -n 5p "$work/ja.csv")"

case $(run LANG=ja_JP.UTF-8 -- --help | head -n 1) in
"使い方: portena-quote "*) ;;
*) fail "--help is not Japanese under ja_JP.UTF-8" ;;
esac
case $(run LC_ALL=C -- --help | head -n 1) in
"Usage: portena-quote "*) ;;
*) fail "--help is not English under C" ;;
esac

# Installed: the catalogue in <prefix>/share/locale beside <prefix>/bin. Alone, without any
# catalogue, the program answers in English, in the same way otherwise.
mkdir -p "$work/usr/bin" "$work/usr/share/locale/ja/LC_MESSAGES" "$work/alone"
cp "$quote" "$work/usr/bin/portena-quote"
cp "$catalogue" "$work/usr/share/locale/ja/LC_MESSAGES/portena-quote.mo"
cp "$quote" "$work/alone/portena-quote"
program=$work/usr/bin/portena-quote
hint=$(run LANG=ja_JP.UTF-8 -- 東京県 大阪 2 2>&1 | tail -n 1)
[ "$hint" = "$japanese_hint" ] || fail "installed: got '$hint', not Japanese"
program=$work/alone/portena-quote
hint=$(run LANG=ja_JP.UTF-8 -- 東京県 大阪 2 2>&1 | tail -n 1)
[ "$hint" = "$english_hint" ] || fail "without a catalogue: got '$hint', not English"
[ "$(run LANG=ja_JP.UTF-8 -- 東京 大阪 2)" = "$(printf '710\t第2地帯')" ] ||
    fail "without a catalogue: no quote"

[ "$failures" -eq 0 ]
