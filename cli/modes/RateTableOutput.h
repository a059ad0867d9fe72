#pragma once

// portena-quote --table: the rate table written out in the encoding asked for. Apart from
// RateTable.h, so that a front end that only builds the table needs no character conversion.

#include <optional>
#include <ostream>

#include "tariff/Quote.h"
#include "text/Encoding.h"

namespace portena {

// What the rate table needs.
struct TRateTableSettings {
    TQuoteRequest Request; // the origin, the options and any weight class of one fee column
    bool Json = false;     // JSON (UTF-8, no byte-order mark) instead of CSV
    std::optional<TEncoding> OutputEncoding; // the CSV's, UTF-8 when none
    bool ByteOrderMark = false;              // before the CSV
};

// Writes the table of `settings.Request` as JSON (UTF-8), or as CSV in UTF-8 or the
// --output-encoding, after a byte-order mark where --bom asks for one or the encoding needs
// one. Gives the exit status: 0, or 2 (with a message on `err`, and nothing written) when the
// encoding cannot hold a character of the table.
int RunRateTable(const TRateTableSettings& settings, std::ostream& out, std::ostream& err);

} // namespace portena
