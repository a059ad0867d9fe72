#pragma once

// portena-quote: the command-line front end of the tariff engine. Everything but main() lives
// here so that tests and fuzz targets can drive it in-process. Every function takes arbitrary
// bytes (invalid UTF-8 included) and answers with a result or a message; none of them throws on
// bad input or aborts.

#include <array>
#include <cstddef>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tariff/Quote.h"

namespace portena {

// ---- Values of the command line and of CSV cells ----

// The prefectures in the order of their JIS X 0401 codes: code k is entry k - 1.
extern const std::array<std::string_view, 47> JisPrefectureNames;

// The origin code (position in PrefectureList + 1) of JIS X 0401 code 1..47; 0 for any other.
TSelectionCode OriginCodeOfJis(int jisCode);

// What a value parser gives: the selection code, or the reason the text was refused.
struct TParsedCode {
    TSelectionCode Code = 0;
    std::string Problem; // empty when Code is valid; otherwise e.g. unknown prefecture "東京県"
    bool Ok() const { return Problem.empty(); }
};

// What each kind of value accepts, for the "(expected ...)" part of a message.
inline constexpr std::string_view OriginExpected =
    "a prefecture such as 東京, 東京都 or a JIS code 1-47";
inline constexpr std::string_view DestinationExpected =
    "市内, a prefecture such as 東京, 東京都 or a JIS code 1-47";
inline constexpr std::string_view WeightExpected =
    "a weight class such as 2kg迄, or kilograms above 0 up to 30 such as 1.5 or 1.5kg";
inline constexpr std::string_view GoodsValueExpected =
    "the goods value in yen from 1 to 500000, or a band such as 5万円迄";
inline constexpr std::string_view FlagExpected = "1, 0 or empty";

// A complete request still gets no price only if the tariff has a gap; that is reported rather
// than printed as an empty total.
inline constexpr std::string_view NoPriceText = "the tariff gives no charge for this shipment";

// Full-width digits (０..９) and the full-width full stop (．) count as their ASCII forms.
// A prefecture as PrefectureList writes it (東京), with its suffix (東京都, 大阪府, 京都府,
// 神奈川県, 北海道), or its JIS X 0401 code 1..47 with or without a leading zero.
TParsedCode ParseOrigin(std::string_view text);
// "市内" (code 1) or a prefecture as for ParseOrigin (its origin code + 1).
TParsedCode ParseDestination(std::string_view text);
// An item of WeightClassList with or without its leading space, or kilograms ("1.5", "1.5kg",
// "30"), which pick the first class whose bound they do not exceed.
TParsedCode ParseWeight(std::string_view text);
// The goods value in whole yen (35000), which picks the first band whose bound it does not
// exceed, or an item of GoodsValueList with or without its leading space.
TParsedCode ParseGoodsValue(std::string_view text);
// "1" is set (Code 1); "0" and the empty text are not set (Code 0).
TParsedCode ParseFlag(std::string_view text);

// `text` in double quotes, fit for a one-line message: quotes, backslashes, control characters
// and bytes that are not UTF-8 are escaped, and a long text is cut short with "...".
std::string QuotedValue(std::string_view text);

// "<field>: <problem> (expected <expected>)"; without "<field>: " when the field is empty.
std::string FieldMessage(std::string_view field, std::string_view problem,
                         std::string_view expected);

// ---- The command line ----

struct TCliArguments {
    bool Help = false;
    bool Json = false;
    bool Csv = false;
    TQuoteRequest Request; // complete when there are no errors and neither Help nor Csv is set
};

struct TParsedArguments {
    TCliArguments Arguments;
    std::vector<std::string> Errors; // one line each, without the program name
};

// The arguments after the program's name.
TParsedArguments ParseArguments(std::span<const std::string> args);

// The refused combinations of options, in the words of `express`, `date`, ... as `names` gives
// them (the command line's "--date" or the CSV columns' "date"); empty when allowed.
struct TOptionNames {
    std::string_view Express, Chilled, Date, Collect, Cod;
};
std::vector<std::string> RefusedCombinations(const TQuoteOptions& options,
                                             const TOptionNames& names);

extern const std::string_view UsageText;

// ---- CSV ----

// One record: the texts of its fields joined by commas, and where each field ends.
class TCsvRecord {
public:
    TCsvRecord() = default;
    // Its fields may point into its own bytes: a copy would point into the original's.
    TCsvRecord(const TCsvRecord&) = delete;
    TCsvRecord& operator=(const TCsvRecord&) = delete;

    std::size_t Size() const { return ends_.size(); }
    std::string_view Field(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1] + 1;
        return text_.substr(begin, ends_[i] - begin);
    }
    // The fields joined by commas: the record as CSV when no field needs quotes.
    std::string_view Joined() const { return text_; }
    // A field holds a comma, a quote, CR or LF.
    bool NeedsQuotes() const { return needsQuotes_; }
    // The input ended inside a quoted field.
    bool Unterminated() const { return unterminated_; }

private:
    friend class TCsvReader;
    std::string bytes_;     // the fields, when they had to be unquoted
    std::string_view text_; // bytes_, or the record in the reader's memory
    std::vector<std::size_t> ends_;
    bool needsQuotes_ = false;
    bool unterminated_ = false;
};

// Reads RFC 4180 records one at a time, from a stream in large chunks or from memory, where
// records without quotes are read in place. Accepts CRLF, LF and lone CR line ends and a UTF-8
// byte-order mark before the first record. Quotes inside an unquoted field, and text after the
// closing quote of a quoted one, are taken literally.
class TCsvReader {
public:
    explicit TCsvReader(std::istream& in);
    // Reads the records in `bytes`, which must outlive the reader; a byte-order mark at their
    // start is taken as text unless `atStreamStart`.
    TCsvReader(std::string_view bytes, bool atStreamStart);
    // Fills `record` with the next record; false at the end of the input.
    bool Read(TCsvRecord& record);
    bool HadByteOrderMark() const { return byteOrderMark_; }
    // Bytes of memory read so far, when reading from memory.
    std::size_t Position() const { return pos_; }
    // The stream failed for another reason than its end.
    bool Failed() const { return failed_; }

private:
    bool Refill();
    bool ReadInPlace(TCsvRecord& record);
    void ReadCopied(TCsvRecord& record);
    std::istream* in_ = nullptr; // null when reading from memory
    std::vector<char> buffer_;
    const char* data_ = nullptr;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool started_ = false;
    bool eof_ = false;
    bool failed_ = false;
    bool byteOrderMark_ = false;
};

// Writes records with RFC 4180 quoting (a field is quoted when it holds a comma, a quote, CR or
// LF) and "\n" line ends, through a large buffer.
class TCsvWriter {
public:
    explicit TCsvWriter(std::ostream& out);
    // Appends to `target` instead, which must outlive the writer.
    explicit TCsvWriter(std::string& target);
    ~TCsvWriter();
    TCsvWriter(const TCsvWriter&) = delete;
    TCsvWriter& operator=(const TCsvWriter&) = delete;

    void Raw(std::string_view bytes);
    void Field(std::string_view field);
    void Fields(const TCsvRecord& record); // all fields of the record
    void EndRecord();
    void Flush();

private:
    void Written();
    std::ostream* out_ = nullptr; // null when writing to a string
    std::string own_;
    std::string& buffer_;
    bool firstField_ = true;
};

// How a CSV batch divides its work: threads take blocks of whole records of about BlockBytes
// from the input in turn and price them; Threads counts the calling thread, so 0 and 1 both
// price everything in the calling thread.
struct TBatchSettings {
    static constexpr unsigned Automatic = ~0u; // one thread for each processor
    std::size_t BlockBytes = std::size_t{64} << 10;
    unsigned Threads = Automatic;
};

// Prices the shipments of a CSV stream (see UsageText); 0 when every row was priced.
int RunCsvBatch(std::istream& in, std::ostream& out, std::ostream& err,
                const TBatchSettings& settings = {});

// ---- The whole program ----

// The quote as one line of JSON: an object whose keys are the field names of TQuoteResult, in
// their order, amounts as numbers and texts as strings (non-ASCII kept as UTF-8).
std::string QuoteJson(const TQuoteResult& result);

// Runs portena-quote with the arguments after the program's name; gives the exit status:
// 0 everything priced, 2 an argument or a row refused, 1 the output could not be written.
int RunQuoteCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
                std::ostream& err);

} // namespace portena
