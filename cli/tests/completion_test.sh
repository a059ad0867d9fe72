#!/usr/bin/env bash
# Calls the shell completions of portena-quote as the shells do and checks what they offer. The
# names they offer must be those the program takes: its own rate table lists them.
#   completion_test.sh PORTENA_QUOTE COMPLETION_DIR
set -uo pipefail
quote=$1
dir=$2
failures=0
# Japanese names are typed in a UTF-8 terminal.
export LC_ALL=C.UTF-8
fail() {
    printf 'FAIL %s\n' "$*" >&2
    failures=$((failures + 1))
}

# What the program itself knows: the prefectures (the table's full names without their suffix,
# as the lists write them), then 市内, and the weight classes.
mapfile -t destinations < <("$quote" --table 東京 | tail -n +2 | cut -d, -f3 | sed -E 's/(都|府|県)$//')
IFS=, read -r -a header < <("$quote" --table 東京 | head -n 1)
weights=("${header[@]:4}")
prefectures=("${destinations[@]:0:47}")
bands=(1万円迄 5万円迄 10万円迄 15万円迄 20万円迄 25万円迄 30万円迄 35万円迄 40万円迄 45万円迄 50万円迄)
[ ${#prefectures[@]} -eq 47 ] && [ ${#weights[@]} -eq 12 ] || {
    echo "FAIL: cannot read the names from $quote --table" >&2
    exit 1
}
sorted() { printf '%s\n' "$@" | LC_ALL=C sort; }

# What a shell offers, with the "--table=" that fish writes before an option's value taken off.
offered() { # SHELL LINE
    offered_by_"$1" "$2" | sed -E 's/^--[a-z]+=//'
}

# expect SHELL NAME "WORDS TYPED" EXPECTED...: the shell offers exactly EXPECTED after WORDS.
expect() {
    local shell=$1 name=$2 line=$3
    shift 3
    local got
    got=$(offered "$shell" "$line" | LC_ALL=C sort -u)
    if [ "$got" != "$(sorted "$@" | LC_ALL=C sort -u)" ]; then
        fail "$shell $name: after '$line' offered:" "$(echo "$got" | tr '\n' ' ')"
    fi
}

# expect_any_case: as expect, with the offered words compared in lowercase (a shell may keep
# the case typed: To gives Tokyo).
expect_any_case() {
    local shell=$1 name=$2 line=$3
    shift 3
    local got
    got=$(offered "$shell" "$line" | tr '[:upper:]Ō' '[:lower:]ō' | LC_ALL=C sort -u)
    if [ "$got" != "$(sorted "$@" | LC_ALL=C sort -u)" ]; then
        fail "$shell $name: after '$line' offered:" "$(echo "$got" | tr '\n' ' ')"
    fi
}

# expect_in_order: the shell lists exactly EXPECTED, in this order.
expect_in_order() {
    local shell=$1 name=$2 line=$3
    shift 3
    local got
    got=$(offered "$shell" "$line")
    if [ "$got" != "$(printf '%s\n' "$@")" ]; then
        fail "$shell $name: after '$line' listed in this order:" "$(echo "$got" | tr '\n' ' ')"
    fi
}

# bash lists what the function offers in its order only when it is completed with nosort.
offered_by_bash() { # the line ends with the word being completed, perhaps empty
    (
        # shellcheck source=/dev/null
        source "$dir/portena-quote.bash"
        # Words as bash parts them: at spaces, and "=" a word of its own (--table = to).
        local word
        COMP_WORDS=()
        for word in $1; do
            while [[ $word == *=* ]]; do
                [ -n "${word%%=*}" ] && COMP_WORDS+=("${word%%=*}")
                COMP_WORDS+=("=")
                word=${word#*=}
            done
            [ -n "$word" ] && COMP_WORDS+=("$word")
        done
        [[ $1 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$1
        COMP_POINT=${#1}
        # After "--cod=" bash completes the empty word after "=", and its previous word is --cod.
        local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
        [[ $cur == = ]] && cur=
        _portena_quote portena-quote "$cur" "$prev"
        [ ${#COMPREPLY[@]} -eq 0 ] && exit
        if complete -p portena-quote | grep -q -- '-o nosort'; then
            printf '%s\n' "${COMPREPLY[@]}"
        else
            printf '%s\n' "${COMPREPLY[@]}" | sort
        fi
    )
}

offered_by_zsh() { # a pseudo-terminal runs an interactive zsh that prints each offered word, in
    # the order it lists them: sorted unless they are added unsorted
    zsh -f "$work/capture.zsh" "$dir_zsh" "$1"
}

offered_by_fish() {
    fish --no-config -c "source '$dir/portena-quote.fish'; complete -C'$1'" | cut -f1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/zsh"
cp "$dir/_portena-quote" "$work/zsh/"
dir_zsh=$work/zsh
cat >"$work/capture.zsh" <<'ZSH'
zmodload zsh/zpty
zpty z zsh -f -i
zpty -w z "fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w z 'compadd () {
  [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]] && { builtin compadd "$@"; return $? }
  typeset -a hits
  builtin compadd -A hits "$@"
  (( $#hits == 0 )) && return 1
  [[ " $* " == *" -o nosort "* || " $* " == *" -V "* ]] || hits=(${(o)hits})
  print -rl -- "<off""ered>"${^hits}
}'
zpty -w z "bindkey '^I' complete-word"
zpty -w z "comppostfuncs=( exit )"
zpty -w z "$2"$'\t'
while zpty -r z chunk; do print -rn -- "$chunk"; done | tr -d '\r' | sed -n 's/^.*<offered>//p'
zpty -d z 2>/dev/null
ZSH

options=(--express --chilled --date --collect --cod --json --csv --encoding --output-encoding --bom
    --origin --places --table --map --weight --version --help)
mkdir "$work/files"
: >"$work/files/shipments.csv"
romaji_to=(tochigi tokushima tokyo tottori toyama)
romaji_to_in_order=(tochigi tokyo toyama tottori tokushima)

shells=(bash)
for shell in zsh fish; do
    if command -v "$shell" >/dev/null; then
        shells+=("$shell")
    else
        echo "note: $shell not installed, its completion not tested" >&2
    fi
done

for shell in "${shells[@]}"; do
    expect "$shell" origin "portena-quote " "${prefectures[@]}"
    expect "$shell" origin-prefix "portena-quote 福" 福島 福井 福岡
    expect "$shell" origin-romaji "portena-quote to" "${romaji_to[@]}"
    expect "$shell" destination "portena-quote 東京 " "${destinations[@]}"
    expect "$shell" destination-local "portena-quote 東京 市" 市内
    expect "$shell" destination-romaji "portena-quote 東京 shi" shiga shimane shinai shizuoka
    expect "$shell" weight "portena-quote 東京 大阪 " "${weights[@]}"
    expect "$shell" weight-after-options "portena-quote --express --cod 5万円迄 東京 大阪 1" \
        10kg迄 12kg迄 14kg迄 16kg迄 18kg迄
    expect "$shell" nothing-after-weight "portena-quote 東京 大阪 2kg迄 東"
    expect "$shell" cod-bands "portena-quote --cod " "${bands[@]}"
    expect "$shell" map-weight "portena-quote --map 東京 --weight " "${weights[@]}"
    expect "$shell" table-origin "portena-quote --table 大" 大阪 大分
    expect "$shell" table-no-positional "portena-quote --table 東京 東"
    expect "$shell" csv-no-positional "portena-quote --csv 東"
    expect "$shell" encodings "portena-quote --csv --encoding " cp932 utf-16 utf-8
    expect "$shell" csv-origin "portena-quote --csv --origin 大" 大阪 大分
    expect_any_case "$shell" csv-origin-equals "portena-quote --csv --origin=to" "${romaji_to[@]}"
    # Files are offered from the working folder.
    (
        cd "$work/files" || exit 1
        before=$failures
        expect "$shell" csv-file "portena-quote --csv ship" shipments.csv
        expect "$shell" csv-file-after-origin "portena-quote --csv --origin 東京 ship" shipments.csv
        [ "$failures" -eq "$before" ]
    ) || failures=$((failures + 1))
    [ "$shell" = zsh ] || expect "$shell" options "portena-quote --" "${options[@]}"
    expect "$shell" options-prefix "portena-quote --c" --chilled --collect --cod --csv
    # romaji typed in any case, and with macrons
    expect_any_case "$shell" origin-romaji-capital "portena-quote To" "${romaji_to[@]}"
    expect_any_case "$shell" origin-romaji-capitals "portena-quote TO" "${romaji_to[@]}"
    expect_any_case "$shell" destination-romaji-capital "portena-quote 東京 Shi" \
        shiga shimane shinai shizuoka
    expect_any_case "$shell" origin-macron "portena-quote Tō" tōkyō
    expect_any_case "$shell" origin-macron-capital "portena-quote Ō" ōsaka ōita
    expect_any_case "$shell" table-macron "portena-quote --table Kyō" kyōto
    # an option's value after "="
    expect_any_case "$shell" table-equals-romaji "portena-quote --table=to" "${romaji_to[@]}"
    expect_any_case "$shell" table-equals-capital "portena-quote --table=To" "${romaji_to[@]}"
    expect "$shell" map-equals "portena-quote --map=大" 大阪 大分
    expect "$shell" cod-equals "portena-quote --cod=" "${bands[@]}"
    expect "$shell" weight-after-cod-equals "portena-quote --cod=5万円迄 東京 大阪 1" \
        10kg迄 12kg迄 14kg迄 16kg迄 18kg迄
    expect "$shell" table-equals-no-positional "portena-quote --table=東京 東"
    # the lists in their own order: lightest first, north to south
    expect_in_order "$shell" weights-in-order "portena-quote 東京 大阪 " "${weights[@]}"
    expect_in_order "$shell" bands-in-order "portena-quote --cod " "${bands[@]}"
    expect_in_order "$shell" bands-in-order-equals "portena-quote --cod=" "${bands[@]}"
    expect_in_order "$shell" map-weights-in-order "portena-quote --map 東京 --weight " \
        "${weights[@]}"
    expect_in_order "$shell" origins-in-order "portena-quote 福" 福島 福井 福岡
    expect_in_order "$shell" romaji-in-order "portena-quote to" "${romaji_to_in_order[@]}"
done

[ "$failures" -eq 0 ]
