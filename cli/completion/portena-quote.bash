# bash completion for portena-quote                                      -*- shell-script -*-

# The prefectures (and 市内 with an argument) that complete the word `cur` of _portena_quote,
# in the script it is typed in: romaji once it starts with a Latin letter, in any case, and with
# macrons once it has one (Tō completes to tōkyō).
_portena_quote_places() { # [local]
    local lower=${cur,,}
    lower=${lower//Ō/ō}
    if [[ $lower == *ō* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$macrons" -- "$lower")
    elif [[ $cur == [A-Za-z]* ]]; then
        local words=$romaji
        [[ -n ${1-} ]] && words="shinai local $words"
        mapfile -t COMPREPLY < <(compgen -W "$words" -- "$lower")
    else
        local words=$prefectures
        [[ -n ${1-} ]] && words="市内 $words"
        mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
    fi
}

_portena_quote() {
    # bash gives the word being completed and the one before it; "=" parts a word, so that
    # --table=to comes as --table, =, to and --cod= as --cod, = with an empty word to complete.
    local cur=${2-} prev=${3-}
    if [[ $prev == = ]] && ((COMP_CWORD >= 2)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    local prefectures='北海道 青森 岩手 秋田 山形 宮城 福島 茨城 栃木 群馬 埼玉 千葉 東京 神奈川
        山梨 新潟 長野 富山 石川 福井 静岡 愛知 岐阜 三重 滋賀 京都 大阪 兵庫 奈良 和歌山 鳥取
        岡山 島根 広島 山口 香川 徳島 愛媛 高知 福岡 佐賀 大分 熊本 長崎 宮崎 鹿児島 沖縄'
    local romaji='hokkaido aomori iwate akita yamagata miyagi fukushima ibaraki tochigi gunma
        saitama chiba tokyo kanagawa yamanashi niigata nagano toyama ishikawa fukui shizuoka aichi
        gifu mie shiga kyoto osaka hyogo nara wakayama tottori okayama shimane hiroshima yamaguchi
        kagawa tokushima ehime kochi fukuoka saga oita kumamoto nagasaki miyazaki kagoshima okinawa'
    local macrons='hokkaidō tōkyō kyōto ōsaka hyōgo kōchi ōita'
    local weights='2kg迄 4kg迄 6kg迄 8kg迄 10kg迄 12kg迄 14kg迄 16kg迄 18kg迄 20kg迄 25kg迄 30kg迄'
    local bands='1万円迄 5万円迄 10万円迄 15万円迄 20万円迄 25万円迄 30万円迄 35万円迄 40万円迄
        45万円迄 50万円迄'
    local options='--express --chilled --date --collect --cod --json --csv --encoding
        --output-encoding --bom --origin --places --table --map --weight --version --help'
    local encodings='utf-8 cp932 utf-16'

    COMPREPLY=()
    case $prev in
    --cod)
        mapfile -t COMPREPLY < <(compgen -W "$bands" -- "$cur")
        return
        ;;
    --weight)
        mapfile -t COMPREPLY < <(compgen -W "$weights" -- "$cur")
        return
        ;;
    --table | --map | --origin)
        _portena_quote_places
        return
        ;;
    --encoding | --output-encoding)
        mapfile -t COMPREPLY < <(compgen -W "$encodings" -- "$cur")
        return
        ;;
    esac

    # What the words before this one leave to complete: ORIGIN, DESTINATION and WEIGHT of a
    # single quote in turn, nothing after them or beside --table, --map and the rest; beside
    # --csv, one file.
    local i word positional=0 single=yes optionsEnded= csv=
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -z $optionsEnded ]]; then
            case $word in
            --) optionsEnded=yes; continue ;;
            --cod | --weight | --encoding | --output-encoding | --origin | --table | --map)
                [[ $word == --table || $word == --map ]] && single=
                ((i++))
                [[ ${COMP_WORDS[i]-} == = ]] && ((i++))
                continue
                ;;
            --csv) single= csv=yes; continue ;;
            --help | --version | --table=* | --map=*) single=; continue ;;
            -?*) continue ;;
            esac
        fi
        ((positional++))
    done

    if [[ -z $optionsEnded && $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    if [[ -n $csv && $positional -eq 0 ]]; then
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
    fi
    [[ -n $single ]] || return
    case $positional in
    0) _portena_quote_places ;;
    1) _portena_quote_places local ;;
    2) mapfile -t COMPREPLY < <(compgen -W "$weights" -- "$cur") ;;
    esac
} && complete -o nosort -F _portena_quote portena-quote # the lists come in their own order
