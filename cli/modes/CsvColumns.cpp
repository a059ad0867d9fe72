// Header cells and separators.

#include "cli/modes/CsvColumns.h"

#include <algorithm>
#include <array>

#include "names/CellText.h"
#include "text/Ascii.h"

namespace portena {

namespace {

struct TNames {
    std::string_view English;
    std::string_view Japanese;
    std::string_view OtherJapanese; // a second spelling, or empty
};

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

} // namespace

std::optional<THeaderName> ColumnOfHeader(std::string_view cell) {
    const std::string text = AsciiLower(FoldWidth(TrimCell(cell)));
    if (text.empty()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < Names.size(); ++i) {
        const auto column = static_cast<TColumn>(i);
        if (text == Names[i].English) {
            return THeaderName{column, false};
        }
        if (text == Names[i].Japanese || text == Names[i].OtherJapanese) {
            return THeaderName{column, true};
        }
    }
    return std::nullopt;
}

std::string_view EnglishName(TColumn column) {
    const TNames& names = Names[static_cast<std::size_t>(column)];
    return names.English.empty() ? names.Japanese : names.English;
}

std::string_view JapaneseName(TColumn column) {
    return Names[static_cast<std::size_t>(column)].Japanese;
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
