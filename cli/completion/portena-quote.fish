# fish completion for portena-quote

set -g __portena_quote_prefectures 北海道 青森 岩手 秋田 山形 宮城 福島 茨城 栃木 群馬 埼玉 千葉 \
    東京 神奈川 山梨 新潟 長野 富山 石川 福井 静岡 愛知 岐阜 三重 滋賀 京都 大阪 兵庫 奈良 和歌山 \
    鳥取 岡山 島根 広島 山口 香川 徳島 愛媛 高知 福岡 佐賀 大分 熊本 長崎 宮崎 鹿児島 沖縄
set -g __portena_quote_romaji hokkaido aomori iwate akita yamagata miyagi fukushima ibaraki \
    tochigi gunma saitama chiba tokyo kanagawa yamanashi niigata nagano toyama ishikawa fukui \
    shizuoka aichi gifu mie shiga kyoto osaka hyogo nara wakayama tottori okayama shimane \
    hiroshima yamaguchi kagawa tokushima ehime kochi fukuoka saga oita kumamoto nagasaki \
    miyazaki kagoshima okinawa
set -g __portena_quote_macrons hokkaidō tōkyō kyōto ōsaka hyōgo kōchi ōita
set -l __portena_quote_weights 2kg迄 4kg迄 6kg迄 8kg迄 10kg迄 12kg迄 14kg迄 16kg迄 18kg迄 20kg迄 \
    25kg迄 30kg迄
set -l __portena_quote_bands 1万円迄 5万円迄 10万円迄 15万円迄 20万円迄 25万円迄 30万円迄 35万円迄 \
    40万円迄 45万円迄 50万円迄

# The prefectures (and 市内 with an argument) in the script the word is typed in: romaji once it
# starts with a Latin letter, and with macrons once it has one (Tō completes to tōkyō). The word
# of --table=to is what follows "=". Romaji are offered as the word begins, in its case (To
# gives Tokyo, TO gives TOKYO), since fish would otherwise replace all of --table=To with the
# name.
function __portena_quote_places
    set -l word (string replace -r -- '^--[a-z]+=' '' (commandline -ct))
    set -l names
    if string match -qr -- '[ōŌ]' $word
        set names $__portena_quote_macrons
    else if string match -qr -- '^[A-Za-z]' $word
        set -q argv[1]; and set names shinai local
        set -a names $__portena_quote_romaji
    else
        set -q argv[1]; and echo 市内
        printf '%s\n' $__portena_quote_prefectures
        return
    end
    set -l lower (string lower -- $word)
    set -l typed (string length -- $word)
    set -l shouted 0
    test (string length -- $word) -gt 1; and test "$word" = (string upper -- $word); and set shouted 1
    for name in $names
        if string match -q -- "$lower*" $name
            if test $shouted -eq 1
                string upper -- $name
            else
                echo $word(string sub -s (math $typed + 1) -- $name)
            end
        end
    end
end

# Succeeds when the word being completed is the single quote's argument number $argv[1]
# (0 ORIGIN, 1 DESTINATION, 2 WEIGHT): never beside --table, --map, --csv, --help or --version.
function __portena_quote_argument
    set -l tokens (commandline -opc)
    set -l positional 0
    set -l skip 0
    set -l ended 0
    for token in $tokens[2..-1]
        if test $skip -eq 1
            set skip 0
            continue
        end
        if test $ended -eq 0
            switch $token
                case --
                    set ended 1
                    continue
                case --cod --weight --encoding --output-encoding --origin
                    set skip 1
                    continue
                case '--table*' '--map*' --csv --help --version
                    return 1
                case '-?*'
                    continue
            end
        end
        set positional (math $positional + 1)
    end
    test $positional -eq $argv[1]
end

complete -c portena-quote -f
# -k keeps the lists in their own order: north to south, lightest first.
complete -c portena-quote -l express -d '速達 express'
complete -c portena-quote -l chilled -d '保冷郵便 chilled'
complete -c portena-quote -l date -d '配達日指定 designated delivery date'
complete -c portena-quote -l collect -d '着払い the addressee pays'
complete -c portena-quote -l cod -x -k -a "$__portena_quote_bands" -d '代金引換 cash on delivery'
complete -c portena-quote -l json -d 'print JSON'
complete -c portena-quote -l csv -d 'price the shipments of a CSV file or standard input'
complete -c portena-quote -n '__fish_seen_argument -l csv' -F
complete -c portena-quote -l encoding -x -a 'utf-8 cp932 utf-16' -d "the CSV file's encoding"
complete -c portena-quote -l output-encoding -x -a 'utf-8 cp932 utf-16' -d "the output's encoding"
complete -c portena-quote -l bom -d 'a byte-order mark before the output'
complete -c portena-quote -l origin -x -k -a "(__portena_quote_places)" \
    -d 'the origin of the rows of a CSV file without one'
complete -c portena-quote -l places -d 'the prefectures taken for each row of a CSV file'
complete -c portena-quote -l table -x -k -a "(__portena_quote_places)" \
    -d 'the rate table of one origin'
complete -c portena-quote -l map -x -k -a "(__portena_quote_places)" \
    -d 'the zone map of one origin as SVG'
complete -c portena-quote -l weight -x -k -a "$__portena_quote_weights" -d "the weight class of the table's fee column or the map's totals"
complete -c portena-quote -l version -d 'print the version'
complete -c portena-quote -l help -d 'print the usage'
complete -c portena-quote -n '__portena_quote_argument 0' -k -a "(__portena_quote_places)"
complete -c portena-quote -n '__portena_quote_argument 1' -k -a "(__portena_quote_places local)"
complete -c portena-quote -n '__portena_quote_argument 2' -k -a "$__portena_quote_weights"
