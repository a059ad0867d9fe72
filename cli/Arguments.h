#pragma once

// The command line of portena-quote: what its options and its three values ask for.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Options.h"
#include "tariff/Quote.h"
#include "text/Encoding.h"

namespace portena {

struct TCliArguments {
    TRunMode Mode = TRunMode::Quote;
    bool Json = false; // --json: the quote or the rate table as JSON
    // --csv [FILE]: empty or "-" for standard input.
    std::string CsvFile;
    std::optional<TEncoding> Encoding;       // --encoding ENC, with --csv
    std::optional<TEncoding> OutputEncoding; // --output-encoding ENC, with --csv or --table
    bool ByteOrderMark = false;              // --bom, with --csv or --table
    // --origin ORIGIN, with --csv: the origin of the rows of a file without an origin column.
    std::optional<TSelectionCode> CsvOrigin;
    bool ShowPlaces = false; // --places, with --csv: the prefectures taken for each row
    TQuoteRequest Request;
};

struct TParsedArguments {
    TCliArguments Arguments;
    std::vector<std::string> Errors; // one line each, without the program name
};

// The arguments after the program's name. --help wins over --version, and both over every
// refusal; --csv refuses every other option and argument; --table and --map exclude each other.
TParsedArguments ParseArguments(std::span<const std::string> args);

// What --version prints: the name and version, the copyright and the licence, in GNU's form.
std::string VersionText();

} // namespace portena
