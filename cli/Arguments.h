#pragma once

// The command line of portena-quote: its options, its three values and its usage text.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Encoding.h"
#include "tariff/Quote.h"

namespace portena {

struct TCliArguments {
    bool Help = false;
    bool Version = false;
    bool Json = false;
    bool Csv = false;
    std::string CsvFile;                     // --csv FILE; empty or "-" for standard input
    std::optional<TEncoding> Encoding;       // --encoding ENC, with --csv
    std::optional<TEncoding> OutputEncoding; // --output-encoding ENC, with --csv
    bool ByteOrderMark = false;              // --bom, with --csv
    bool Table = false;    // --table ORIGIN: Request holds the origin and the options
    bool Map = false;      // --map ORIGIN: Request holds the origin, the options and any --weight
    TQuoteRequest Request; // complete when there are no errors and none of the above is set
};

struct TParsedArguments {
    TCliArguments Arguments;
    std::vector<std::string> Errors; // one line each, without the program name
};

// The arguments after the program's name.
TParsedArguments ParseArguments(std::span<const std::string> args);

extern const std::string_view UsageText;
extern const std::string_view VersionText;

} // namespace portena
