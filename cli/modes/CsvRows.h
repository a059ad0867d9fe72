#pragma once

// The rows of a CSV batch: which field holds which column, as the header says, and the answer
// to each row after it: its zone and total, or why it cannot be priced.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "cli/Csv.h"
#include "cli/modes/CsvColumns.h"

namespace portena {

// What a batch expects of its header, for the messages that refuse one.
extern const char* const HeaderExpected;

// The columns that the batch adds to every row, in their order.
inline constexpr std::array<TColumn, 3> AddedColumns{TColumn::Zone, TColumn::Total, TColumn::Error};

// Which field of a record holds each column, and where the added columns go.
struct TLayout {
    static constexpr std::size_t Absent = static_cast<std::size_t>(-1);
    std::array<std::size_t, ColumnCount> Columns;
    std::array<std::string, ColumnCount> Names; // as the header writes them, for messages
    std::size_t Width = 0;                      // the header's fields
    std::size_t OutputWidth = 0;                // with the added columns that it had not
    // Which of the added columns go after the header's fields, in their order; and whether
    // any of them stands among the header's fields instead.
    std::array<std::size_t, AddedColumns.size()> Appended{};
    bool AddedInPlace = false;
    bool Japanese = false;
    char Separator = ',';

    std::size_t At(TColumn column) const { return Columns[static_cast<std::size_t>(column)]; }
    const std::string& NameOf(TColumn column) const {
        return Names[static_cast<std::size_t>(column)];
    }
};

// The layout of the header, or in `error` why the header cannot be used: one message that shows
// the header found, and says what is wrong with it and, once, what was expected.
TLayout ReadLayout(const TCsvRecord& header, char separator, std::string& error);

// The texts of the added columns for one row.
struct TRowAnswer {
    std::string Zone;
    std::string Total;
    std::string Error; // empty when the row was priced, or is blank
};

// The answer to one data row: a blank row (Excel's empty rows below the data) is no shipment
// and no error; a row of another shape than the header's, or its header again, is refused
// before its cells are read.
TRowAnswer AnswerRow(const TCsvRecord& row, const TCsvRecord& header, const TLayout& layout);

} // namespace portena
