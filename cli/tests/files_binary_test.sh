#!/bin/sh
# Runs the built portena-quote --csv on files as spreadsheets write them (cli/tests/files), and
# under the faults of a filter's life: a full disk, a closed pipe with SIGPIPE ignored, runs
# appending to one file, a record too long to keep.
#   files_binary_test.sh PORTENA_QUOTE FILES_FOLDER
set -u
quote=$1
files=$2
# The English messages, whatever the locale of the one who runs the tests.
LC_ALL=C
export LC_ALL
unset LANGUAGE
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    printf 'FAIL %s\n' "$*"
    failures=$((failures + 1))
}

# expect NAME STATUS EXPECTED_FILE MESSAGE_LINES -- ARGS...: stdout equals the file byte for byte
expect() {
    name=$1 status=$2 expected=$3 lines=$4
    shift 5
    "$quote" "$@" > "$work/out" 2> "$work/err"
    got=$?
    [ "$got" -eq "$status" ] || fail "$name: status $got, expected $status"
    cmp -s "$work/out" "$expected" || fail "$name: output differs from $expected"
    count=$(wc -l < "$work/err")
    [ "$count" -eq "$lines" ] || fail "$name: $count message lines, expected $lines: $(head -c 300 "$work/err")"
}

# Each kind of file comes back in its own encoding and separator, priced; the one refused row
# is named once.
expect cp932 2 "$files/shops-cp932.priced.csv" 1 -- --csv "$files/shops-cp932.csv"
expect utf16-tabs 2 "$files/shops-utf16.priced.txt" 1 -- --csv "$files/shops-utf16.txt"
expect ragged 2 "$files/ragged.priced.csv" 3 -- --csv "$files/ragged.csv"
expect stdin-dash 2 "$files/ragged.priced.csv" 3 -- --csv - < "$files/ragged.csv"
expect stdin-none 2 "$files/ragged.priced.csv" 3 -- --csv < "$files/ragged.csv"
# A priced file priced again has its added columns replaced, not added again.
expect rerun 2 "$files/shops-cp932.priced.csv" 1 -- --csv "$files/shops-cp932.priced.csv"
expect rerun-utf16 2 "$files/shops-utf16.priced.txt" 1 -- --csv "$files/shops-utf16.priced.txt"

# The output in another encoding, with a byte-order mark on request.
{ printf '\357\273\277'; iconv -f CP932 -t UTF-8 "$files/shops-cp932.priced.csv"; } > "$work/utf8-bom"
expect output-encoding 2 "$work/utf8-bom" 1 -- --csv --output-encoding utf-8 --bom "$files/shops-cp932.csv"

# A sheet with Japanese captions gets its error cells in Japanese under any locale, also none;
# the messages on standard error stay in the locale's language.
printf '発送元,お届先,重さ\n東京,大阪,x\n' > "$work/japanese.csv"
for locale in C.UTF-8 none; do
    if [ "$locale" = none ]; then
        env -u LC_ALL -u LANG -u LANGUAGE "$quote" --csv "$work/japanese.csv" > "$work/out" 2> "$work/err"
    else
        LC_ALL=$locale "$quote" --csv "$work/japanese.csv" > "$work/out" 2> "$work/err"
    fi
    grep -q '^東京,大阪,x,,,"重さ: ""x"" は重さとして読めません' "$work/out" ||
        fail "japanese cells under $locale: $(cat "$work/out")"
    grep -q '^portena-quote: row 2: 重さ: unknown weight "x"' "$work/err" ||
        fail "english messages under $locale: $(cat "$work/err")"
done

# An encoding named wrongly: one message that names it, not one a row.
: > "$work/empty"
expect wrong-encoding 1 "$work/empty" 1 -- --csv --encoding utf-8 "$files/shops-cp932.csv"
grep -q 'line 1: not UTF-8 "\\x94\\xAD\\x91\\x97"' "$work/err" || fail "wrong-encoding: $(cat "$work/err")"

# Text the output's encoding cannot hold stops the run at its row, the rows before written.
printf 'origin,destination,weight,note\n東京,大阪,2,ok\n東京,大阪,2,Tōkyō\n東京,大阪,2,ok\n' > "$work/macron.csv"
printf 'origin,destination,weight,note,zone,total,error\n東京,大阪,2,ok,2,710,\n' |
    iconv -f UTF-8 -t CP932 > "$work/macron-expected"
expect unencodable 1 "$work/macron-expected" 1 -- --csv --output-encoding cp932 "$work/macron.csv"
grep -q 'row 3: "ō" (U+014D) cannot be written in CP932' "$work/err" || fail "unencodable: $(cat "$work/err")"

expect missing-file 1 "$work/empty" 1 -- --csv "$work/no-such-file.csv"

# A full disk: status 1 at the first failed write, not at the end of the input.
if [ -w /dev/full ]; then
    { echo origin,destination,weight; yes 東京,大阪,2 | head -n 200000; } > "$work/many.csv"
    "$quote" --csv "$work/many.csv" > /dev/full 2> "$work/err"
    got=$?
    [ "$got" -eq 1 ] || fail "dev-full: status $got"
    [ "$(cat "$work/err")" = "portena-quote: cannot write the output" ] || fail "dev-full: $(cat "$work/err")"
    printf 'origin,destination,weight\n東京,大阪,2\n' > "$work/one.csv"
    "$quote" --csv "$work/one.csv" > /dev/full 2> "$work/err"
    got=$?
    [ "$got" -eq 1 ] || fail "dev-full-one-row: status $got"
    [ "$(cat "$work/err")" = "portena-quote: cannot write the output" ] || fail "dev-full-one-row: $(cat "$work/err")"
fi

# An endless input into a pipe that closes, with SIGPIPE ignored as some callers leave it: the
# program ends at the first failed write instead of reading for ever.
(
    trap '' PIPE
    { echo origin,destination,weight; yes 東京,大阪,2 2> /dev/null; } |
        { "$quote" --csv 2> "$work/pipe-err"; echo $? > "$work/pipe-status"; } | head -n 1 > /dev/null
) &
pipeline=$!
waited=0
while kill -0 "$pipeline" 2> /dev/null && [ "$waited" -lt 100 ]; do
    sleep 0.1
    waited=$((waited + 1))
done
if kill -0 "$pipeline" 2> /dev/null; then
    fail "sigpipe-ignored: still running after 10 s"
    pkill -P "$pipeline" 2> /dev/null
    kill "$pipeline" 2> /dev/null
else
    [ "$(cat "$work/pipe-status")" = 1 ] || fail "sigpipe-ignored: status $(cat "$work/pipe-status")"
fi

# Four runs appending to one file write whole lines: no line of one inside a line of another.
{ echo note,origin,destination,weight; yes '"a note, long enough to cross the output'"'"'s blocks",東京,大阪,2' |
    head -n 30000; } > "$work/notes.csv"
for _ in 1 2 3 4; do
    "$quote" --csv "$work/notes.csv" >> "$work/appended.csv" &
done
wait
torn=$(grep -c -v -e '^"a note, long enough to cross the output'"'"'s blocks",東京,大阪,2,2,710,$' \
    -e '^note,origin,destination,weight,zone,total,error$' "$work/appended.csv")
[ "$torn" -eq 0 ] || fail "appending: $torn torn lines"
[ "$(wc -l < "$work/appended.csv")" -eq 120004 ] || fail "appending: $(wc -l < "$work/appended.csv") lines"

# A record too long to keep is refused as a row, and the rows after it are priced; within a
# small address space the program neither aborts nor loses the rows before. (A build with the
# address sanitizer cannot start in a small address space at all.)
if grep -aq __asan_init "$quote"; then
    echo "address-space checks skipped: $quote has the address sanitizer"
    [ "$failures" -eq 0 ]
    exit
fi
{
    echo origin,destination,weight,note
    echo 東京,大阪,2,before
    printf '東京,大阪,2,'; head -c 41943040 /dev/zero | tr '\0' x; echo
    echo 東京,大阪,2,after
} > "$work/long.csv"
( ulimit -v 100000; "$quote" --csv "$work/long.csv" > "$work/out" 2> "$work/err" )
got=$?
[ "$got" -eq 2 ] || fail "long-record: status $got: $(head -c 300 "$work/err")"
grep -q 'row 3: the record is over 8 MiB long' "$work/err" || fail "long-record: $(head -c 300 "$work/err")"
[ "$(sed -n 2p "$work/out")" = "東京,大阪,2,before,2,710," ] || fail "long-record: row before lost"
[ "$(sed -n 4p "$work/out")" = "東京,大阪,2,after,2,710," ] || fail "long-record: row after lost"

# Out of memory within a record that is kept: a message, status 1, every row before it written.
{
    echo origin,destination,weight,note
    echo 東京,大阪,2,before
    printf '東京,大阪,2,'; head -c 8000000 /dev/zero | tr '\0' x; echo
    echo 東京,大阪,2,after
} > "$work/large.csv"
( ulimit -v 25000; "$quote" --csv "$work/large.csv" > "$work/out" 2> "$work/err" )
got=$?
[ "$got" -eq 1 ] || fail "out-of-memory: status $got: $(head -c 300 "$work/err")"
[ "$(cat "$work/err")" = "portena-quote: row 3: out of memory" ] || fail "out-of-memory: $(head -c 300 "$work/err")"
[ "$(sed -n 2p "$work/out")" = "東京,大阪,2,before,2,710," ] || fail "out-of-memory: row before lost"

[ "$failures" -eq 0 ]
