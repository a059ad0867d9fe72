#pragma once

// The program's messages: every one starts with its name, names the value it refuses in quotes
// and says what was expected.

#include <ostream>
#include <string>
#include <string_view>

namespace portena {

// Every message of the program starts with its name.
inline constexpr std::string_view MessagePrefix = "portena-quote: ";

// A complete request still gets no price only if the tariff has a gap; that is reported rather
// than printed as an empty total.
inline constexpr std::string_view NoPriceText = "the tariff gives no charge for this shipment";

// `text` in double quotes, fit for a one-line message: quotes, backslashes, control characters
// and bytes that are not UTF-8 are escaped, and a long text is cut short with "...".
std::string QuotedValue(std::string_view text);

// "<field>: <problem> (expected <expected>)"; without "<field>: " when the field is empty.
std::string FieldMessage(std::string_view field, std::string_view problem,
                         std::string_view expected);

// Adds `problem` to the problems of one row or request, which are joined by "; ".
void AddProblem(std::string& problems, std::string_view problem);

// Writes "portena-quote: <message>" as a line of its own.
void WriteMessage(std::ostream& err, std::string_view message);

} // namespace portena
