/*
 * Reads UTF-8 one step at a time. ReadUtf8 makes every decision about what is well-formed; the
 * other functions loop over it, advancing by the Length of each step, and differ only in what they
 * do with an ill-formed one: stop, or put U+FFFD in its place.
 */
#include "text/Utf8.h"

#include <cstdint>

namespace portena {

TUtf8Step ReadUtf8(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<std::uint8_t>(text[pos]);
    if (lead < 0x80U) {
        return {lead, 1, true};
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    // The range of the second byte is what excludes overlong forms, surrogates and values past
    // U+10FFFF; later bytes are any continuation byte.
    std::uint8_t low = 0x80U;
    std::uint8_t high = 0xBFU;
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
        codePoint = lead & 0x1FU;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        codePoint = lead & 0x0FU;
        low = lead == 0xE0U ? 0xA0U : low;
        high = lead == 0xEDU ? 0x9FU : high;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        codePoint = lead & 0x07U;
        low = lead == 0xF0U ? 0x90U : low;
        high = lead == 0xF4U ? 0x8FU : high;
    } else {
        // A continuation byte, C0, C1 or F5 and above cannot lead; the default step skips this one
        // byte as ill-formed.
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i >= text.size()) {
            return {0, i, false};
        }
        const auto byte = static_cast<std::uint8_t>(text[pos + i]);
        const bool fits = i == 1 ? byte >= low && byte <= high : (byte & 0xC0U) == 0x80U;
        if (!fits) {
            // i counts the bytes accepted so far, lead included: E6 9D 31 fails at i = 2, and the
            // next step starts at 31.
            return {0, i, false};
        }
        // Each later byte adds six bits: EF BC 91 goes from 0xF to 0x3FC to 0xFF11.
        codePoint = (codePoint << 6) | (byte & 0x3FU);
    }
    return {codePoint, length, true};
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const TUtf8Step step = ReadUtf8(text, pos);
        if (!step.WellFormed) {
            return false;
        }
        pos += step.Length;
    }
    return true;
}

std::string ToValidUtf8(std::string_view bytes) {
    std::string text;
    // Only a first guess: a lone FF grows from one byte to three.
    text.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const TUtf8Step step = ReadUtf8(bytes, pos);
        if (step.WellFormed) {
            text += bytes.substr(pos, step.Length);
        } else {
            text += ReplacementCharacter;
        }
        pos += step.Length;
    }
    return text;
}

std::u32string CodePointsOf(std::string_view text) {
    std::u32string points;
    for (std::size_t pos = 0; pos < text.size();) {
        const TUtf8Step step = ReadUtf8(text, pos);
        points.push_back(step.WellFormed ? step.CodePoint : U'\uFFFD');
        pos += step.Length;
    }
    return points;
}

} // namespace portena
