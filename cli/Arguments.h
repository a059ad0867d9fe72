#pragma once

// The command line of portena-quote: its options, its three values and its usage text.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tariff/Quote.h"
#include "text/Encoding.h"

namespace portena {

// What a run of portena-quote does; the options choose one (see ParseArguments).
enum class TRunMode {
    Quote,   // ORIGIN DESTINATION WEIGHT: Request is complete when there are no errors
    Csv,     // --csv [FILE]: the shipments of FILE or standard input
    Table,   // --table ORIGIN: Request holds the origin, the options and any --weight
    Map,     // --map ORIGIN: Request holds the origin, the options and any --weight
    Help,    // --help or -h, whatever else the arguments hold
    Version, // --version, whatever else the arguments hold but --help
};

struct TCliArguments {
    TRunMode Mode = TRunMode::Quote;
    bool Json = false; // --json: the quote or the rate table as JSON
    // --csv [FILE]: empty or "-" for standard input.
    std::string CsvFile;
    std::optional<TEncoding> Encoding;       // --encoding ENC, with --csv
    std::optional<TEncoding> OutputEncoding; // --output-encoding ENC, with --csv or --table
    bool ByteOrderMark = false;              // --bom, with --csv or --table
    TQuoteRequest Request;
};

struct TParsedArguments {
    TCliArguments Arguments;
    std::vector<std::string> Errors; // one line each, without the program name
};

// The arguments after the program's name. --help wins over --version, and both over every
// refusal; --csv refuses every other option and argument; --table and --map exclude each other.
TParsedArguments ParseArguments(std::span<const std::string> args);

// The usage that --help prints, marked for translation: shown as Tr(UsageText).
extern const char* const UsageText;
// What --version prints: the name and version, the copyright and the licence, in GNU's form.
std::string VersionText();

} // namespace portena
