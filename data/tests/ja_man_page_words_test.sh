#!/bin/sh
# The Japanese man page's synopsis keeps each name whole (文字コード, 品代) at every width a
# terminal may have, from 60 columns up: groff would break Japanese between any two characters.
#   ja_man_page_words_test.sh GROFF PAGE
set -u
groff=$1
page=$2
failures=0
width=60
while [ "$width" -le 120 ]; do
    broken=$(LC_ALL=C.UTF-8 "$groff" -K utf8 -man -Tutf8 -P-cbou -rLL="${width}n" "$page" 2>/dev/null |
        sed -n '/^書式/,/^説明/p' | sed '1d;$d' |
        grep -o '[^ -~]*' | grep -v -x -e '' -e '品代' -e '発送元' -e 'お届先' -e '重さ' \
            -e '文字コード' -e 'ファイル' -e 'オプション')
    if [ -n "$broken" ]; then
        printf 'FAIL at %s columns: %s\n' "$width" "$(echo "$broken" | tr '\n' ' ')"
        failures=$((failures + 1))
    fi
    width=$((width + 1))
done
[ "$failures" -eq 0 ]
