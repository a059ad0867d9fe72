#!/bin/sh
# The built portena-quote through its real command line and standard streams with about a
# megabyte of arguments (a single argument may hold 128 KiB at most, so several), a megabyte
# CSV line and bytes that are no UTF-8: each run ends in a result or in short messages, never a
# crash.
set -u
quote=$1
LC_ALL=C
export LC_ALL
unset LANGUAGE
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { printf 'FAIL %s: %s\n' "$1" "$2"; failures=$((failures + 1)); }

# check NAME EXPECTED_STATUS EXPECTED_MESSAGE_LINES: the run's status, the number of message
# lines and the longest of them (a message names a value cut short, whatever its size).
check() {
    status=$(cat "$work/status")
    [ "$status" = "$2" ] || fail "$1" "status $status, expected $2"
    lines=$(wc -l < "$work/err")
    [ "$lines" -eq "$3" ] || fail "$1" "$lines message lines, expected $3"
    longest=$(awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }' "$work/err")
    [ "$longest" -le 1000 ] || fail "$1" "a message line of $longest bytes"
}

chunk=$(head -c 100000 /dev/zero | tr '\0' x)
run() { "$quote" "$@" > "$work/out" 2> "$work/err"; echo $? > "$work/status"; }

# Ten arguments of 100 kB after the three that are priced: each named, each cut short, and a
# last line that points at --help.
run 東京 大阪 2 "$chunk" "$chunk" "$chunk" "$chunk" "$chunk" "$chunk" "$chunk" "$chunk" \
    "$chunk" "$chunk"
check ten-large-arguments 2 11

run "$chunk" "$chunk" "$chunk" "$chunk" "$chunk" "$chunk" "$chunk" "$chunk" "$chunk" "$chunk"
check large-values 2 11

run "$(printf '\377\376')" "$(printf '\033[2J大阪')" "$(printf '2\r\t')"
check ill-formed-and-control 2 4
if LC_ALL=C grep -q "$(printf '[\001-\010\013-\037\177]')" "$work/err"; then
    fail ill-formed-and-control "a control byte in a message"
fi

# A megabyte line that is priced, and one that is refused, through the pipe.
note=$(head -c 1048576 /dev/zero | tr '\0' n)
{ echo "note,origin,destination,weight"; echo "$note,東京,大阪,2"; echo "x,$note,大阪,2"; } |
    "$quote" --csv > "$work/out" 2> "$work/err"
echo $? > "$work/status"
check megabyte-csv-lines 2 1
[ "$(sed -n 2p "$work/out")" = "$note,東京,大阪,2,2,710," ] || fail megabyte-csv-lines "priced line"
[ "$(wc -l < "$work/out")" -eq 3 ] || fail megabyte-csv-lines "rows written"

[ "$failures" -eq 0 ]
