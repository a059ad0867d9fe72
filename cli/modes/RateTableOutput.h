#pragma once

// portena-quote --table: the rate table written out in the encoding asked for. Apart from
// RateTable.h, so that a front end that only builds the table needs no character conversion.

#include <ostream>

#include "cli/Arguments.h"

namespace portena {

// Writes the table of `arguments.Request` as JSON (UTF-8), or as CSV in UTF-8 or the
// --output-encoding, after a byte-order mark where --bom asks for one or the encoding needs
// one. Gives the exit status: 0, or 2 (with a message on `err`, and nothing written) when the
// encoding cannot hold a character of the table.
int RunRateTable(const TCliArguments& arguments, std::ostream& out, std::ostream& err);

} // namespace portena
