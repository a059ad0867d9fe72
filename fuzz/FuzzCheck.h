#pragma once

// A property that every input must keep. A broken one prints what differed and aborts, which
// libFuzzer reports as a crash and keeps the input that caused it.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "text/Utf8.h"

namespace portena::fuzz {

[[noreturn]] inline void PropertyFailed(const char* property, std::string_view detail) {
    std::fprintf(stderr, "property failed: %s\n%.*s\n", property, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

// Why a line of a message is no fit message (a control byte, bytes that are no UTF-8, more
// than `longest` bytes), or nothing.
inline const char* MessageFault(std::string_view line, std::size_t longest) {
    if (line.size() > longest) {
        return "too long";
    }
    for (const char c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return "a control byte";
        }
    }
    return IsValidUtf8(line) ? nullptr : "not UTF-8";
}

} // namespace portena::fuzz

#define PORTENA_FUZZ_CHECK(condition, detail)                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            ::portena::fuzz::PropertyFailed(#condition, (detail));                                 \
        }                                                                                          \
    } while (false)
