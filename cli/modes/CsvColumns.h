#pragma once

// The columns of a CSV batch as its header names them: in English in any case (origin,
// Destination, " weight "), by the window's own captions (発送元, お届先, 重さ, ...) or as shops'
// order exports name them (配送先_都道府県(名称), ship-state, 重量, 代引金額, ...), and the
// separator that the header line uses.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace portena {

enum class TColumn {
    Origin,
    Destination,
    Weight,
    Express,
    Chilled,
    Date,
    Collect,
    Cod,     // the goods value of cash on delivery (cod, 品代); empty is none
    CodFlag, // 代金引換: beside 品代 it says whether the row is sent cash on delivery
    Zone,    // the columns that the batch adds, found again when a priced file comes back
    Total,
    Error,
};
inline constexpr std::size_t ColumnCount = static_cast<std::size_t>(TColumn::Error) + 1;

struct THeaderName {
    TColumn Column;
    bool Japanese; // named in Japanese (a caption of the window, 都道府県) rather than in English
    // For a destination: the name says the place is the recipient's (お届け先, 配送先_郵便番号,
    // 送付先住所, ship-state, Shipping Province). A plain 都道府県, 郵便番号 or 住所 beside
    // such a column is the orderer's, as EC-CUBE's order export gives both.
    bool Recipient = false;
    // For a weight: the name gives grams as its unit (重量(g), weight_g), so a bare number in it
    // is grams.
    bool Grams = false;
};

// The column that a header cell names, in any case and width, with spaces around, a weight's
// with its unit or not (重量(kg), 重さ（ｇ）, weight [kg], weight_g); nothing for a column that
// passes through.
std::optional<THeaderName> ColumnOfHeader(std::string_view cell);

// Whether a header is in Japanese: its first cell that names a column does so in Japanese, or,
// with none named, it holds a Japanese character (kana or kanji).
bool JapaneseHeader(const std::vector<std::string_view>& cells);

// The English and the Japanese name of a column, as the batch writes its added columns and
// names the columns in messages.
std::string_view EnglishName(TColumn column);
std::string_view JapaneseName(TColumn column);
// The one of the two that a header in Japanese or in English is answered with.
std::string_view ColumnName(TColumn column, bool japanese);

// What a header must name, for the "(expected ...)" part of its refusal: the required columns,
// first in the header's own language, and where the rest is told (marked with TrLater,
// translated where it is shown).
const char* HeaderExpected(bool japanese);

// The separator of the header line: comma, tab or semicolon, whichever splits it into the
// most cells that name columns; with none named, the one it holds most often; else a comma.
char HeaderSeparator(std::string_view line);

} // namespace portena
