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

// Matches header cells against one table of names, and picks a header line's separator by trying
// each candidate through that same matching. The table's index is the numeric value of TColumn,
// which ties together ColumnOfHeader, EnglishName and JapaneseName. HeaderSeparator calls
// ColumnOfHeader on trial cells, so a name added to the table also counts towards the choice of
// separator.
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

constexpr std::array<TOtherName, 14> OtherNames{{
    // a shop's own sheet
    {"都道府県", TColumn::Destination, true, false},
    {"郵便番号", TColumn::Destination, true, false},
    {"住所", TColumn::Destination, true, false},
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

// A place of one party, as Japanese sheets name it: the party's word and what of its place the
// column holds, joined as they are or by a space, _ or ・ (お届け先郵便番号, 配送先_都道府県(名称)
// of EC-CUBE, ご依頼主 住所 of a label printer's sheet), or the party's word after it in
// brackets (郵便番号(配送先)). Only what names the place alone counts: 住所1 or 住所2 of a
// split address may hold no prefecture, and passes through.
constexpr std::array<std::string_view, 7> RecipientWords{"お届け先", "お届先", "届け先", "届先",
                                                         "配送先",   "送付先", "送り先"};
constexpr std::array<std::string_view, 5> SenderWords{"発送元", "ご依頼主", "依頼主", "差出人",
                                                      "送り主"};
constexpr std::array<std::string_view, 6> PlaceWords{"都道府県",     "都道府県名", "都道府県(名称)",
                                                     "都道府県(id)", "郵便番号",   "住所"};
constexpr std::array<std::string_view, 4> Joins{" ", "_", "・", "\xE3\x80\x80"};

bool IsPlaceWord(std::string_view text) {
    return std::ranges::find(PlaceWords, text) != PlaceWords.end();
}

// Whether `text` is a place word with the party `word` before or after it.
bool NamesPlaceOf(std::string_view text, std::string_view word) {
    if (text.starts_with(word)) {
        std::string_view rest = text.substr(word.size());
        for (const std::string_view join : Joins) {
            if (rest.starts_with(join)) {
                rest.remove_prefix(join.size());
                break;
            }
        }
        return IsPlaceWord(rest);
    }
    const std::size_t open = text.size() - std::min(text.size(), word.size() + 2);
    return text.ends_with(")") && text.substr(open).starts_with("(") &&
           text.substr(open + 1, word.size()) == word && IsPlaceWord(text.substr(0, open));
}

std::optional<THeaderName> PlaceOfParty(std::string_view text) {
    for (const std::string_view word : RecipientWords) {
        if (NamesPlaceOf(text, word)) {
            return THeaderName{TColumn::Destination, true, true};
        }
    }
    for (const std::string_view word : SenderWords) {
        if (NamesPlaceOf(text, word)) {
            return THeaderName{TColumn::Origin, true, false};
        }
    }
    return std::nullopt;
}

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

// The column that a folded header cell names as it stands.
std::optional<THeaderName> NamedColumn(std::string_view text) {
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
    return PlaceOfParty(text);
}

// A weight's name with its unit after it, in brackets or parted by a space or _.
struct TWeightUnit {
    std::string_view Unit;
    bool Grams;
};
constexpr std::array<TWeightUnit, 5> WeightUnits{
    {{"kg", false}, {"キロ", false}, {"キログラム", false}, {"g", true}, {"グラム", true}}};
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> UnitBrackets{
    {{"(", ")"}, {"[", "]"}, {"", ""}}};

std::optional<THeaderName> WeightWithUnit(std::string_view text) {
    for (const auto& [open, close] : UnitBrackets) {
        for (const TWeightUnit& unit : WeightUnits) {
            const std::string mark =
                std::string(open) + std::string(unit.Unit) + std::string(close);
            if (!text.ends_with(mark)) {
                continue;
            }
            std::string_view name = text.substr(0, text.size() - mark.size());
            if (name.ends_with(' ') || name.ends_with('_')) {
                name.remove_suffix(1);
            } else if (open.empty()) {
                continue; // a unit without brackets stands apart from the name
            }
            if (std::optional<THeaderName> column = NamedColumn(name);
                column && column->Column == TColumn::Weight) {
                column->Grams = unit.Grams;
                return column;
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<THeaderName> ColumnOfHeader(std::string_view cell) {
    const std::string text = AsciiLower(FoldWidth(TrimCell(cell)));
    if (text.empty()) {
        return std::nullopt;
    }
    if (std::optional<THeaderName> column = NamedColumn(text)) {
        return column;
    }
    return WeightWithUnit(text);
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
        // Counts decide only while no candidate has named a column: "a;b;c" names none and gives
        // ';' by 2 to 0. With equal names above zero the earlier candidate stays.
        if (named > bestNamed || (named == bestNamed && bestNamed == 0 && count > bestCount)) {
            best = separator;
            bestNamed = named;
            bestCount = count;
        }
    }
    return best;
}

} // namespace portena
