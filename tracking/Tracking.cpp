#include "tracking/Tracking.h"

#include "text/Utf8.h"
#include "tracking/WebAddresses.h"

#include <cstddef>
#include <cstdint>

namespace portena {

namespace {

constexpr std::string_view RequestScheme = "http://";
constexpr std::string_view RequestPath = "/cgi-bin/parcel-detail";
constexpr std::string_view RequestQuery = "?tr_num=";

constexpr char32_t FullWidthHyphen = U'\uFF0D';
// The same key of a Japanese keyboard, as other mappings of the Shift-JIS hyphen give it.
constexpr char32_t MinusSign = U'\u2212';
constexpr char32_t FullWidthZero = U'\uFF10';
constexpr char32_t FullWidthNine = U'\uFF19';

} // namespace

TTrackingNumber NormalizeTrackingNumber(std::string_view utf8Text) {
    TTrackingNumber result;
    std::size_t pos = 0;
    while (pos < utf8Text.size()) {
        const TUtf8Step step = ReadUtf8(utf8Text, pos);
        pos += step.Length;
        if (!step.WellFormed) {
            continue;
        }
        const char32_t c = step.CodePoint;
        if (c == U'-' || c == FullWidthHyphen || c == MinusSign) {
            result.Number += '-';
            ++result.HyphenCount;
        } else if (c >= U'0' && c <= U'9') {
            result.Number += static_cast<char>(c);
        } else if (c >= FullWidthZero && c <= FullWidthNine) {
            result.Number += static_cast<char>('0' + (c - FullWidthZero));
        }
        // Anything else, characters beyond the Basic Multilingual Plane included, is dropped.
    }
    return result;
}

bool IsValidTrackingNumber(const TTrackingNumber& number) {
    // Number holds ASCII only, so its byte count is its character count.
    const auto length = static_cast<std::int64_t>(number.Number.size());
    return length - number.HyphenCount == TrackingDigitCount;
}

std::string TrackingRequestUrl(const TTrackingNumber& number) {
    std::string url;
    url.reserve(RequestScheme.size() + TrackingHost.size() + RequestPath.size() +
                RequestQuery.size() + number.Number.size());
    url += RequestScheme;
    url += TrackingHost;
    url += RequestPath;
    url += RequestQuery;
    url += number.Number;
    return url;
}

} // namespace portena
