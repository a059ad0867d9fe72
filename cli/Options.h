#pragma once

// portena-quote's options as one table: the parser reads it, --help is built from it, and the
// tests hold the shell completions and the man pages to it.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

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

// The modes that take an option, as bits.
using TModeSet = std::uint8_t;
constexpr TModeSet ModeBit(TRunMode mode) {
    return static_cast<TModeSet>(1U << static_cast<unsigned>(mode));
}
constexpr TModeSet AllModes = 0x3F;

// What an option sets; ParseArguments turns it into the fields of TCliArguments.
enum class TOptionId {
    Express,
    Chilled,
    Date,
    Collect,
    Cod,
    Json,
    Csv,
    Encoding,
    OutputEncoding,
    Bom,
    Origin,
    Places,
    Table,
    Map,
    Weight,
    Help,
    Version,
};

struct TOptionSpec {
    std::string_view Name = {};  // "--cod"
    std::string_view Alias = {}; // "-h", or empty; not shown in the usage
    TOptionId Sets = TOptionId::Help;
    // What the option's value is called in the usage, marked for translation; nullptr for an
    // option without one. --csv shows "[FILE]", the argument after the options, and takes none.
    const char* Shown = nullptr;
    bool TakesValue = false;        // after "=" or as the next argument
    const char* Expected = nullptr; // what a missing or refused value should have been
    TModeSet Modes = 0;             // the modes that take it
    // The mode that the option chooses, if it chooses one.
    std::optional<TRunMode> Chooses = std::nullopt;
    // The usage's line, marked for translation: a paragraph, "\n" where a line must end.
    const char* Help = nullptr;
};

// Every option, in the usage's order.
std::span<const TOptionSpec> OptionTable();
// The option called `name` ("--cod", or an alias such as "-h"), or nullptr.
const TOptionSpec* FindOption(std::string_view name);
// The option that sets `id`.
const TOptionSpec& OptionFor(TOptionId id);

} // namespace portena
