#pragma once

#include <string>
#include <string_view>

namespace portena {

struct TTrackingNumber {
    std::string Number; // ASCII digits and '-' only
    int HyphenCount = 0;
};

inline constexpr int TrackingDigitCount = 11;

// Keeps ASCII and full-width digits (as ASCII) and hyphens, drops everything else, invalid
// UTF-8 included. Never throws.
TTrackingNumber NormalizeTrackingNumber(std::string_view utf8Text);

bool IsValidTrackingNumber(const TTrackingNumber& number);

std::string TrackingRequestUrl(const TTrackingNumber& number);

} // namespace portena
