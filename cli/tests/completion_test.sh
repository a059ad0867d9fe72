#!/usr/bin/env bash
# Calls the shell completions of portena-quote as the shells do and checks what they offer. The
# names they offer must be those the program takes: its own rate table lists them.
#   completion_test.sh PORTENA_QUOTE COMPLETION_DIR
set -uo pipefail
quote=$1
dir=$2
failures=0
fail() {
    printf 'FAIL %s\n' "$*" >&2
    failures=$((failures + 1))
}

# What the program itself knows: 市内 and the prefectures, and the weight classes.
mapfile -t destinations < <("$quote" --table 東京 | tail -n +2 | cut -d, -f1)
IFS=, read -r -a header < <("$quote" --table 東京 | head -n 1)
weights=("${header[@]:2}")
prefectures=("${destinations[@]:1}")
bands=(1万円迄 5万円迄 10万円迄 15万円迄 20万円迄 25万円迄 30万円迄 35万円迄 40万円迄 45万円迄 50万円迄)
[ ${#prefectures[@]} -eq 47 ] && [ ${#weights[@]} -eq 12 ] || {
    echo "FAIL: cannot read the names from $quote --table" >&2
    exit 1
}
sorted() { printf '%s\n' "$@" | LC_ALL=C sort; }

# expect SHELL NAME "WORDS TYPED" EXPECTED...: the shell offers exactly EXPECTED after WORDS.
expect() {
    local shell=$1 name=$2 line=$3
    shift 3
    local got
    got=$(offered_by_"$shell" "$line" | LC_ALL=C sort -u)
    if [ "$got" != "$(sorted "$@" | LC_ALL=C sort -u)" ]; then
        fail "$shell $name: after '$line' offered:" "$(echo "$got" | tr '\n' ' ')"
    fi
}

offered_by_bash() { # the line ends with the word being completed, perhaps empty
    (
        # shellcheck source=/dev/null
        source "$dir/portena-quote.bash"
        read -r -a COMP_WORDS <<<"$1"
        [[ $1 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$1
        COMP_POINT=${#1}
        _portena_quote portena-quote "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}"
    )
}

offered_by_zsh() { # a pseudo-terminal runs an interactive zsh that prints each offered word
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
  print -rl -- "<off""ered>"${^hits}
}'
zpty -w z "bindkey '^I' complete-word"
zpty -w z "comppostfuncs=( exit )"
zpty -w z "$2"$'\t'
while zpty -r z chunk; do print -rn -- "$chunk"; done | tr -d '\r' | sed -n 's/^.*<offered>//p'
zpty -d z 2>/dev/null
ZSH

options=(--express --chilled --date --collect --cod --json --csv --encoding --output-encoding --bom
    --table --map --weight --version --help)
mkdir "$work/files"
: >"$work/files/shipments.csv"
romaji_to=(tochigi tokushima tokyo tottori toyama)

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
    # Files are offered from the working folder.
    (
        cd "$work/files" || exit 1
        before=$failures
        expect "$shell" csv-file "portena-quote --csv ship" shipments.csv
        [ "$failures" -eq "$before" ]
    ) || failures=$((failures + 1))
    [ "$shell" = zsh ] || expect "$shell" options "portena-quote --" "${options[@]}"
    expect "$shell" options-prefix "portena-quote --c" --chilled --collect --cod --csv
done

[ "$failures" -eq 0 ]
