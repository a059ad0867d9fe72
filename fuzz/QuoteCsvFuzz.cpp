// portena-quote --csv on arbitrary bytes. The last bytes of the input choose how it is read: the
// encoding (told from the input, or named: UTF-8, CP932, UTF-16, EUC-JP), whether the input is
// repeated up to 256 KiB (long first lines, the blocks' edges, detection far in), and the size
// of the reads. The batch fed in reads of that size must give what it gives fed whole: the same
// output, messages and status. The CSV reader read in small chunks must give the same records
// as in one.
//
// Read as UTF-8 (named, or told from an input that is UTF-8 throughout), bytes that are not
// UTF-8 end the run with one message; otherwise the output is read back as CSV: for a
// comma-separated header that names its columns in English and has none of the added ones, the
// output's header is the input's with zone, total and error added, there is one row for every
// input row, an empty row stays empty, and every priced row carries the zone and total that
// CalculateQuote gives for the request its own origin, destination, weight and option cells
// make.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Csv.h"
#include "cli/modes/CsvBatch.h"
#include "cli/modes/CsvColumns.h"
#include "cli/tests/ChunkedBytes.h"
#include "fuzz/FuzzCheck.h"
#include "names/CellText.h"
#include "names/Prefectures.h"
#include "names/Quantities.h"
#include "tariff/Quote.h"
#include "text/Encoding.h"
#include "text/Utf8.h"

namespace {

using namespace portena;

using TRecord = std::vector<std::string>;

struct TRun {
    int Status = 0;
    std::string Out;
    std::string Err;
};

TRun RunBatch(std::string_view input, std::size_t piece, const TBatchOptions& options) {
    TChunks in(std::string(input), piece);
    std::ostringstream out;
    std::ostringstream err;
    TRun run;
    run.Status = RunCsvBatch(in, options, out, err);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

// The byte `back` places from the end, or 0.
std::uint8_t Choice(const std::uint8_t* data, std::size_t size, std::size_t back) {
    return size > back ? data[size - 1 - back] : 0;
}

std::vector<TRecord> ReadAll(const std::string& text, bool* byteOrderMark = nullptr,
                             std::size_t chunkBytes = TCsvReader::DefaultChunkBytes) {
    std::istringstream in(text);
    TCsvReader reader(in, chunkBytes);
    TCsvRecord record;
    std::vector<TRecord> records;
    while (reader.Read(record)) {
        TRecord& fields = records.emplace_back();
        for (std::size_t i = 0; i < record.Size(); ++i) {
            fields.emplace_back(record.Field(i));
        }
    }
    if (byteOrderMark != nullptr) {
        *byteOrderMark = reader.HadByteOrderMark();
    }
    return records;
}

constexpr std::size_t Absent = static_cast<std::size_t>(-1);
// The problems of one row or of the header, each naming its value cut short, on one line.
constexpr std::size_t LongestMessage = 4096;

std::size_t ColumnOf(const TRecord& header, std::size_t width, TColumn column) {
    for (std::size_t i = 0; i < width; ++i) {
        const auto name = ColumnOfHeader(header[i]);
        if (name && name->Column == column) {
            return i;
        }
    }
    return Absent;
}

// The header is one that the checks below can read: comma-separated, in English, without
// 代金引換 and without the columns that the batch adds.
bool PlainHeader(const TRecord& header) {
    for (const std::string& cell : header) {
        const auto name = ColumnOfHeader(cell);
        if (name && (name->Japanese || name->Column == TColumn::Zone ||
                     name->Column == TColumn::Total || name->Column == TColumn::Error)) {
            return false;
        }
    }
    return true;
}

bool ParseInto(std::string_view text, TParsedCode (*parse)(std::string_view),
               TSelectionCode& code) {
    const TParsedCode parsed = parse(text);
    code = parsed.Code;
    return parsed.Ok();
}

// The request a priced row stands for, read from its cells by the value parsers.
TQuoteRequest RequestOf(const TRecord& row, const TRecord& header, std::size_t width) {
    TQuoteRequest request;
    const auto cell = [&](TColumn name) -> std::string_view {
        const std::size_t column = ColumnOf(header, width, name);
        return column == Absent ? std::string_view() : TrimCell(row[column]);
    };
    bool ok = ParseInto(cell(TColumn::Origin), ParseOrigin, request.OriginCode) &&
              ParseInto(cell(TColumn::Destination), ParseDestination, request.DestinationCode) &&
              ParseInto(cell(TColumn::Weight), ParseWeight, request.WeightClass);
    const std::array<std::pair<TColumn, bool*>, 4> flags{
        {{TColumn::Express, &request.Options.Express},
         {TColumn::Chilled, &request.Options.Chilled},
         {TColumn::Date, &request.Options.DateDesignated},
         {TColumn::Collect, &request.Options.CollectOnDelivery}}};
    for (const auto& [name, flag] : flags) {
        TSelectionCode set = 0;
        ok = ParseInto(cell(name), ParseFlag, set) && ok;
        *flag = set != 0;
    }
    if (!SaysNoGoodsValue(cell(TColumn::Cod))) {
        request.Options.CashOnDelivery = true;
        ok = ParseInto(cell(TColumn::Cod), ParseGoodsValue, request.GoodsValueBand) && ok;
    }
    PORTENA_FUZZ_CHECK(ok, "a priced row holds a refused cell");
    return request;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t LongestInput = std::size_t{256} << 10;
    std::string input(reinterpret_cast<const char*>(data), size);
    if (const unsigned stretch = Choice(data, size, 2) % 16; stretch >= 12 && size > 0) {
        const std::size_t wanted = std::min(LongestInput, (stretch - 11) * (std::size_t{64} << 10));
        const std::string unit = input;
        while (input.size() < wanted) {
            input += unit;
        }
        input.resize(wanted);
    }
    TBatchOptions options;
    static constexpr std::array<const char*, 8> Encodings{nullptr, nullptr, nullptr,  nullptr,
                                                          "UTF-8", "CP932", "UTF-16", "EUC-JP"};
    const char* const named = Encodings[Choice(data, size, 1) % Encodings.size()];
    if (named != nullptr) {
        options.Encoding = EncodingNamed(named);
        PORTENA_FUZZ_CHECK(options.Encoding.has_value(), named);
    }
    // Reads of a few bytes, or around the reader's and the decoder's blocks of 64 KiB.
    const std::uint8_t last = Choice(data, size, 0);
    const std::size_t piece = last >= 248 ? (std::size_t{64} << 10) + last - 252 : 1 + last % 61;

    const TRun whole = RunBatch(input, input.size() + 1, options);
    const TRun chunked = RunBatch(input, piece, options);
    PORTENA_FUZZ_CHECK(chunked.Status == whole.Status && chunked.Out == whole.Out &&
                           chunked.Err == whole.Err,
                       std::to_string(piece) + " bytes a read:\n" + chunked.Err + "\n" + whole.Err);
    const int status = whole.Status;
    const TRun& batch = whole;
    PORTENA_FUZZ_CHECK(status == 0 || status == 2 || status == 1, std::to_string(status));

    std::istringstream messages(batch.Err);
    for (std::string line; std::getline(messages, line);) {
        PORTENA_FUZZ_CHECK(fuzz::MessageFault(line, LongestMessage) == nullptr, line);
    }
    const std::string_view text = std::string_view(input).starts_with(Utf8ByteOrderMark)
                                      ? std::string_view(input).substr(3)
                                      : std::string_view(input);
    const bool readAsUtf8 =
        named == nullptr ? IsValidUtf8(text) : std::string_view(named) == "UTF-8";
    if (!readAsUtf8) {
        return 0; // another encoding: the output is not read back
    }
    if (!IsValidUtf8(text)) {
        // One message naming the encoding, at the end; what came before it may be priced.
        // A header refused before the bytes are met ends the run first.
        PORTENA_FUZZ_CHECK(
            (status == 1 && batch.Err.find("cannot read the input: line ") != std::string::npos) ||
                (status == 2 && batch.Out.empty()),
            batch.Err);
        return 0;
    }
    PORTENA_FUZZ_CHECK(status != 1, batch.Err);

    bool inputMark = false;
    const std::vector<TRecord> rows = ReadAll(input, &inputMark);
    // Read in small chunks, the last byte picking their size, quotes, CRs and LFs fall on the
    // chunks' edges.
    const std::size_t chunkBytes = 3 + last % 61;
    bool smallChunksMark = false;
    PORTENA_FUZZ_CHECK(ReadAll(input, &smallChunksMark, chunkBytes) == rows &&
                           smallChunksMark == inputMark,
                       std::to_string(chunkBytes) + " bytes a chunk");
    if (batch.Out.empty()) {
        PORTENA_FUZZ_CHECK(status == 2 && !batch.Err.empty(), "refused without a message");
        return 0;
    }
    bool outputMark = false;
    const std::vector<TRecord> written = ReadAll(batch.Out, &outputMark);
    PORTENA_FUZZ_CHECK(outputMark == inputMark, batch.Out);
    PORTENA_FUZZ_CHECK(!rows.empty() && written.size() == rows.size(), batch.Out);

    if (HeaderSeparator(input.substr(0, input.find_first_of("\r\n"))) != ',' ||
        !PlainHeader(rows.front())) {
        return 0;
    }
    const TRecord& header = written.front();
    const std::size_t width = rows.front().size();
    if (header == rows.front()) {
        // The header stands below a title row, which came back as it was: its rows are not
        // read back here.
        return 0;
    }
    PORTENA_FUZZ_CHECK(header.size() == width + 3, batch.Out);
    PORTENA_FUZZ_CHECK(header[width] == "zone" && header[width + 1] == "total" &&
                           header[width + 2] == "error",
                       batch.Out);

    bool refused = false;
    for (std::size_t r = 1; r < written.size(); ++r) {
        const TRecord& row = written[r];
        // zone, total and error stand under their names whatever the row's count of fields;
        // fields past the header's follow them.
        PORTENA_FUZZ_CHECK(row.size() ==
                               width + 3 + (rows[r].size() > width ? rows[r].size() - width : 0),
                           batch.Out);
        const std::string& error = row[width + 2];
        if (!error.empty()) {
            refused = true;
            PORTENA_FUZZ_CHECK(fuzz::MessageFault(error, LongestMessage) == nullptr, error);
            PORTENA_FUZZ_CHECK(row[width].empty() && row[width + 1].empty(), batch.Out);
            PORTENA_FUZZ_CHECK(batch.Err.find(": " + error + "\n") != std::string::npos, batch.Err);
            continue;
        }
        if (std::ranges::all_of(rows[r], [](const std::string& f) { return f.empty(); })) {
            PORTENA_FUZZ_CHECK(row[width].empty() && row[width + 1].empty(), batch.Out);
            continue; // an empty row: no shipment and no error
        }
        PORTENA_FUZZ_CHECK(row.size() == width + 3 && rows[r].size() == width, batch.Out);
        PORTENA_FUZZ_CHECK(std::equal(rows[r].begin(), rows[r].end(), row.begin()), batch.Out);
        const TQuoteResult result = CalculateQuote(RequestOf(row, header, width));
        PORTENA_FUZZ_CHECK(!result.PriceText.empty() && row[width + 1] == result.PriceText,
                           row[width + 1] + " / " + result.PriceText);
        PORTENA_FUZZ_CHECK(row[width] == std::to_string(result.Zone), row[width]);
    }
    PORTENA_FUZZ_CHECK(refused == (status == 2), batch.Out);
    return 0;
}
