#pragma once

// The rate card of one sending prefecture, for shop systems: the total to every prefecture and
// to 市内 for each weight class, with the same optional services for all. The rows run in the
// order of the JIS X 0401 codes, in which shop systems list the prefectures and number them.
// The builder is a plain function of the request, so that every front end gives the same rows.

#include <string>
#include <string_view>
#include <vector>

#include "tariff/Quote.h"

namespace portena {

struct TRateTableRow {
    int JisCode = 0;         // 1..47; 0 for 市内
    std::string Iso;         // the ISO 3166-2 code, "JP-01".."JP-47"; empty for 市内
    std::string Destination; // the full name (北海道, 青森県, 東京都, 京都府), or 市内
    TZone Zone = ZoneNone;   // 1..4, ZoneLocal for 市内
    std::vector<std::string> Totals; // one per weight of the table, in yen; empty where none
};

struct TRateTable {
    std::string Origin;                    // the origin's full name
    std::vector<std::string_view> Weights; // the classes' names without padding: 2kg迄, ...
    std::vector<TRateTableRow> Rows;       // the 47 prefectures by JIS code, then 市内
};

// `request` gives the origin, the options and the goods-value band; its destination is not read.
// Its weight class, when set, keeps that one class (one fee per prefecture); 0 gives all twelve.
TRateTable BuildRateTable(const TQuoteRequest& request);

// "code,iso,destination,zone,2kg迄,…,30kg迄", then one line per row: "13,JP-13,東京都,1,610,…",
// and ",,市内,5,510,…" last. UTF-8 text, each line ended by "\n".
std::string RateTableCsv(const TRateTable& table);

// {"origin": "東京都", "weights": [...], "rows": [{"code": 1, "iso": "JP-01", "destination":
// "北海道", "zone": 4, "totals": [...]}, ..., {"code": null, "iso": null, "destination": "市内",
// ...}]}, one row per line; a total the tariff does not give is null.
std::string RateTableJson(const TRateTable& table);

// The same texts straight from a request, as portena-quote --table writes them.
std::string RateTableCsv(const TQuoteRequest& request);
std::string RateTableJson(const TQuoteRequest& request);

} // namespace portena
