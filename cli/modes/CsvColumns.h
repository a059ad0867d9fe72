#pragma once

// The columns of a CSV batch as its header names them: in English in any case (origin,
// Destination, " weight ") or by the window's own captions (発送元, お届先, 重さ, ...), and the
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
    bool Japanese; // named by a caption of the window rather than in English
};

// The column that a header cell names; nothing for a column that passes through.
std::optional<THeaderName> ColumnOfHeader(std::string_view cell);

// The English and the Japanese name of a column, as the batch writes its added columns and
// names the columns in messages.
std::string_view EnglishName(TColumn column);
std::string_view JapaneseName(TColumn column);

// The separator of the header line: comma, tab or semicolon, whichever splits it into the
// most cells that name columns; with none named, the one it holds most often; else a comma.
char HeaderSeparator(std::string_view line);

} // namespace portena
