#!/usr/bin/env bash
# The zone map as viewers get it: well-formed XML that rsvg-convert draws, for origins at the
# ends of the country, with and without totals; and the README's picture is the program's own.
#   map_binary_test.sh PORTENA_QUOTE SOURCE_DIR
set -uo pipefail
quote=$1
source_dir=$2
failures=0
fail() {
    printf 'FAIL %s\n' "$*" >&2
    failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for args in "北海道" "東京" "沖縄" "13 --weight 2kg迄" "大阪 --weight 30 --express --cod 50万円迄"; do
    read -r -a words <<<"$args"
    svg=$work/map.svg
    "$quote" --map "${words[@]}" >"$svg" || {
        fail "--map $args: exit status $?"
        continue
    }
    xmllint --noout "$svg" || fail "--map $args: not well-formed XML"
    rsvg-convert --format png -o "$work/map.png" "$svg" || fail "--map $args: rsvg-convert refused it"
    [ -s "$work/map.png" ] || fail "--map $args: nothing drawn"
    tiles=$(grep -c '<g class="tile"' "$svg")
    [ "$tiles" -eq 47 ] || fail "--map $args: $tiles tiles"
done

# The picture in the README, drawn by the program itself: regenerate it with
#   portena-quote --map 東京 --weight 2kg迄 > docs/zone-map-tokyo.svg
#   rsvg-convert docs/zone-map-tokyo.svg -o docs/zone-map-tokyo.png
"$quote" --map 東京 --weight 2kg迄 >"$work/tokyo.svg"
cmp -s "$work/tokyo.svg" "$source_dir/docs/zone-map-tokyo.svg" ||
    fail "docs/zone-map-tokyo.svg is not what the program draws now"
[ -s "$source_dir/docs/zone-map-tokyo.png" ] || fail "docs/zone-map-tokyo.png is missing"

[ "$failures" -eq 0 ]
