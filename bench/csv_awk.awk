# The pricing of `portena-quote --csv` for rows of origin, destination, weight in kg and an
# express flag, as a careful awk user would write it, which bench/csv_throughput.sh times
# against the tool: each route is looked up once, by the pair of names as the row writes them,
# and its total in one flat array of class, zone and express; each row is written back with
# its zone and total, as portena-quote writes it.
#   mawk -f bench/csv_awk.awk shipments.csv
# Input: a header row "origin,destination,weight,express", then rows such as 東京,大阪,1.5,1.
# Origins and destinations are prefectures as the lists write them (東京) or with their suffix
# (東京都); a destination may be 市内; express is 1 or 0. A row outside these forms is written
# with an empty zone and total.
BEGIN {
    FS = ","
    # The prefectures in the order of the lists, and the zone from each to each, in that order.
    split("北海道 青森 岩手 秋田 山形 宮城 福島 茨城 栃木 群馬 埼玉 千葉 東京 神奈川 山梨 新潟 長野 富山 石川 福井 静岡 愛知 岐阜 三重 滋賀 京都 大阪 兵庫 奈良 和歌山 鳥取 岡山 島根 広島 山口 香川 徳島 愛媛 高知 福岡 佐賀 大分 熊本 長崎 宮崎 鹿児島 沖縄", prefecture, " ")
    # Row r: the zones from prefecture r to prefectures 1..47.
    zones[1] = "11223334444444434444444444444444444444444444444" # 北海道
    zones[2] = "11111111122222212333333344444444444444444444444" # 青森
    zones[3] = "21111111122222212233233344444444444444444444444" # 岩手
    zones[4] = "21111111112222211123333333333344444444444444444" # 秋田
    zones[5] = "31111111111111111122222223333344444444444444444" # 山形
    zones[6] = "31111111111111112222222233333344444444444444444" # 宮城
    zones[7] = "31111111111111111122122222333333444334444444444" # 福島
    zones[8] = "41111111111111111122111122222233333333344444444" # 茨城
    zones[9] = "41111111111111111111111122222233333333344444444" # 栃木
    zones[10] = "42211111111111111111111122222233333333344444444" # 群馬
    zones[11] = "42221111111111111111111122222233333333344444444" # 埼玉
    zones[12] = "42221111111111111122111122222233333333344444444" # 千葉
    zones[13] = "42221111111111111111111112222233333333344444444" # 東京
    zones[14] = "42221111111111111111111111121233333333344444444" # 神奈川
    zones[15] = "42221111111111111111111111121222333223344444444" # 山梨
    zones[16] = "31111111111111111111111112222233333333344444444" # 新潟
    zones[17] = "42211211111111111111111111111122333223344444444" # 長野
    zones[18] = "43211211111111111111111111111111222112233344444" # 富山
    zones[19] = "43322222111211111111111111111111222112233344444" # 石川
    zones[20] = "43332222111211111111111111111111222112233333444" # 福井
    zones[21] = "43232211111111111111111111111111222111133333444" # 静岡
    zones[22] = "43332221111111111111111111111111222111133333444" # 愛知
    zones[23] = "43332221111111111111111111111111111111133333444" # 岐阜
    zones[24] = "43332221111111111111111111111111222111133333444" # 三重
    zones[25] = "44432322222211111111111111111111111111123333333" # 滋賀
    zones[26] = "44433322222221121111111111111111111111123333333" # 京都
    zones[27] = "44433332222221121111111111111111111111122222333" # 大阪
    zones[28] = "44433332222222221111111111111111111111122222333" # 兵庫
    zones[29] = "44433332222221121111111111111111111111123333333" # 奈良
    zones[30] = "44433332222222221111111111111111111111123333333" # 和歌山
    zones[31] = "44444433333333232111111111111111111111111222222" # 鳥取
    zones[32] = "44444433333333232111111111111111111111111222222" # 岡山
    zones[33] = "44444443333333333222221211111111111111111111222" # 島根
    zones[34] = "44444443333333333222221211111111111111111111222" # 広島
    zones[35] = "44444443333333333222221211111111111111111111112" # 山口
    zones[36] = "44444433333333232111111111111111111111111112222" # 香川
    zones[37] = "44444433333333232111111111111111111111122122222" # 徳島
    zones[38] = "44444443333333333222111111111111111111111111112" # 愛媛
    zones[39] = "44444443333333333222111111111111111111122122222" # 高知
    zones[40] = "44444444444444444333333322222211111121211111111" # 福岡
    zones[41] = "44444444444444444333333333223311111121211111111" # 佐賀
    zones[42] = "44444444444444444333333333223322111111111111111" # 大分
    zones[43] = "44444444444444444443333333223322111121211111111" # 熊本
    zones[44] = "44444444444444444443333333223322111221211111111" # 長崎
    zones[45] = "44444444444444444444444433333322221221211111111" # 宮崎
    zones[46] = "44444444444444444444444433333322221221211111111" # 鹿児島
    zones[47] = "44444444444444444444444433333322222222211111111" # 沖縄
    # Each prefecture as the lists write it (東京) and with its suffix (東京都).
    spellings = 0
    for (p = 1; p <= 47; p++) {
        name = prefecture[p]
        suffix = "県"
        if (name == "東京") suffix = "都"
        else if (name == "大阪" || name == "京都") suffix = "府"
        else if (name == "北海道") suffix = ""
        spelling[++spellings] = name; codeOf[spellings] = p
        if (suffix != "") { spelling[++spellings] = name suffix; codeOf[spellings] = p }
    }
    # The zone of every route as a row may write it, looked up once a row: 市内 is zone 5.
    for (i = 1; i <= spellings; i++) {
        routeZone[spelling[i] FS "市内"] = 5
        for (j = 1; j <= spellings; j++)
            routeZone[spelling[i] FS spelling[j]] = substr(zones[codeOf[i]], codeOf[j], 1) + 0
    }
    # The upper bound of each weight class in kg.
    split("2 4 6 8 10 12 14 16 18 20 25 30", bound, " ")
    # The total by weight class, zone and express, in one flat array: class c, zone z (5 for
    # 市内), express e at (c * 5 + z) * 2 + e. Base charges: 市内, then zones 1 to 4.
    split("510 610 710 820 1020|630 770 870 980 1180|750 930 1030 1140 1340|" \
          "810 1010 1110 1220 1420|870 1090 1190 1300 1500|930 1170 1270 1380 1580|" \
          "990 1250 1350 1460 1660|1050 1330 1430 1540 1740|1110 1410 1510 1620 1820|" \
          "1170 1490 1590 1700 1900|1320 1690 1790 1900 2100|1470 1890 1990 2100 2300", rows, "|")
    # Express by weight class: up to 2 kg, up to 4 kg, then one amount up to 30 kg.
    split("310 460 570 570 570 570 570 570 570 570 570 570", express, " ")
    for (c = 1; c <= 12; c++) {
        split(rows[c], base, " ")
        for (z = 1; z <= 5; z++) {
            charge = base[z == 5 ? 1 : z + 1]
            total[(c * 5 + z) * 2] = charge
            total[(c * 5 + z) * 2 + 1] = charge + express[c]
        }
    }
}

NR == 1 { print $0 ",zone,total,error"; next }

{
    zone = routeZone[$1 FS $2]
    kg = $3 + 0
    class = 0
    for (c = 1; c <= 12; c++) {
        if (kg <= bound[c]) { class = c; break }
    }
    if (!zone || kg <= 0 || !class) {
        print $0 ",,,"
        next
    }
    print $0 "," zone "," total[(class * 5 + zone) * 2 + ($4 == "1")] ","
}
