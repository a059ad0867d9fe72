// The table of portena-quote's options.

#include "cli/Options.h"

#include <algorithm>
#include <array>

#include "messages/Translation.h"
#include "names/Prefectures.h"
#include "names/Quantities.h"

namespace portena {

namespace {

// Holds one constant table of the command-line options and gives three ways into it: the whole
// table in order, a search by the name as typed, and a search by id. Each row ties a spelling to
// the id it sets, the run modes it belongs to and its help text, so a change to an option is made
// in its row. What the functions hand out refers to the rows themselves, which are constant and
// last as long as the program.
constexpr const char* EncodingExpected =
    TrLater("an encoding that iconv knows, such as utf-8, cp932 or utf-16");

// Sets of one mode each, which the rows join with |. The row of --weight has InTable | InMap, for
// example, so its set holds neither Quote nor Csv.
constexpr TModeSet InQuote = ModeBit(TRunMode::Quote);
constexpr TModeSet InCsv = ModeBit(TRunMode::Csv);
constexpr TModeSet InTable = ModeBit(TRunMode::Table);
constexpr TModeSet InMap = ModeBit(TRunMode::Map);
// The services of a parcel, which the single quote, the table and the map price alike.
constexpr TModeSet Priced = InQuote | InTable | InMap;

using enum TOptionId;

// The size is written out: a row past the 17th does not compile until it is raised, while a size
// too large would leave empty rows at the end. Designated initializers must follow the order of
// the struct's fields, so a new row keeps Name, Alias, Sets, Shown and so on in this order. --csv
// shows [FILE] but does not set TakesValue, because its file may be left out; --table and --map
// set it, as they need their ORIGIN. No row chooses TRunMode::Quote.
constexpr std::array<TOptionSpec, 17> Options{{
    {.Name = "--express", .Sets = Express, .Modes = Priced, .Help = TrLater("速達 express")},
    {.Name = "--chilled", .Sets = Chilled, .Modes = Priced, .Help = TrLater("保冷郵便 chilled")},
    {.Name = "--date",
     .Sets = Date,
     .Modes = Priced,
     .Help = TrLater("配達日指定 designated delivery date (not with --express or --chilled)")},
    {.Name = "--collect",
     .Sets = Collect,
     .Modes = Priced,
     .Help = TrLater("着払い the addressee pays (not with --cod)")},
    {.Name = "--cod",
     .Sets = Cod,
     .Shown = TrLater("VALUE"),
     .TakesValue = true,
     .Expected = GoodsValueExpected,
     .Modes = Priced,
     .Help = TrLater("代金引換 cash on delivery: the goods value in yen (35000), up to 500000, or a band (5万円迄)")},
    {.Name = "--json",
     .Sets = Json,
     .Modes = InQuote | InTable,
     .Help = TrLater("print every field of the quote as one JSON object")},
    {.Name = "--csv",
     .Sets = Csv,
     .Shown = TrLater("[FILE]"),
     .Modes = InCsv,
     .Chooses = TRunMode::Csv,
     .Help = TrLater("price the shipments of a CSV file: FILE, or standard input for - or none")},
    {.Name = "--encoding",
     .Sets = Encoding,
     .Shown = TrLater("ENC"),
     .TakesValue = true,
     .Expected = EncodingExpected,
     .Modes = InCsv,
     .Help = TrLater("with --csv: read the file in ENC (utf-8, cp932, utf-16, any name iconv knows) instead of telling it from the file")},
    {.Name = "--output-encoding",
     .Sets = OutputEncoding,
     .Shown = TrLater("ENC"),
     .TakesValue = true,
     .Expected = EncodingExpected,
     .Modes = InCsv | InTable,
     .Help = TrLater("with --csv: write in ENC instead of the input's encoding;\n"
                     "with --table: write the CSV in ENC (cp932 for Shift_JIS) instead of UTF-8")},
    {.Name = "--bom",
     .Sets = Bom,
     .Modes = InCsv | InTable,
     .Help = TrLater("with --csv or --table: begin the output with a byte-order mark (UTF-8 or UTF-16), which Japanese Excel needs to open UTF-8 without mojibake")},
    {.Name = "--origin",
     .Sets = Origin,
     .Shown = TrLater("ORIGIN"),
     .TakesValue = true,
     .Expected = OriginExpected,
     .Modes = InCsv,
     .Help =
         TrLater("with --csv: price every row from ORIGIN where the file has no origin column")},
    {.Name = "--places",
     .Sets = Places,
     .Modes = InCsv,
     .Help =
         TrLater("with --csv: add the prefectures taken for each row's origin and destination")},
    {.Name = "--table",
     .Sets = Table,
     .Shown = TrLater("ORIGIN"),
     .TakesValue = true,
     .Expected = OriginExpected,
     .Modes = InTable,
     .Chooses = TRunMode::Table,
     .Help = TrLater("print the rate table of ORIGIN: every destination and weight class, as CSV (or JSON with --json), with the options given")},
    {.Name = "--map",
     .Sets = Map,
     .Shown = TrLater("ORIGIN"),
     .TakesValue = true,
     .Expected = OriginExpected,
     .Modes = InMap,
     .Chooses = TRunMode::Map,
     .Help = TrLater("print a map of the zones from ORIGIN as SVG")},
    {.Name = "--weight",
     .Sets = Weight,
     .Shown = TrLater("WEIGHT"),
     .TakesValue = true,
     .Expected = WeightExpected,
     .Modes = InTable | InMap,
     .Help = TrLater("with --table: keep the one fee column of WEIGHT, one fee per prefecture;\n"
                     "with --map: show the total of WEIGHT on every prefecture")},
    {.Name = "--help",
     .Alias = "-h",
     .Sets = Help,
     .Modes = AllModes,
     .Chooses = TRunMode::Help,
     .Help = TrLater("print this text")},
    {.Name = "--version",
     .Sets = Version,
     .Modes = AllModes,
     .Chooses = TRunMode::Version,
     .Help = TrLater("print the version")},
}};

} // namespace

// A view of the rows in the order written above, without a copy.
std::span<const TOptionSpec> OptionTable() {
    return Options;
}

// Compares the whole name, case included: "-h" finds the row of --help, but "--enc" or
// "--cod=35000" finds nothing.
const TOptionSpec* FindOption(std::string_view name) {
    for (const TOptionSpec& option : Options) {
        // Most rows have no alias. Without the check for an empty one, an empty name would equal
        // the missing alias of --express and find that row.
        if (name == option.Name || (!option.Alias.empty() && name == option.Alias)) {
            return &option;
        }
    }
    // Null says that no row has this name, so the caller has to test the result before using it.
    return nullptr;
}

// Returns a reference, with no way to say "not found": an id without a row would dereference the
// end of the table. A new TOptionId therefore needs its row at the same time. If two rows set the
// same id, the first one is returned.
const TOptionSpec& OptionFor(TOptionId id) {
    // Every TOptionId has its line in the table.
    return *std::find_if(Options.begin(), Options.end(),
                         [id](const TOptionSpec& option) { return option.Sets == id; });
}

} // namespace portena
