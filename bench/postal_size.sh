#!/usr/bin/env bash
# What the postal-code table weighs and what its first lookup costs: the table's size, raw and
# gzipped; a tiny program that reads a code from its argument and prints its prefecture, built
# at -Os and -O2 with and without the lookup, stripped, and the difference; then, over fresh
# runs of that program, the median time of its first lookup (the table's decoding) and of a
# second one. With em++ on the path, the same program as WebAssembly at -Oz, as the web page
# builds, raw and gzipped.
#   bench/postal_size.sh BUILD [RUNS]
set -euo pipefail

build=${1:?usage: postal_size.sh BUILD_DIR [RUNS]}
runs=${2:-21}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
table=$build/names/postal/PostalTableData.cpp
[ -f "$table" ] || { echo "postal_size: $table is missing: build portena_postal first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$table" <<'PY'
import gzip, re, sys
text = open(sys.argv[1], encoding="utf-8").read()
body = text[text.index("Table{") + 6:text.index("};")]
table = bytes(int(n) for n in re.findall(r"\d+", body))
print(f"table: {len(table)} bytes, {len(gzip.compress(table, 9))} bytes gzipped")
PY

# The same reading of the argument and the same printing in both, so that the difference is the
# lookup and its table alone.
cat > "$work/tiny.cpp" <<'CPP'
#include <chrono>
#include <cstdio>
#include <cstdlib>
#ifdef WITH_POSTAL
#include "names/postal/PostalCodes.h"
#endif

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
#ifdef WITH_POSTAL
    const auto code = portena::ReadPostalCode(argv[1]);
    const int prefecture = code ? portena::PrefectureOfPostalCode(*code).value_or(0) : 0;
    const auto first = std::chrono::steady_clock::now();
    const int again = code ? portena::PrefectureOfPostalCode(*code + 1).value_or(0) : 0;
#else
    const int prefecture = std::atoi(argv[1]) % 48;
    const auto first = std::chrono::steady_clock::now();
    const int again = prefecture + 1;
#endif
    const auto second = std::chrono::steady_clock::now();
    using std::chrono::duration;
    std::printf("%d %d %.1f %.3f\n", prefecture, again,
                duration<double, std::micro>(first - start).count(),
                duration<double, std::micro>(second - first).count());
}
CPP

postal_sources=("$source_dir/names/postal/PostalCodes.cpp" "$source_dir/names/postal/PostalTable.cpp"
                "$table" "$source_dir/text/Utf8.cpp")
cxx=${CXX:-c++}
for level in -Os -O2; do
    "$cxx" -std=c++20 "$level" -I"$source_dir" "$work/tiny.cpp" -o "$work/without$level"
    "$cxx" -std=c++20 "$level" -DWITH_POSTAL -I"$source_dir" "$work/tiny.cpp" "${postal_sources[@]}" \
        -o "$work/with$level"
    # Code and data as `size` counts them: a stripped file grows in whole pages.
    without=$(size "$work/without$level" | awk 'NR == 2 { print $1 + $2 }')
    with=$(size "$work/with$level" | awk 'NR == 2 { print $1 + $2 }')
    echo "program at $level, code and data: $without bytes without, $with with: +$((with - without)) bytes"
done

# Fresh processes, so that every run's first lookup decodes the table.
for ((i = 0; i < runs; i++)); do "$work/with-O2" 105-0011; done > "$work/times"
read -r prefecture _ < "$work/times"
[ "$prefecture" = 13 ] || { echo "postal_size: 105-0011 gave prefecture $prefecture, not 13" >&2; exit 1; }
sort -n -k3 "$work/times" | awk -v n="$runs" 'NR == int((n + 1) / 2) { printf "first lookup (-O2): %s us, median of %d runs\n", $3, n }'
sort -n -k4 "$work/times" | awk -v n="$runs" 'NR == int((n + 1) / 2) { printf "second lookup: %s us\n", $4 }'

if command -v em++ > /dev/null; then
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    for variant in without with; do
        flags=(); sources=()
        [ "$variant" = with ] && { flags=(-DWITH_POSTAL); sources=("${postal_sources[@]}"); }
        em++ -std=c++20 -Oz -flto -include "$source_dir/web/RangesAlgorithms.h" "${flags[@]}" \
            -I"$source_dir" "$work/tiny.cpp" "${sources[@]}" \
            -sENVIRONMENT=web -sFILESYSTEM=0 -sMALLOC=emmalloc -o "$work/$variant.js"
    done
    for variant in without with; do
        size=$(stat -c %s "$work/$variant.wasm")
        gzipped=$(gzip -9 -c "$work/$variant.wasm" | wc -c)
        echo "WebAssembly at -Oz, $variant: $size bytes, $gzipped gzipped"
    done
fi
