// NormalizeTrackingNumber on arbitrary bytes. Beside "no crash" it checks the result against a
// plain scan of the bytes: in UTF-8 no lead byte can continue a sequence, so each ASCII digit
// or hyphen and each three-byte sequence of a full-width digit, the full-width hyphen or the
// minus sign is a character of its own wherever it stands, whatever ill-formed bytes surround
// it, and nothing else can produce output.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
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
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c >= '0' && c <= '9') {
            expected.Number += c;
            ++expected.DigitCount;
            continue;
        }
        if (c == '-') {
            expected.Number += '-';
            ++expected.HyphenCount;
            continue;
        }
        if (i + 2 >= bytes.size()) {
            continue;
        }
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        const auto b2 = static_cast<unsigned char>(bytes[i + 2]);
        if (b0 == 0xEF && b1 == 0xBC && b2 >= 0x90 && b2 <= 0x99) { // U+FF10..U+FF19
            expected.Number += static_cast<char>('0' + (b2 - 0x90));
            ++expected.DigitCount;
            i += 2;
        } else if ((b0 == 0xEF && b1 == 0xBC && b2 == 0x8D) || // U+FF0D
                   (b0 == 0xE2 && b1 == 0x88 && b2 == 0x92)) { // U+2212
            expected.Number += '-';
            ++expected.HyphenCount;
            i += 2;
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
