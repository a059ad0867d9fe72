// The CSV batch. The input is cut into blocks of whole records; threads take them in turn, price
// them and write the results out in input order. Memory holds a few blocks however long the
// input. The engine keeps nothing between calls, so the blocks share nothing but the header.

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "cli/QuoteCli.h"

namespace portena {

namespace {

constexpr std::string_view Prefix = "portena-quote: ";

enum TColumn : std::size_t { Origin, Destination, Weight, Express, Chilled, Date, Collect, Cod };
constexpr std::array<std::string_view, 8> ColumnNames{
    "origin", "destination", "weight", "express", "chilled", "date", "collect", "cod"};
constexpr std::size_t Absent = static_cast<std::size_t>(-1);
constexpr std::string_view HeaderExpected =
    "a header row naming the columns origin, destination and weight, and optionally express, "
    "chilled, date, collect and cod";

void AddProblem(std::string& error, std::string_view column, std::string_view problem,
                std::string_view expected) {
    if (!error.empty()) {
        error += "; ";
    }
    error += FieldMessage(column, problem, expected);
}

// Prices one data row into `result`, or describes in `error` why it cannot be priced.
void PriceRow(const TCsvRecord& row, const std::array<std::size_t, 8>& columns,
              TQuoteResult& result, std::string& error) {
    TQuoteRequest request;
    const auto code = [&](TColumn column, TParsedCode (*parse)(std::string_view),
                          std::string_view expected, TSelectionCode& target) {
        const TParsedCode parsed = parse(row.Field(columns[column]));
        if (parsed.Ok()) {
            target = parsed.Code;
        } else {
            AddProblem(error, ColumnNames[column], parsed.Problem, expected);
        }
    };
    code(Origin, ParseOrigin, OriginExpected, request.OriginCode);
    code(Destination, ParseDestination, DestinationExpected, request.DestinationCode);
    code(Weight, ParseWeight, WeightExpected, request.WeightClass);

    TQuoteOptions& options = request.Options;
    const std::array<std::pair<TColumn, bool*>, 4> flags{{{Express, &options.Express},
                                                          {Chilled, &options.Chilled},
                                                          {Date, &options.DateDesignated},
                                                          {Collect, &options.CollectOnDelivery}}};
    for (const auto& [column, flag] : flags) {
        if (columns[column] == Absent) {
            continue;
        }
        const std::string_view cell = row.Field(columns[column]);
        if (cell.size() == 1 && (cell[0] == '0' || cell[0] == '1')) {
            *flag = cell[0] == '1'; // the usual cells, without a call
            continue;
        }
        const TParsedCode parsed = ParseFlag(cell);
        if (parsed.Ok()) {
            *flag = parsed.Code != 0;
        } else {
            AddProblem(error, ColumnNames[column], parsed.Problem, FlagExpected);
        }
    }
    if (columns[Cod] != Absent && !row.Field(columns[Cod]).empty()) {
        options.CashOnDelivery = true;
        code(Cod, ParseGoodsValue, GoodsValueExpected, request.GoodsValueBand);
    }
    if (!error.empty()) {
        return;
    }
    if ((options.DateDesignated && (options.Express || options.Chilled)) ||
        (options.CollectOnDelivery && options.CashOnDelivery)) {
        for (const std::string& refused :
             RefusedCombinations(options, {"express", "chilled", "date", "collect", "cod"})) {
            if (!error.empty()) {
                error += "; ";
            }
            error += refused;
        }
        return;
    }
    result = CalculateQuote(request);
    if (result.PriceText.empty()) {
        error = NoPriceText;
    }
}

struct TLayout {
    std::array<std::size_t, 8> Columns;
    std::size_t Width; // fields of the header
};

struct TBlockResult {
    std::string Input; // the block, handed back for reuse
    std::string Output;
    std::size_t Records = 0;
    std::vector<std::pair<std::size_t, std::string>> Errors; // 1-based record in the block
};

// Prices the records of one block and writes each back with zone, total and error.
TBlockResult PriceBlock(std::string input, std::string output, const TLayout& layout) {
    TBlockResult block;
    block.Input = std::move(input);
    block.Output = std::move(output);
    block.Output.clear();
    block.Output.reserve(block.Input.size() + block.Input.size() / 2 + 4096);
    TCsvReader reader(block.Input, false);
    TCsvRecord record;
    TCsvWriter writer(block.Output);
    TQuoteResult result;
    std::string error;
    char zone[8];
    while (reader.Read(record)) {
        ++block.Records;
        error.clear();
        if (record.Unterminated()) {
            error = "unterminated quoted field (expected a closing quote before the end of the "
                    "input)";
        } else if (record.Size() != layout.Width) {
            error = FieldMessage({},
                                 "the row has " + std::to_string(record.Size()) +
                                     (record.Size() == 1 ? " field" : " fields") +
                                     " where the header has " + std::to_string(layout.Width),
                                 "as many fields as the header");
        } else {
            PriceRow(record, layout.Columns, result, error);
        }
        writer.Fields(record);
        for (std::size_t i = record.Size(); i < layout.Width; ++i) {
            writer.Field({});
        }
        if (error.empty() && result.PriceText.size() <= 8) {
            // ",zone,total," in one piece: both are plain digits.
            char tail[24] = {','};
            char* end = std::to_chars(tail + 1, tail + 8, result.Zone).ptr;
            *end++ = ',';
            end = std::copy(result.PriceText.begin(), result.PriceText.end(), end);
            *end++ = ',';
            writer.Raw(std::string_view(tail, static_cast<std::size_t>(end - tail)));
        } else if (error.empty()) {
            const auto written = std::to_chars(zone, zone + sizeof zone, result.Zone);
            writer.Field(std::string_view(zone, static_cast<std::size_t>(written.ptr - zone)));
            writer.Field(result.PriceText);
            writer.Field({});
        } else {
            writer.Field({});
            writer.Field({});
            writer.Field(error);
            block.Errors.emplace_back(block.Records, error);
        }
        writer.EndRecord();
    }
    return block;
}

// Cuts a stream into blocks of whole records. Whether a line end ends a record depends only on
// the quotes before it, so the cut is found by jumping from quote to quote.
class TRecordBlocks {
public:
    TRecordBlocks(std::istream& in, std::size_t blockBytes)
        : in_(in), blockBytes_(std::max<std::size_t>(blockBytes, 1)) {}

    // Fills `block` with the next whole records, about blockBytes of them or one record if that
    // is longer; false at the end of the input.
    bool Next(std::string& block) {
        if (!started_) {
            started_ = true;
            Read(pending_, 3);
            if (pending_ == "\xEF\xBB\xBF") {
                byteOrderMark_ = true;
                pending_.clear();
            }
        }
        block.assign(pending_);
        pending_.clear();
        TScan scan;
        for (;;) {
            if (!eof_) {
                Read(block, blockBytes_);
            }
            Scan(block, scan);
            if (eof_) {
                return !block.empty();
            }
            if (scan.Cut != 0) {
                pending_.assign(block, scan.Cut);
                block.resize(scan.Cut);
                return true;
            }
        }
    }

    bool HadByteOrderMark() const { return byteOrderMark_; }
    bool Failed() const { return failed_; }
    // The whole input has been read (not all of it necessarily handed out).
    bool InputEnded() const { return eof_; }
    // Hands `bytes`, whole records, out again before anything not yet handed out.
    void PutBack(std::string_view bytes) { pending_.insert(0, bytes); }

private:
    struct TScan {
        std::size_t Pos = 0;       // scanned up to here
        std::size_t SpanStart = 0; // where the current stretch outside quotes began
        bool Quoted = false;
        std::size_t Cut = 0; // just after the last record end found; 0 for none
    };

    void Read(std::string& into, std::size_t bytes) {
        const std::size_t old = into.size();
        into.resize(old + bytes);
        in_.read(into.data() + old, static_cast<std::streamsize>(bytes));
        into.resize(old + static_cast<std::size_t>(in_.gcount()));
        if (in_.bad()) {
            failed_ = true;
        }
        if (!in_) {
            eof_ = true;
        }
    }

    static bool StartsField(const std::string& block, std::size_t quote) {
        if (quote == 0) {
            return true; // a block starts with a record
        }
        const char before = block[quote - 1];
        return before == ',' || before == '\n' || before == '\r';
    }

    // Notes the last record end in [from, to), which lies outside quotes.
    void NoteCut(const std::string& block, std::size_t from, std::size_t to, TScan& scan) const {
        const char* const data = block.data();
        if (const void* lf = memrchr(data + from, '\n', to - from); lf != nullptr) {
            scan.Cut = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
            return;
        }
        // A lone CR ends a record too; one at the very end may still be followed by LF.
        for (std::size_t end = to; end > from;) {
            const void* cr = memrchr(data + from, '\r', end - from);
            if (cr == nullptr) {
                return;
            }
            const auto at = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
            if (at + 1 < block.size() || eof_) {
                scan.Cut = at + 1;
                return;
            }
            end = at;
        }
    }

    void Scan(const std::string& block, TScan& scan) const {
        const char* const data = block.data();
        const std::size_t size = block.size();
        while (scan.Pos < size) {
            const void* found = std::memchr(data + scan.Pos, '"', size - scan.Pos);
            const std::size_t quote =
                found == nullptr ? size
                                 : static_cast<std::size_t>(static_cast<const char*>(found) - data);
            if (scan.Quoted) {
                if (quote == size) {
                    scan.Pos = size;
                } else if (quote + 1 == size && !eof_) {
                    scan.Pos = quote; // a doubled quote or the closing one: wait for the next byte
                    return;
                } else if (quote + 1 < size && data[quote + 1] == '"') {
                    scan.Pos = quote + 2;
                } else {
                    scan.Quoted = false;
                    scan.Pos = quote + 1;
                    scan.SpanStart = quote + 1;
                }
                continue;
            }
            if (quote < size && !StartsField(block, quote)) {
                scan.Pos = quote + 1; // a quote inside a field is text
                continue;
            }
            if (quote > scan.SpanStart) {
                NoteCut(block, scan.SpanStart, quote, scan);
            }
            if (quote == size) {
                scan.Pos = size;
                return;
            }
            scan.Quoted = true;
            scan.Pos = quote + 1;
        }
    }

    std::istream& in_;
    std::size_t blockBytes_;
    std::string pending_; // read past the last cut
    bool started_ = false;
    bool eof_ = false;
    bool failed_ = false;
    bool byteOrderMark_ = false;
};

// The batch after its header: every thread, the caller's included, takes the next block from
// the input, prices it and hands the result in; whichever thread hands in the oldest result
// still missing writes out all results that are then complete, in input order. A thread waits
// only when the results not yet written would exceed the window. Reading and writing have a
// lock each, so that a thread handing in a result does not wait for one reading.
class TBatch {
public:
    TBatch(TRecordBlocks& blocks, const TLayout& layout, std::ostream& out, std::ostream& err,
           std::size_t window)
        : blocks_(blocks), layout_(layout), out_(out), err_(err), window_(window) {}

    void Work() {
        try {
            WorkOn();
        } catch (...) {
            const std::lock_guard lock(outputMutex_);
            if (!failure_) {
                failure_ = std::current_exception();
            }
            room_.notify_all();
        }
    }

    // After every Work() has returned: the exit status, or the failure of a thread rethrown.
    int Finish() {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        if (blocks_.Failed()) {
            err_ << Prefix << "cannot read the input\n";
            return 1;
        }
        return status_;
    }

private:
    void WorkOn() {
        std::string input;
        for (;;) {
            std::string output;
            {
                std::unique_lock lock(outputMutex_);
                room_.wait(lock, [this] {
                    return failure_ || inputDone_ || nextSequence_ - nextToWrite_ < window_;
                });
                if (failure_ || inputDone_) {
                    return;
                }
                if (!spareOutputs_.empty()) {
                    output = std::move(spareOutputs_.back());
                    spareOutputs_.pop_back();
                }
            }
            std::uint64_t sequence = 0;
            bool taken = false;
            {
                const std::lock_guard lock(inputMutex_);
                taken = !inputDone_ && blocks_.Next(input);
                if (taken) {
                    sequence = nextSequence_++;
                } else {
                    inputDone_ = true;
                }
            }
            if (!taken) {
                const std::lock_guard lock(outputMutex_);
                room_.notify_all();
                return;
            }
            TBlockResult result = PriceBlock(std::move(input), std::move(output), layout_);
            input = std::move(result.Input);
            const std::lock_guard lock(outputMutex_);
            const auto slot = static_cast<std::size_t>(sequence - nextToWrite_);
            if (ready_.size() <= slot) {
                ready_.resize(slot + 1);
            }
            ready_[slot] = std::move(result);
            if (slot == 0) {
                WriteReady();
                room_.notify_all();
            }
        }
    }

    void WriteReady() { // under outputMutex_
        while (!ready_.empty() && ready_.front().has_value()) {
            TBlockResult& done = *ready_.front();
            out_.write(done.Output.data(), static_cast<std::streamsize>(done.Output.size()));
            for (const auto& [record, error] : done.Errors) {
                err_ << Prefix << "row " << rowsBefore_ + record << ": " << error << '\n';
                status_ = 2;
            }
            rowsBefore_ += done.Records;
            spareOutputs_.push_back(std::move(done.Output));
            ready_.pop_front();
            ++nextToWrite_;
        }
    }

    TRecordBlocks& blocks_;
    const TLayout& layout_;
    std::ostream& out_;
    std::ostream& err_;
    const std::size_t window_;

    std::mutex inputMutex_;                      // guards blocks_
    std::atomic<std::uint64_t> nextSequence_{0}; // of the next block taken from the input
    std::atomic<bool> inputDone_{false};

    std::mutex outputMutex_; // guards all below and both output streams
    std::condition_variable room_;
    std::uint64_t nextToWrite_ = 0;                 // of the oldest block not yet written
    std::deque<std::optional<TBlockResult>> ready_; // from nextToWrite_ on
    std::vector<std::string> spareOutputs_;         // fresh memory costs more than reuse
    std::size_t rowsBefore_ = 1;                    // the header is row 1
    int status_ = 0;
    std::exception_ptr failure_;
};

} // namespace

int RunCsvBatch(std::istream& in, std::ostream& out, std::ostream& err,
                const TBatchSettings& settings) {
    TRecordBlocks blocks(in, settings.BlockBytes);
    std::string block;
    if (!blocks.Next(block)) {
        if (blocks.Failed()) {
            err << Prefix << "cannot read the input\n";
            return 1;
        }
        err << Prefix << FieldMessage("CSV", "no header row", HeaderExpected) << '\n';
        return 2;
    }

    TCsvRecord header;
    std::size_t headerBytes = 0;
    {
        TCsvReader reader(block, false);
        reader.Read(header);
        headerBytes = reader.Position();
    }
    TLayout layout{};
    layout.Width = header.Size();
    layout.Columns.fill(Absent);
    std::string headerError;
    // A column named again and again is named in the message once.
    std::array<bool, ColumnNames.size()> namedTwice{};
    for (std::size_t i = 0; i < layout.Width; ++i) {
        for (std::size_t c = 0; c < ColumnNames.size(); ++c) {
            if (header.Field(i) != ColumnNames[c]) {
                continue;
            }
            if (layout.Columns[c] != Absent && !std::exchange(namedTwice[c], true)) {
                AddProblem(headerError, "CSV header",
                           "column " + QuotedValue(ColumnNames[c]) + " named twice",
                           "each column once");
            }
            layout.Columns[c] = i;
        }
    }
    for (const TColumn required : {Origin, Destination, Weight}) {
        if (layout.Columns[required] == Absent) {
            AddProblem(headerError, "CSV header", "no column " + QuotedValue(ColumnNames[required]),
                       HeaderExpected);
        }
    }
    if (!headerError.empty()) {
        err << Prefix << headerError << '\n';
        return 2;
    }
    {
        TCsvWriter writer(out);
        if (blocks.HadByteOrderMark()) {
            writer.Raw("\xEF\xBB\xBF");
        }
        writer.Fields(header);
        writer.Field("zone");
        writer.Field("total");
        writer.Field("error");
        writer.EndRecord();
    }
    blocks.PutBack(std::string_view(block).substr(headerBytes));

    const unsigned threads = settings.Threads != TBatchSettings::Automatic
                                 ? settings.Threads
                                 : std::thread::hardware_concurrency();
    // An input that fitted the first read is priced here, without starting threads.
    const unsigned helpers = blocks.InputEnded() || threads <= 1 ? 0 : threads - 1;
    TBatch batch(blocks, layout, out, err, 2 * std::size_t{helpers + 1});
    std::vector<std::thread> started;
    for (unsigned i = 0; i < helpers; ++i) {
        try {
            started.emplace_back([&batch] { batch.Work(); });
        } catch (const std::system_error&) {
            break; // as many as the system gives
        }
    }
    batch.Work();
    for (std::thread& thread : started) {
        thread.join();
    }
    return batch.Finish();
}

} // namespace portena
