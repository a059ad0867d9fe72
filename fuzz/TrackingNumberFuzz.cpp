// NormalizeTrackingNumber on arbitrary bytes. Beside "no crash" it checks the result against the
// characters of the bytes one by one: each ASCII digit or hyphen, full-width digit, full-width
// hyphen or minus sign counts, whatever ill-formed bytes surround it, and nothing else can
// produce output.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "text/Utf8.h"
#include "tracking/Tracking.h"

namespace {

using namespace portena;

struct TExpected {
    std::string Number;
    int HyphenCount = 0;
    int DigitCount = 0;
};

TExpected ScanBytes(std::string_view bytes) {
    TExpected expected;
    for (std::size_t i = 0; i < bytes.size();) {
        const TUtf8Step step = ReadUtf8(bytes, i);
        i += step.Length;
        if (!step.WellFormed) {
            continue;
        }
        const char32_t c = step.CodePoint;
        if (c >= U'0' && c <= U'9') {
            expected.Number += static_cast<char>(c);
            ++expected.DigitCount;
        } else if (c >= U'０' && c <= U'９') {
            expected.Number += static_cast<char>('0' + (c - U'０'));
            ++expected.DigitCount;
        } else if (c == U'-' || c == U'－' || c == U'\u2212') {
            expected.Number += '-';
            ++expected.HyphenCount;
        }
    }
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TTrackingNumber number = NormalizeTrackingNumber(bytes);

    int hyphens = 0;
    for (const char c : number.Number) {
        PORTENA_FUZZ_CHECK((c >= '0' && c <= '9') || c == '-', number.Number);
        hyphens += c == '-' ? 1 : 0;
    }
    PORTENA_FUZZ_CHECK(hyphens == number.HyphenCount, number.Number);

    const TExpected expected = ScanBytes(bytes);
    PORTENA_FUZZ_CHECK(number.Number == expected.Number, number.Number + " / " + expected.Number);
    PORTENA_FUZZ_CHECK(number.HyphenCount == expected.HyphenCount, number.Number);
    PORTENA_FUZZ_CHECK(IsValidTrackingNumber(number) == (expected.DigitCount == TrackingDigitCount),
                       number.Number);

    // The canonical form is its own normal form, and the request carries it unchanged.
    const TTrackingNumber again = NormalizeTrackingNumber(number.Number);
    PORTENA_FUZZ_CHECK(again.Number == number.Number && again.HyphenCount == number.HyphenCount,
                       number.Number);
    const std::string url = TrackingRequestUrl(number);
    const std::string query = "?tr_num=" + number.Number;
    PORTENA_FUZZ_CHECK(
        url.starts_with("http://") && url.ends_with("/cgi-bin/parcel-detail" + query), url);
    return 0;
}
