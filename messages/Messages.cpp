// The program's messages.

#include "messages/Messages.h"

#include "text/Ascii.h"
#include "text/Utf8.h"

namespace portena {

std::string QuotedValue(std::string_view text) {
    static constexpr std::size_t Longest = 64; // bytes of the value shown before "..."
    std::string quoted = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
        if (i >= Longest) {
            quoted += "...";
            break;
        }
        const TUtf8Step step = ReadUtf8(text, i);
        // C1 controls (U+0080..U+009F) would act on a terminal as the C0 ones do.
        const bool printable = step.WellFormed && step.CodePoint >= 0x20 &&
                               step.CodePoint != 0x7F &&
                               (step.CodePoint < 0x80 || step.CodePoint >= 0xA0);
        const auto c = static_cast<unsigned char>(text[i]);
        if (printable && c != '"' && c != '\\') {
            quoted.append(text.substr(i, step.Length));
            i += step.Length;
            continue;
        }
        // Anything else is escaped a byte at a time.
        if (c == '"' || c == '\\') {
            quoted.push_back('\\');
            quoted.push_back(static_cast<char>(c));
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\t') {
            quoted += "\\t";
        } else {
            quoted += "\\x";
            quoted.push_back(HexDigit(c >> 4));
            quoted.push_back(HexDigit(c));
        }
        ++i;
    }
    quoted.push_back('"');
    return quoted;
}

std::string FieldMessage(std::string_view field, std::string_view problem, const char* expected) {
    if (expected == nullptr) {
        return field.empty() ? std::string(problem)
                             : FormatMessage(Tr("{0}: {1}"), {field, problem});
    }
    if (field.empty()) {
        return FormatMessage(Tr("{0} (expected {1})"), {problem, Tr(expected)});
    }
    return FormatMessage(Tr("{0}: {1} (expected {2})"), {field, problem, Tr(expected)});
}

std::string ListOfNames(const std::vector<std::string_view>& names) {
    std::string list;
    for (const std::string_view name : names) {
        if (!list.empty()) {
            // TRANSLATORS: between the names of a list, as in "origin, weight".
            list += Tr(", ");
        }
        list += name;
    }
    return list;
}

void AddProblem(std::string& problems, std::string_view problem) {
    if (!problems.empty()) {
        // TRANSLATORS: between two problems of one row, as in "origin: ...; weight: ...".
        problems += Tr("; ");
    }
    problems += problem;
}

void WriteMessage(std::ostream& err, std::string_view message) {
    err << MessagePrefix << message << '\n';
}

} // namespace portena
