// portena-quote: one quote from the command line, a CSV batch of them, a rate table or a map.

#include "cli/Program.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "cli/Arguments.h"
#include "cli/Input.h"
#include "cli/Interrupt.h"
#include "cli/Usage.h"
#include "cli/modes/CsvBatch.h"
#include "cli/modes/RateTableOutput.h"
#include "cli/modes/SingleQuote.h"
#include "cli/modes/ZoneMapOutput.h"
#include "messages/Messages.h"
#include "messages/Translation.h"

namespace portena {

namespace {

// --csv: the file named, or standard input.
int RunCsv(const TCliArguments& arguments, std::istream& in, std::ostream& out, std::ostream& err,
           const TStreamSettings& streams) {
    TBatchOptions options;
    options.Progress = streams.Progress;
    options.Encoding = arguments.Encoding;
    options.OutputEncoding = arguments.OutputEncoding;
    options.ByteOrderMark = arguments.ByteOrderMark;
    options.Origin = arguments.CsvOrigin;
    options.ShowPlaces = arguments.ShowPlaces;
    // An empty name and "-" both mean standard input, so a file really called "-" has to be given
    // as "./-".
    const bool named = !arguments.CsvFile.empty() && arguments.CsvFile != "-";
    // With no descriptor to read, the batch takes the stream `in`; the input's size and position
    // stay as the caller set them and no interrupt handler is installed.
    if (!named && streams.InputFd < 0) {
        return RunCsvBatch(in, options, out, err);
    }
    int fd = streams.InputFd;
    if (named) {
        fd = open(arguments.CsvFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            WriteMessage(err,
                         FormatMessage(Tr("cannot open {0}: {1}"),
                                       {QuotedValue(arguments.CsvFile), std::strerror(errno)}));
            return 1;
        }
    }
    TFileBytes bytes(fd);
    options.Progress.InputBytes = bytes.RegularFileSize();
    // The callback holds a reference to `bytes`, so it may only be called while `bytes` lives; the
    // batch below runs within that scope.
    options.Progress.InputPosition = [&bytes] { return bytes.BytesRead(); };
    // The test is on the caller's descriptor, not on `fd`: a named file gets the handler too when
    // InputFd is set, while a caller that leaves it at -1 keeps its own signal handling.
    if (streams.InputFd >= 0) {
        InstallInterruptHandler(); // the real program: Ctrl+C ends the batch at a record's end
    }
    const int status = RunCsvBatch(bytes, options, out, err);
    // Only a descriptor opened here is closed; standard input stays open for the caller.
    if (named) {
        close(fd);
    }
    return status;
}

} // namespace

std::vector<std::string> ArgumentsAfterProgramName(int argc, const char* const* argv) {
    // With `argc` 0, argv + 1 would lie past argv + argc and the range below would be invalid.
    if (argc <= 1) {
        return {};
    }
    return std::vector<std::string>(argv + 1, argv + argc);
}

int RunQuoteCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
                std::ostream& err, const TStreamSettings& streams) try {
    const TParsedArguments parsed = ParseArguments(args);
    const TCliArguments& arguments = parsed.Arguments;
    // Help and version are answered even when other arguments were refused, so their errors are
    // dropped.
    const bool answersAnyway =
        arguments.Mode == TRunMode::Help || arguments.Mode == TRunMode::Version;
    if (!answersAnyway && !parsed.Errors.empty()) {
        for (const std::string& error : parsed.Errors) {
            WriteMessage(err, error);
        }
        err << Tr(HelpHint) << '\n';
        return 2;
    }
    int status = 0;
    switch (arguments.Mode) {
    case TRunMode::Help:
        out << UsageText();
        break;
    case TRunMode::Version:
        out << VersionText();
        break;
    case TRunMode::Csv:
        // The batch writes, flushes and names its own failures as it goes.
        return RunCsv(arguments, in, out, err, streams);
    case TRunMode::Table:
        status = RunRateTable(
            {arguments.Request, arguments.Json, arguments.OutputEncoding, arguments.ByteOrderMark},
            out, err);
        break;
    case TRunMode::Map:
        status = RunZoneMap({arguments.Request}, out, err);
        break;
    case TRunMode::Quote:
        // A failed quote returns its own status at once, past the output check below; a table or
        // map keeps its status in `status` and still goes through that check, where a write
        // failure turns it into 1.
        if (const int quoted = RunSingleQuote({arguments.Request, arguments.Json}, out, err);
            quoted != 0) {
            return quoted;
        }
        break;
    }
    // Buffered text may fail only when it is written out, as on a full disk, so the stream is
    // tested after the flush.
    out.flush();
    if (!out) {
        WriteMessage(err, Tr("cannot write the output"));
        return 1;
    }
    return status;
} catch (const std::bad_alloc&) {
    // This handler belongs to the whole function body: the locals are already destroyed here, but
    // the parameter `err` can still be used.
    WriteMessage(err, Tr("out of memory"));
    return 1;
}

} // namespace portena
