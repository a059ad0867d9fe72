#!/usr/bin/env bash
# Rows per second of `portena-quote --csv` on a generated file of shipments, timed beside
# `wc -l` on the same file in the same run, alternately, several times; prints the medians,
# rows per second, the ratio to wc -l and the tool's peak memory.
#   bench/csv_throughput.sh BUILD/cli/portena-quote [ROWS] [RUNS]
set -euo pipefail

binary=${1:?usage: csv_throughput.sh PATH/TO/portena-quote [ROWS] [RUNS]}
rows=${2:-1000000}
runs=${3:-7}
[ -x "$binary" ] || { echo "csv_throughput: $binary is not executable" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=$work/shipments.csv

# A mix of the accepted forms: short and full names, JIS codes, 市内, classes and kilograms,
# options and goods values, one extra column; every row can be priced.
awk -v rows="$rows" 'BEGIN {
    split("東京 大阪府 北海道 13 04 神奈川県 沖縄 福岡県 27 京都府 宮城 香川県", pref, " ")
    split("市内 東京都 大阪 01 47 新潟県 大分 愛知県 23 鹿児島 広島県 山梨", dest, " ")
    split("2kg迄| 4kg迄|1.5|30|12kg迄|7.25kg|20|0.3|25kg迄|18", weight, "|")
    split("||10000|35000|5万円迄|500000", cod, "|")
    print "id,origin,destination,weight,express,chilled,date,collect,cod"
    for (i = 0; i < rows; i++) {
        express = (i % 5 == 0); chilled = (i % 7 == 0); date = 0; collect = 0; value = ""
        if (!express && !chilled && i % 3 == 0) date = 1
        if (i % 4 == 1) collect = 1
        else if (i % 4 == 2) value = cod[1 + i % 6]
        printf "%d,%s,%s,%s,%d,%d,%d,%d,%s\n", i, pref[1 + i % 12], dest[1 + i % 11], \
            weight[1 + i % 10], express, chilled, date, collect, value
    }
}' > "$input"
bytes=$(stat -c %s "$input")

# Warm the page cache and check that every row is priced.
cat "$input" > /dev/null
if ! "$binary" --csv < "$input" > "$work/priced.csv" 2> "$work/errors.txt"; then
    echo "csv_throughput: portena-quote refused rows:" >&2
    head -n 3 "$work/errors.txt" >&2
    exit 1
fi

seconds() { # runs "$@" once and prints its wall time in seconds
    local start end
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    awk -v d=$((end - start)) 'BEGIN { printf "%.6f\n", d / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > "$work/tool"; : > "$work/wc"
for _ in $(seq "$runs"); do
    seconds sh -c 'wc -l < "$1" > /dev/null' sh "$input" >> "$work/wc"
    seconds sh -c '"$1" --csv < "$2" > /dev/null' sh "$binary" "$input" >> "$work/tool"
done
tool=$(median < "$work/tool")
wc=$(median < "$work/wc")

# Peak resident memory, where GNU time is installed.
peak="n/a"
if [ -x /usr/bin/time ]; then
    peak="$( { /usr/bin/time -f %M "$binary" --csv < "$input" > /dev/null; } 2>&1 ) KiB"
fi

awk -v rows="$rows" -v bytes="$bytes" -v runs="$runs" -v tool="$tool" -v wc="$wc" \
    -v peak="$peak" -v cpus="$(nproc)" 'BEGIN {
    printf "machine:         %d processors\n", cpus
    printf "rows:            %d (%d bytes)\n", rows, bytes
    printf "runs:            %d, alternately\n", runs
    printf "portena-quote:   median %.4f s, %.0f rows/s\n", tool, rows / tool
    printf "wc -l:           median %.4f s, %.0f rows/s\n", wc, rows / wc
    printf "ratio:           %.2f (goal: 3 or less)\n", tool / wc
    printf "peak memory:     %s (portena-quote --csv)\n", peak
}'
