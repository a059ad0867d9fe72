// portena-quote's command line: the input's bytes, split at NUL bytes, are the arguments after
// the program's name; standard input is empty, and no file is named for --csv. Every run must end
// in an exit status of 0, 1 or 2 with a message for every refusal, and a printed quote must be
// CalculateQuote's for the request the arguments made.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Program.h"
#include "cli/Usage.h"
#include "cli/modes/SingleQuote.h"
#include "fuzz/FuzzCheck.h"
#include "messages/Messages.h"
#include "tables/RateTable.h"
#include "tables/ZoneMap.h"
#include "text/Encoding.h"

namespace {

using namespace portena;

std::vector<std::string> SplitAtNul(std::string_view bytes) {
    std::vector<std::string> args;
    if (bytes.empty()) {
        return args;
    }
    std::size_t begin = 0;
    for (;;) {
        const std::size_t nul = bytes.find('\0', begin);
        args.emplace_back(bytes.substr(begin, nul - begin));
        if (nul == std::string_view::npos) {
            return args;
        }
        begin = nul + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> args =
        SplitAtNul(std::string_view(reinterpret_cast<const char*>(data), size));
    const TParsedArguments parsed = ParseArguments(args);
    const TCliArguments& arguments = parsed.Arguments;
    // --csv FILE would open whatever path the bytes name (a FIFO would wait for ever); the files
    // are the binary tests' part.
    if (arguments.Mode == TRunMode::Csv && parsed.Errors.empty() && !arguments.CsvFile.empty() &&
        arguments.CsvFile != "-") {
        return 0;
    }
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunQuoteCli(args, in, out, err);
    PORTENA_FUZZ_CHECK(status == 0 || status == 1 || status == 2, std::to_string(status));
    if (arguments.Mode == TRunMode::Help) {
        PORTENA_FUZZ_CHECK(status == 0 && out.str() == UsageText(), err.str());
        return 0;
    }
    if (arguments.Mode == TRunMode::Version) {
        // Like --help, --version answers whatever else the arguments hold.
        PORTENA_FUZZ_CHECK(status == 0 && out.str() == VersionText() && err.str().empty(),
                           err.str());
        return 0;
    }
    if (!parsed.Errors.empty()) {
        PORTENA_FUZZ_CHECK(status == 2 && out.str().empty(), out.str());
        std::string messages;
        for (const std::string& error : parsed.Errors) {
            // One short line each, whatever the arguments held.
            PORTENA_FUZZ_CHECK(!error.empty() && fuzz::MessageFault(error, 1000) == nullptr, error);
            messages += "portena-quote: " + error + "\n";
        }
        // Then the line that points at --help.
        messages += std::string(HelpHint) + "\n";
        PORTENA_FUZZ_CHECK(err.str() == messages, err.str());
        return 0;
    }
    switch (arguments.Mode) {
    case TRunMode::Csv:
        // No input at all: no header row.
        PORTENA_FUZZ_CHECK(status == 2 && out.str().empty() && !err.str().empty(), err.str());
        return 0;
    case TRunMode::Table:
        if (!arguments.Json && (arguments.OutputEncoding || arguments.ByteOrderMark)) {
            // The builder's CSV through the encoder asked for, or one refusal and no byte out.
            TOutputEncoder encoder(arguments.OutputEncoding.value_or(TEncoding{}),
                                   arguments.ByteOrderMark);
            std::string expected(encoder.Prefix());
            const bool held =
                encoder.Encode(RateTableCsv(arguments.Request), expected) == std::string::npos;
            PORTENA_FUZZ_CHECK(held ? status == 0 && out.str() == expected && err.str().empty()
                                    : status == 2 && out.str().empty() && !err.str().empty(),
                               err.str());
            return 0;
        }
        [[fallthrough]];
    case TRunMode::Map: {
        // The rate card or the map of the origin, with the options given.
        const std::string expected = arguments.Mode == TRunMode::Map ? ZoneMapSvg(arguments.Request)
                                     : arguments.Json ? RateTableJson(arguments.Request)
                                                      : RateTableCsv(arguments.Request);
        PORTENA_FUZZ_CHECK(status == 0 && out.str() == expected && err.str().empty(), err.str());
        return 0;
    }
    case TRunMode::Quote:
    case TRunMode::Help:
    case TRunMode::Version:
        break;
    }
    PORTENA_FUZZ_CHECK(IsComplete(arguments.Request), out.str());
    const TQuoteResult result = CalculateQuote(arguments.Request);
    const std::string expected = arguments.Json ? QuoteJson(arguments.Request, result)
                                                : result.PriceText + "\t" + result.ZoneText + "\n";
    PORTENA_FUZZ_CHECK(status == 0 && !result.PriceText.empty(), err.str());
    PORTENA_FUZZ_CHECK(out.str() == expected && err.str().empty(), out.str() + " / " + expected);
    return 0;
}
