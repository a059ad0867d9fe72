// portena-quote: one quote from the command line, a CSV batch of them, a rate table or a map.

#include "cli/Program.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "cli/Arguments.h"
#include "cli/Batch.h"
#include "cli/Input.h"
#include "cli/Interrupt.h"
#include "cli/RateTable.h"
#include "cli/Values.h"
#include "cli/ZoneMap.h"

namespace portena {

namespace {

void AppendJsonString(std::string& json, std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    json.push_back('"');
    for (const char c : text) {
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                json += "\\u00";
                json.push_back(Hex[static_cast<unsigned char>(c) >> 4]);
                json.push_back(Hex[static_cast<unsigned char>(c) & 0xF]);
            } else {
                json.push_back(c);
            }
        }
    }
    json.push_back('"');
}

// --csv: the file named, or standard input.
int RunCsv(const TCliArguments& arguments, std::istream& in, std::ostream& out, std::ostream& err,
           const TStreamSettings& streams) {
    TBatchOptions options;
    options.Progress = streams.Progress;
    options.Encoding = arguments.Encoding;
    options.OutputEncoding = arguments.OutputEncoding;
    options.ByteOrderMark = arguments.ByteOrderMark;
    const bool named = !arguments.CsvFile.empty() && arguments.CsvFile != "-";
    if (!named && streams.InputFd < 0) {
        return RunCsvBatch(in, out, err, options);
    }
    int fd = streams.InputFd;
    if (named) {
        fd = open(arguments.CsvFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            err << MessagePrefix << "cannot open " << QuotedValue(arguments.CsvFile) << ": "
                << std::strerror(errno) << '\n';
            return 1;
        }
    }
    TFileBytes bytes(fd);
    options.Progress.InputBytes = bytes.RegularFileSize();
    options.Progress.InputPosition = [&bytes] { return bytes.BytesRead(); };
    if (streams.InputFd >= 0) {
        InstallInterruptHandler(); // the real program: Ctrl+C ends the batch at a record's end
    }
    const int status = RunCsvBatch(bytes, out, err, options);
    if (named) {
        close(fd);
    }
    return status;
}

} // namespace

std::string QuoteJson(const TQuoteResult& result) {
    std::string json = "{";
    const auto number = [&json](std::string_view key, long value) {
        json += '"';
        json += key;
        json += "\":";
        json += std::to_string(value);
        json += ',';
    };
    const auto text = [&json](std::string_view key, std::string_view value) {
        json += '"';
        json += key;
        json += "\":";
        AppendJsonString(json, value);
        json += ',';
    };
    number("Zone", result.Zone);
    number("BaseCharge", result.BaseCharge);
    number("CollectCharge", result.CollectCharge);
    number("CodCharge", result.CodCharge);
    number("ExpressCharge", result.ExpressCharge);
    number("ChilledCharge", result.ChilledCharge);
    number("DateCharge", result.DateCharge);
    number("Total", result.Total);
    text("PriceText", result.PriceText);
    text("ZoneText", result.ZoneText);
    text("MissingText", result.MissingText);
    text("WarningText", result.WarningText);
    json.back() = '}';
    json += '\n';
    return json;
}

int RunQuoteCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
                std::ostream& err, const TStreamSettings& streams) try {
    const TParsedArguments parsed = ParseArguments(args);
    const TCliArguments& arguments = parsed.Arguments;
    int status = 0;
    if (arguments.Help) {
        out << UsageText;
    } else if (arguments.Version) {
        out << VersionText;
    } else if (!parsed.Errors.empty()) {
        for (const std::string& error : parsed.Errors) {
            err << MessagePrefix << error << '\n';
        }
        return 2;
    } else if (arguments.Csv) {
        status = RunCsv(arguments, in, out, err, streams);
    } else if (arguments.Table) {
        out << (arguments.Json ? RateTableJson(arguments.Request)
                               : RateTableCsv(arguments.Request));
    } else if (arguments.Map) {
        out << ZoneMapSvg(arguments.Request);
    } else {
        const TQuoteResult result = CalculateQuote(parsed.Arguments.Request);
        if (result.PriceText.empty()) {
            err << MessagePrefix << NoPriceText << '\n';
            return 1;
        }
        if (parsed.Arguments.Json) {
            out << QuoteJson(result);
        } else {
            out << result.PriceText << '\t' << result.ZoneText << '\n';
        }
    }
    out.flush();
    if (!out) {
        err << MessagePrefix << "cannot write the output\n";
        return 1;
    }
    return status;
} catch (const std::bad_alloc&) {
    err << MessagePrefix << "out of memory\n";
    return 1;
}

} // namespace portena
