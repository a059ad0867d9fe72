#!/usr/bin/env bash
# Rows per second of `portena-quote --csv` on a generated file of shipments, timed beside
# `wc -l` on the same file in the same run, alternately, several times; prints the medians,
# rows per second, the ratio to wc -l and the tool's peak memory. Then the same count of
# simpler rows, priced on one processor by the tool and by bench/csv_awk.awk under mawk, which
# must give the same rows: the medians and how many times as fast the tool is. Last, the same
# rows in CP932 against UTF-8.
#   bench/csv_throughput.sh BUILD/cli/portena-quote [ROWS] [RUNS]
#
# What this benchmark keeps: the hand-written UTF-8 check of the input (PassUtf8 in
# cli/InputDecoder.cpp, a loop over ASCII and three-byte kana and kanji before the full table of
# text/Utf8) takes 26 % off the time of a UTF-8 file against the table alone, over medians of 15
# runs of 1 M rows. The line count in blocks, a short field's one-piece append and a sparse
# prefecture map measured as noise and are gone.
#
# On 15 cores, 1 M rows, medians of 7 runs: the shipments in 0.61 s at a peak of 4.1 MiB; the
# rows against awk in 0.39 s, 3.40 times as fast as mawk's 1.34 s (the goal is 6); CP932 at 1.19
# times the time of UTF-8. About half of the 0.39 s is reading and writing the records: a build
# that answers every row alike takes 0.19 s.
set -euo pipefail

binary=${1:?usage: csv_throughput.sh PATH/TO/portena-quote [ROWS] [RUNS]}
rows=${2:-1000000}
runs=${3:-7}
[ -x "$binary" ] || { echo "csv_throughput: $binary is not executable" >&2; exit 2; }
for tool in mawk taskset; do
    command -v "$tool" > /dev/null || { echo "csv_throughput: needs $tool (script/bootstrap)" >&2; exit 2; }
done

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
    printf "ratio:           %.2f times the time of wc -l\n", tool / wc
    printf "peak memory:     %s (portena-quote --csv)\n", peak
}'

# portena-quote against the same pricing in awk as a careful awk user writes it
# (bench/csv_awk.awk: each route looked up once by its pair of names, its total in one flat
# array), both on one processor, on rows of origin, destination, weight in kg and express only,
# which both can price.
awk_script=$(dirname "$0")/csv_awk.awk
awk_input=$work/routes.csv
awk -v rows="$rows" 'BEGIN {
    split("北海道 青森 岩手 秋田 山形 宮城 福島 茨城 栃木 群馬 埼玉 千葉 東京 神奈川 山梨 " \
          "新潟 長野 富山 石川 福井 静岡 愛知 岐阜 三重 滋賀 京都 大阪 兵庫 奈良 和歌山 鳥取 " \
          "岡山 島根 広島 山口 香川 徳島 愛媛 高知 福岡 佐賀 大分 熊本 長崎 宮崎 鹿児島 沖縄 " \
          "東京都 大阪府 京都府 神奈川県 香川県 沖縄県", pref, " ")
    split("2|0.5|1.5|3.25|4|6|7.5|10|12|15|18|20|24.5|25|30", weight, "|")
    print "origin,destination,weight,express"
    for (i = 0; i < rows; i++) {
        o = pref[1 + i % 53]
        d = (i % 17 == 0) ? "市内" : pref[1 + (i * 7 + 3) % 53]
        printf "%s,%s,%s,%d\n", o, d, weight[1 + i % 15], i % 3 == 0
    }
}' > "$awk_input"
if ! "$binary" --csv < "$awk_input" > "$work/routes-tool.csv" 2> "$work/routes-errors.txt"; then
    echo "csv_throughput: portena-quote refused rows of the awk input:" >&2
    head -n 3 "$work/routes-errors.txt" >&2
    exit 1
fi
mawk -f "$awk_script" "$awk_input" > "$work/routes-awk.csv"
if ! cmp -s "$work/routes-tool.csv" "$work/routes-awk.csv"; then
    echo "csv_throughput: bench/csv_awk.awk and portena-quote give different rows:" >&2
    diff "$work/routes-tool.csv" "$work/routes-awk.csv" | head -n 6 >&2
    exit 1
fi

: > "$work/tool1"; : > "$work/awk"
for _ in $(seq "$runs"); do
    seconds sh -c 'taskset -c 0 "$1" --csv < "$2" > /dev/null' sh "$binary" "$awk_input" >> "$work/tool1"
    seconds sh -c 'taskset -c 0 mawk -f "$1" "$2" > /dev/null' sh "$awk_script" "$awk_input" >> "$work/awk"
done
tool1=$(median < "$work/tool1")
awk_time=$(median < "$work/awk")
awk -v rows="$rows" -v runs="$runs" -v tool="$tool1" -v mawk="$awk_time" 'BEGIN {
    printf "\nagainst awk:     %d rows of origin, destination, kg, express; one processor; %d runs\n", rows, runs
    printf "portena-quote:   median %.4f s, %.0f rows/s\n", tool, rows / tool
    printf "mawk csv_awk:    median %.4f s, %.0f rows/s (the same totals)\n", mawk, rows / mawk
    printf "ratio:           %.2f times as fast as awk (goal: 6 or more)\n", mawk / tool
}'

# The same rows in CP932, as Japanese Excel saves them, against UTF-8: one processor, the runs
# alternating. The output is CP932 too; only the added columns are converted back, the rows
# going out in the bytes they came in.
sjis_input=$work/routes-cp932.csv
iconv -f UTF-8 -t CP932 "$awk_input" > "$sjis_input"
if ! "$binary" --csv < "$sjis_input" > "$work/routes-cp932-tool.csv" 2> "$work/routes-cp932-errors.txt" ||
    ! iconv -f CP932 -t UTF-8 "$work/routes-cp932-tool.csv" | cmp -s - "$work/routes-tool.csv"; then
    echo "csv_throughput: the CP932 rows are not priced as the UTF-8 ones:" >&2
    head -n 3 "$work/routes-cp932-errors.txt" >&2
    exit 1
fi
: > "$work/utf8"; : > "$work/cp932"
for _ in $(seq "$runs"); do
    seconds sh -c 'taskset -c 0 "$1" --csv < "$2" > /dev/null' sh "$binary" "$awk_input" >> "$work/utf8"
    seconds sh -c 'taskset -c 0 "$1" --csv < "$2" > /dev/null' sh "$binary" "$sjis_input" >> "$work/cp932"
done
utf8=$(median < "$work/utf8")
cp932=$(median < "$work/cp932")
awk -v utf8="$utf8" -v cp932="$cp932" 'BEGIN {
    printf "\nCP932 input:     the same rows; one processor\n"
    printf "UTF-8:           median %.4f s\n", utf8
    printf "CP932:           median %.4f s\n", cp932
    printf "ratio:           %.2f times the time of UTF-8 (goal: 1.25 or less)\n", cp932 / utf8
}'
