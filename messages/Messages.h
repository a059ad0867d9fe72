#pragma once

// The program's messages: every one starts with its name, names the value it refuses in quotes
// and says what was expected, once. They are in the user's language (messages/Translation.h).

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "messages/Translation.h"

namespace portena {

// Every message of the program starts with its name.
inline constexpr std::string_view MessagePrefix = "portena-quote: ";

// A complete request still gets no price only if the tariff has a gap; that is reported rather
// than printed as an empty total.
inline constexpr const char* NoPriceText = TrLater("the tariff gives no charge for this shipment");

// The last line after a refused argument, as GNU tools end theirs.
inline constexpr const char* HelpHint = TrLater("Try 'portena-quote --help'.");

// `text` in double quotes, fit for a one-line message: quotes, backslashes, control characters
// and bytes that are not UTF-8 are escaped, and a long text is cut short with "...".
std::string QuotedValue(std::string_view text);

// "<field>: <problem> (expected <expected>)" in the user's language; without "<field>: " when
// the field is empty, and without the expected part when `expected` is null. `problem` is
// already translated; `expected` is a message marked with TrLater and is translated here.
std::string FieldMessage(std::string_view field, std::string_view problem,
                         const char* expected = nullptr);

// Names joined as a list for a message: "a, b, c" (in Japanese "a、b、c").
std::string ListOfNames(const std::vector<std::string_view>& names);

// Adds `problem` to the problems of one row or request, which are joined by "; ".
void AddProblem(std::string& problems, std::string_view problem);

// Writes "portena-quote: <message>" as a line of its own.
void WriteMessage(std::ostream& err, std::string_view message);

} // namespace portena
