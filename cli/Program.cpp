// portena-quote: one quote from the command line, a CSV batch of them, a rate table or a map.

#include "cli/Program.h"

#include <string>

#include "cli/Arguments.h"
#include "cli/Messages.h"
#include "cli/modes/CsvBatch.h"
#include "cli/modes/RateTable.h"
#include "cli/modes/SingleQuote.h"
#include "cli/modes/ZoneMap.h"

namespace portena {

int RunQuoteCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
                std::ostream& err, const TProgressSettings& progress) {
    const TParsedArguments parsed = ParseArguments(args);
    const TCliArguments& arguments = parsed.Arguments;
    const bool answersAnyway =
        arguments.Mode == TRunMode::Help || arguments.Mode == TRunMode::Version;
    if (!answersAnyway && !parsed.Errors.empty()) {
        for (const std::string& error : parsed.Errors) {
            WriteMessage(err, error);
        }
        return 2;
    }
    int status = 0;
    switch (arguments.Mode) {
    case TRunMode::Help:
        out << UsageText;
        break;
    case TRunMode::Version:
        out << VersionText;
        break;
    case TRunMode::Csv:
        status = RunCsvBatch(in, out, err, progress);
        break;
    case TRunMode::Table:
        out << (arguments.Json ? RateTableJson(arguments.Request)
                               : RateTableCsv(arguments.Request));
        break;
    case TRunMode::Map:
        out << ZoneMapSvg(arguments.Request);
        break;
    case TRunMode::Quote:
        if (const int quoted = RunSingleQuote(arguments.Request, arguments.Json, out, err);
            quoted != 0) {
            return quoted;
        }
        break;
    }
    out.flush();
    if (!out) {
        WriteMessage(err, "cannot write the output");
        return 1;
    }
    return status;
}

} // namespace portena
