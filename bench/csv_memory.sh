#!/usr/bin/env bash
# Peak memory of `portena-quote --csv` against the number of rows streamed through it. The rows
# are generated on the fly into a pipe, never stored, so the tool sees an input of any length
# without the disk holding it; its output goes to /dev/null. Prints the peak resident set size
# (VmHWM, through /usr/bin/time) and the wall time for each count.
#   bench/csv_memory.sh BUILD/cli/portena-quote [ROWS...]     default 100000 1000000 10000000
set -euo pipefail

binary=${1:?usage: csv_memory.sh PATH/TO/portena-quote [ROWS...]}
shift
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(100000 1000000 10000000)
[ -x "$binary" ] || { echo "csv_memory: $binary is not executable" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "csv_memory: needs /usr/bin/time (Debian package time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every row can be priced; the id column grows with the count, an extra column passes through.
generate() {
    awk -v rows="$1" 'BEGIN {
        split("東京 大阪府 北海道 13 04 神奈川県 沖縄 福岡県 27 京都府 宮城 香川県", pref, " ")
        split("市内 東京都 大阪 01 47 新潟県 大分 愛知県 23 鹿児島 広島県 山梨", dest, " ")
        split("2kg迄| 4kg迄|1.5|30|12kg迄|7.25kg|20|0.3|25kg迄|18", weight, "|")
        print "id,origin,destination,weight,express,chilled,collect,cod,note"
        for (i = 0; i < rows; i++) {
            printf "%d,%s,%s,%s,%d,%d,%d,%s,\"row %d, as typed\"\n", i, pref[1 + i % 12], \
                dest[1 + i % 11], weight[1 + i % 10], i % 5 == 0, i % 7 == 0, i % 4 == 1, \
                (i % 4 == 2) ? 35000 : "", i
        }
    }'
}

printf '%12s %14s %10s %10s\n' rows 'peak KiB' seconds status
for rows in "${counts[@]}"; do
    start=$(date +%s%N)
    status=0
    generate "$rows" | /usr/bin/time -o "$work/peak" -f %M "$binary" --csv > /dev/null \
        2> "$work/errors" || status=$?
    end=$(date +%s%N)
    printf '%12s %14s %10s %10s\n' "$rows" "$(tail -n 1 "$work/peak")" \
        "$(echo "scale=2; ($end - $start) / 1000000000" | bc)" "$status"
    if [ "$status" -ne 0 ]; then
        echo "csv_memory: portena-quote refused rows:" >&2
        head -n 3 "$work/errors" >&2
    fi
done
