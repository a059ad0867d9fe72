#pragma once

// The rows of a CSV batch: which field holds which column, as the header says, and the answer
// to each row after it: its zone and total, or why it cannot be priced.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Csv.h"
#include "cli/modes/CsvColumns.h"
#include "tariff/Catalogues.h"

namespace portena {

// The columns that the batch adds to every row, in their order: the prefectures taken for the
// row (with --places), then its answer.
enum class TAdded { OriginPrefecture, DestinationPrefecture, Zone, Total, Error };
inline constexpr std::size_t AddedCount = 5;
using TAddedTexts = std::array<std::string_view, AddedCount>;

// What the user tells a batch beside its file.
struct TLayoutOptions {
    std::optional<TSelectionCode> Origin; // --origin: for a file without an origin column
    bool Places = false;                  // --places: the prefectures taken are shown
};

// Which field of a record holds each column, and where the added columns go.
struct TLayout {
    static constexpr std::size_t Absent = static_cast<std::size_t>(-1);
    std::array<std::size_t, ColumnCount> Columns;
    std::array<std::string, ColumnCount> Names; // as the header writes them, for messages
    // Further columns that name the origin or the destination (都道府県 and 郵便番号), with
    // their names; a row's cells in them must agree.
    std::vector<std::pair<TColumn, std::size_t>> MorePlaces;
    std::vector<std::string> MorePlaceNames;
    std::size_t Width = 0;       // the header's fields
    std::size_t OutputWidth = 0; // with the added columns that it had not
    std::size_t Named = 0;       // the header's fields that name a column
    // Where each added column goes in the output, Absent where it is not written; its name;
    // which go after the header's fields, in their order; and whether any of them stands
    // among the header's fields instead.
    std::array<std::size_t, AddedCount> AddedAt{};
    std::array<std::string, AddedCount> AddedNames;
    std::vector<std::size_t> Appended;
    bool AddedInPlace = false;
    bool Japanese = false;
    bool WeightInGrams = false; // the weight's name gives grams as its unit: 重量(g)
    char Separator = ',';
    std::optional<TSelectionCode> Origin;

    std::size_t At(TColumn column) const { return Columns[static_cast<std::size_t>(column)]; }
    const std::string& NameOf(TColumn column) const {
        return Names[static_cast<std::size_t>(column)];
    }
    TAddedTexts AddedNameTexts() const {
        TAddedTexts texts;
        for (std::size_t k = 0; k < AddedCount; ++k) {
            texts[k] = AddedNames[k];
        }
        return texts;
    }
};

// The layout of the header, or in `error` why the header cannot be used: one message that shows
// the header found, and says what is wrong with it and, once, what was expected.
TLayout ReadLayout(const TCsvRecord& header, char separator, const TLayoutOptions& options,
                   std::string& error);

// The texts of the added columns for one row.
struct TRowAnswer {
    std::array<std::string, AddedCount> Added; // by TAdded
    const std::string& Error() const { return Added[static_cast<std::size_t>(TAdded::Error)]; }
    TAddedTexts Texts() const {
        TAddedTexts texts;
        for (std::size_t k = 0; k < AddedCount; ++k) {
            texts[k] = Added[k];
        }
        return texts;
    }
};

// The answer to one data row: a blank row (Excel's empty rows below the data) is no shipment
// and no error; a row of another shape than the header's, or its header again, is refused
// before its cells are read.
TRowAnswer AnswerRow(const TCsvRecord& row, const TCsvRecord& header, const TLayout& layout);

} // namespace portena
