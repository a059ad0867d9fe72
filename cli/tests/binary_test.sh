#!/bin/sh
# Runs the built portena-quote through its standard streams: its output, messages and exit
# status, as scripts see them.
set -u
quote=$1
# The English messages, whatever the locale of the one who runs the tests.
LC_ALL=C
export LC_ALL
unset LANGUAGE
failures=0

check() { # check NAME EXPECTED_STATUS EXPECTED_OUTPUT ACTUAL_STATUS ACTUAL_OUTPUT
    if [ "$2" != "$4" ] || [ "$3" != "$5" ]; then
        printf 'FAIL %s\n  expected status %s, output:\n%s\n  got status %s, output:\n%s\n' \
            "$1" "$2" "$3" "$4" "$5"
        failures=$((failures + 1))
    fi
}

out=$("$quote" 東京 大阪 2kg迄 2>&1); check one-quote 0 "$(printf '710\t第2地帯')" $? "$out"

out=$("$quote" 東京県 大阪 2 2>&1)
check bad-origin 2 "$(printf '%s\n' 'portena-quote: ORIGIN: unknown prefecture "東京県" (did you mean 東京?)' "Try 'portena-quote --help'.")" $? "$out"

out=$(printf '\357\273\277origin,destination,weight\r\n東京,大阪,2\r\nx,大阪,2\r\n13,市内,30\r\n' |
      "$quote" --csv 2>/dev/null)
check csv-batch 2 "$(printf '\357\273\277origin,destination,weight,zone,total,error\r\n東京,大阪,2,2,710,\r\nx,大阪,2,,,"origin: unknown prefecture ""x"" (expected a prefecture such as 東京 or 東京都, a code such as 13 or JP-13, a postal code such as 105-0011, or an address that starts with its prefecture)"\r\n13,市内,30,5,1470,\r')" $? "$out"

out=$("$quote" --csv 2>&1 < /); check unreadable-input 1 'portena-quote: cannot read the input' $? "$out"

out=$("$quote" --help); status=$?
case $out in "Usage: portena-quote"*) ;; *) status=wrong-text ;; esac
check help 0 "" "$status" ""

# The usage fits a terminal of 80 columns in English and Japanese, where a kanji or a full-width
# character takes two, and no line of it begins with what Japanese never begins a line with.
for language in C ja_JP.UTF-8; do
    problems=$(LC_ALL=$language "$quote" --help | python3 -c '
import sys, unicodedata
for number, line in enumerate(sys.stdin.buffer.read().decode().split("\n"), 1):
    columns = sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line.expandtabs())
    if columns > 80 or line.lstrip()[:1] in tuple("、。）」ー"):
        print(number, columns, line)
')
    check "help-fits-80-columns-$language" 0 "" $? "$problems"
done
LC_ALL=ja_JP.UTF-8 "$quote" --help | grep -q '^使い方: portena-quote' || {
    echo "FAIL help-in-japanese: no Japanese usage"
    failures=$((failures + 1))
}

[ "$failures" -eq 0 ]
