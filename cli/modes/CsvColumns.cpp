// Header cells and separators.

#include "cli/modes/CsvColumns.h"

#include <algorithm>
#include <array>

#include "messages/Translation.h"
#include "names/CellText.h"
#include "text/Ascii.h"
#include "text/Utf8.h"

namespace portena {

namespace {

struct TNames {
    std::string_view English;
    std::string_view Japanese;
    std::string_view OtherJapanese; // a second spelling, or empty
};

// The names that the batch writes and names in messages, one English and one Japanese for each
// column, and the window's captions.
constexpr std::array<TNames, ColumnCount> Names{{
    {"origin", "発送元", ""},
    {"destination", "お届先", "お届け先"},
    {"weight", "重さ", ""},
    {"express", "速達", ""},
    {"chilled", "保冷郵便", ""},
    {"date", "配達日指定", ""},
    {"collect", "着払い", ""},
    {"cod", "品代", ""},
    {"", "代金引換", ""},
    {"zone", "地帯", ""},
    {"total", "料金", ""},
    {"error", "エラー", ""},
}};

// The other names of a column, as shops' own sheets and order exports give them, folded as
// ColumnOfHeader folds a cell (ASCII in lowercase, full-width forms as ASCII: 都道府県(ID)
// stands for 都道府県（ID） too). A destination column may hold a prefecture, its JIS number,
// a postal code or an address: ParseDestination reads them all.
struct TOtherName {
    std::string_view Name;
    TColumn Column;
    bool Japanese;
    bool Recipient;
};

constexpr std::array<TOtherName, 19> OtherNames{{
    // a shop's own sheet
    {"都道府県", TColumn::Destination, true, false},
    {"郵便番号", TColumn::Destination, true, false},
    {"住所", TColumn::Destination, true, false},
    {"お届け先住所", TColumn::Destination, true, true},
    {"送付先住所", TColumn::Destination, true, true},
    // EC-CUBE's order and shipping exports (配送先_住所1 holds the address after its
    // prefecture, so it names no place alone)
    {"配送先_都道府県(名称)", TColumn::Destination, true, true},
    {"配送先_都道府県(id)", TColumn::Destination, true, true},
    {"配送先_郵便番号", TColumn::Destination, true, true},
    // 楽天's order file (its postal code comes in two cells, 送付先郵便番号1 and 2)
    {"送付先住所都道府県", TColumn::Destination, true, true},
    // Amazon's order reports
    {"ship-state", TColumn::Destination, false, true},
    {"ship-postal-code", TColumn::Destination, false, true},
    // Shopify's order export
    {"shipping province", TColumn::Destination, false, true},
    {"shipping province name", TColumn::Destination, false, true},
    {"shipping zip", TColumn::Destination, false, true},
    // WooCommerce's order field
    {"shipping_state", TColumn::Destination, false, true},
    // the weight and the goods value of 代金引換
    {"重量", TColumn::Weight, true, false},
    {"代引金額", TColumn::Cod, true, false},
    {"代引き金額", TColumn::Cod, true, false},
    {"代引額", TColumn::Cod, true, false},
}};

// A kana (in either width) or a kanji, as a Japanese header holds and an English one does not.
bool HoldsJapanese(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const TUtf8Step step = ReadUtf8(text, pos);
        pos += step.Length;
        const char32_t c = step.CodePoint;
        if (step.WellFormed && ((c >= 0x3041 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) ||
                                (c >= 0xFF66 && c <= 0xFF9F))) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<THeaderName> ColumnOfHeader(std::string_view cell) {
    const std::string text = AsciiLower(FoldWidth(TrimCell(cell)));
    if (text.empty()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < Names.size(); ++i) {
        const auto column = static_cast<TColumn>(i);
        const bool recipient = column == TColumn::Destination;
        if (text == Names[i].English) {
            return THeaderName{column, false, recipient};
        }
        if (text == Names[i].Japanese || text == Names[i].OtherJapanese) {
            return THeaderName{column, true, recipient};
        }
    }
    for (const TOtherName& name : OtherNames) {
        if (text == name.Name) {
            return THeaderName{name.Column, name.Japanese, name.Recipient};
        }
    }
    return std::nullopt;
}

bool JapaneseHeader(const std::vector<std::string_view>& cells) {
    for (const std::string_view cell : cells) {
        if (const std::optional<THeaderName> name = ColumnOfHeader(cell)) {
            return name->Japanese;
        }
    }
    for (const std::string_view cell : cells) {
        if (HoldsJapanese(cell)) {
            return true;
        }
    }
    return false;
}

std::string_view EnglishName(TColumn column) {
    const TNames& names = Names[static_cast<std::size_t>(column)];
    return names.English.empty() ? names.Japanese : names.English;
}

std::string_view JapaneseName(TColumn column) {
    return Names[static_cast<std::size_t>(column)].Japanese;
}

std::string_view ColumnName(TColumn column, bool japanese) {
    return japanese ? JapaneseName(column) : EnglishName(column);
}

const char* HeaderExpected(bool japanese) {
    return japanese ? TrLater("the columns 発送元, お届先 and 重さ, or origin, destination and "
                              "weight; see portena-quote --help")
                    : TrLater("the columns origin, destination and weight, or 発送元, お届先 "
                              "and 重さ; see portena-quote --help");
}

char HeaderSeparator(std::string_view line) {
    static constexpr std::array<char, 3> Candidates{',', '\t', ';'};
    char best = ',';
    std::size_t bestNamed = 0;
    std::size_t bestCount = 0;
    for (const char separator : Candidates) {
        std::size_t named = 0;
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = std::min(line.find(separator, start), line.size());
            std::string_view cell = TrimCell(line.substr(start, end - start));
            if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
                cell = cell.substr(1, cell.size() - 2);
            }
            named += ColumnOfHeader(cell).has_value() ? 1 : 0;
            if (end == line.size()) {
                break;
            }
            start = end + 1;
        }
        const auto count = static_cast<std::size_t>(std::ranges::count(line, separator));
        if (named > bestNamed || (named == bestNamed && bestNamed == 0 && count > bestCount)) {
            best = separator;
            bestNamed = named;
            bestCount = count;
        }
    }
    return best;
}

} // namespace portena
