#pragma once

// ASCII letters and hex digits, for names, headers and escapes: the C library's tolower and
// toupper follow the locale, and a Turkish one would fold "I" to a dotless ı.

#include <string>
#include <string_view>

namespace portena {

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = AsciiLower(c);
    }
    return lower;
}

inline std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = AsciiUpper(c);
    }
    return upper;
}

// The hex digit of the low four bits of `value`, in capitals ("\xE3", "U+6771") or not ("\u001f").
constexpr char HexDigit(unsigned value, bool capital = true) {
    return (capital ? "0123456789ABCDEF" : "0123456789abcdef")[value & 0xF];
}

} // namespace portena
