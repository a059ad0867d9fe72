#pragma once

// A property that every input must keep. A broken one prints what differed and aborts, which
// libFuzzer reports as a crash and keeps the input that caused it.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace portena::fuzz {

[[noreturn]] inline void PropertyFailed(const char* property, std::string_view detail) {
    std::fprintf(stderr, "property failed: %s\n%.*s\n", property, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

// Well-formed UTF-8 as the Unicode Standard's table of well-formed byte sequences gives it: each
// lead byte with the range its second byte may take.
inline bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        if (b <= 0x7F) {
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b == 0xE0) {
            length = 3;
            low = 0xA0;
        } else if (b == 0xED) {
            length = 3;
            high = 0x9F;
        } else if (b >= 0xE1 && b <= 0xEF) {
            length = 3;
        } else if (b == 0xF0) {
            length = 4;
            low = 0x90;
        } else if (b == 0xF4) {
            length = 4;
            high = 0x8F;
        } else if (b >= 0xF1 && b <= 0xF3) {
            length = 4;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            const unsigned lo = k == 1 ? low : 0x80;
            const unsigned hi = k == 1 ? high : 0xBF;
            if (c < lo || c > hi) {
                return false;
            }
        }
        i += length;
    }
    return true;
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
    return IsUtf8(line) ? nullptr : "not UTF-8";
}

} // namespace portena::fuzz

#define PORTENA_FUZZ_CHECK(condition, detail)                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            ::portena::fuzz::PropertyFailed(#condition, (detail));                                 \
        }                                                                                          \
    } while (false)
