// The table of portena-quote's options.

#include "cli/Options.h"

#include <algorithm>
#include <array>

#include "messages/Translation.h"
#include "names/Prefectures.h"
#include "names/Quantities.h"

namespace portena {

namespace {

constexpr const char* EncodingExpected =
    TrLater("an encoding that iconv knows, such as utf-8, cp932 or utf-16");

constexpr TModeSet InQuote = ModeBit(TRunMode::Quote);
constexpr TModeSet InCsv = ModeBit(TRunMode::Csv);
constexpr TModeSet InTable = ModeBit(TRunMode::Table);
constexpr TModeSet InMap = ModeBit(TRunMode::Map);
// The services of a parcel, which the single quote, the table and the map price alike.
constexpr TModeSet Priced = InQuote | InTable | InMap;

using enum TOptionId;

constexpr std::array<TOptionSpec, 15> Options{{
    {"--express", {}, Express, nullptr, false, nullptr, Priced, {}, TrLater("速達 express")},
    {"--chilled", {}, Chilled, nullptr, false, nullptr, Priced, {}, TrLater("保冷郵便 chilled")},
    {"--date",
     {},
     Date,
     nullptr,
     false,
     nullptr,
     Priced,
     {},
     TrLater("配達日指定 designated delivery date (not with --express or --chilled)")},
    {"--collect",
     {},
     Collect,
     nullptr,
     false,
     nullptr,
     Priced,
     {},
     TrLater("着払い the addressee pays (not with --cod)")},
    {"--cod",
     {},
     Cod,
     TrLater("VALUE"),
     true,
     GoodsValueExpected,
     Priced,
     {},
     TrLater("代金引換 cash on delivery: the goods value in yen (35000), up to 500000,\n"
             "or a band (5万円迄)")},
    {"--json",
     {},
     Json,
     nullptr,
     false,
     nullptr,
     InQuote | InTable,
     {},
     TrLater("print every field of the quote as one JSON object")},
    {"--csv",
     {},
     Csv,
     TrLater("[FILE]"),
     false,
     nullptr,
     InCsv,
     TRunMode::Csv,
     TrLater("price the shipments of a CSV file: FILE, or standard input for - or none")},
    {"--encoding",
     {},
     Encoding,
     TrLater("ENC"),
     true,
     EncodingExpected,
     InCsv,
     {},
     TrLater("with --csv: read the file in ENC (utf-8, cp932, utf-16, any name iconv\n"
             "knows) instead of telling it from the file")},
    {"--output-encoding",
     {},
     OutputEncoding,
     TrLater("ENC"),
     true,
     EncodingExpected,
     InCsv | InTable,
     {},
     TrLater("with --csv: write in ENC instead of the input's encoding;\n"
             "with --table: write the CSV in ENC (cp932 for Shift_JIS) instead of UTF-8")},
    {"--bom",
     {},
     Bom,
     nullptr,
     false,
     nullptr,
     InCsv | InTable,
     {},
     TrLater("with --csv or --table: begin the output with a byte-order mark (UTF-8 or\n"
             "UTF-16), which Japanese Excel needs to open UTF-8 without mojibake")},
    {"--table",
     {},
     Table,
     TrLater("ORIGIN"),
     true,
     OriginExpected,
     InTable,
     TRunMode::Table,
     TrLater("print the rate table of ORIGIN: every destination and weight class, as CSV\n"
             "(or JSON with --json), with the options given")},
    {"--map",
     {},
     Map,
     TrLater("ORIGIN"),
     true,
     OriginExpected,
     InMap,
     TRunMode::Map,
     TrLater("print a map of the zones from ORIGIN as SVG")},
    {"--weight",
     {},
     Weight,
     TrLater("WEIGHT"),
     true,
     WeightExpected,
     InTable | InMap,
     {},
     TrLater("with --table: keep the one fee column of WEIGHT, one fee per prefecture;\n"
             "with --map: show the total of WEIGHT on every prefecture")},
    {"--help", "-h", Help, nullptr, false, nullptr, AllModes, TRunMode::Help,
     TrLater("print this text")},
    {"--version",
     {},
     Version,
     nullptr,
     false,
     nullptr,
     AllModes,
     TRunMode::Version,
     TrLater("print the version")},
}};

} // namespace

std::span<const TOptionSpec> OptionTable() {
    return Options;
}

const TOptionSpec* FindOption(std::string_view name) {
    for (const TOptionSpec& option : Options) {
        if (name == option.Name || (!option.Alias.empty() && name == option.Alias)) {
            return &option;
        }
    }
    return nullptr;
}

const TOptionSpec& OptionFor(TOptionId id) {
    // Every TOptionId has its line in the table.
    return *std::find_if(Options.begin(), Options.end(),
                         [id](const TOptionSpec& option) { return option.Sets == id; });
}

} // namespace portena
