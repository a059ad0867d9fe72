#include "tariff/Quote.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>

namespace portena {

namespace {

// Names of the selections a quote still needs, in the order the warning lists them. The corner
// brackets are the half-width ones.
constexpr std::string_view MissingOrigin = "｢発送元｣";
constexpr std::string_view MissingDestination = "｢お届先｣";
constexpr std::string_view MissingWeight = "｢重さ｣";
constexpr std::string_view MissingGoodsValue = "｢品代｣";
constexpr std::string_view NotSelected = "が選択されていません";

// "第", the zone as one ASCII digit, "地帯". All four have one length, so that copying one into a
// short string is a copy of known size.
constexpr std::size_t ZoneTextSize = 10;
constexpr std::array<std::string_view, 4> ZoneTexts{"第1地帯", "第2地帯", "第3地帯", "第4地帯"};
static_assert(ZoneTexts[0].size() == ZoneTextSize && ZoneTexts[1].size() == ZoneTextSize &&
              ZoneTexts[2].size() == ZoneTextSize && ZoneTexts[3].size() == ZoneTextSize);

// "00" to "99", two characters each.
constexpr auto DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// `total` in plain decimal digits. Every total of the tariff has three or four places; those are
// built from two digit pairs into a string of known length, anything else goes through
// std::to_chars.
std::string PriceTextOf(std::int32_t total) {
    if (total >= 100 && total <= 9999) {
        const auto high = static_cast<std::size_t>(total / 100);
        const auto low = static_cast<std::size_t>(total % 100);
        const char digits[4] = {DigitPairs[2 * high], DigitPairs[2 * high + 1], DigitPairs[2 * low],
                                DigitPairs[2 * low + 1]};
        return total >= 1000 ? std::string(digits, 4) : std::string(digits + 1, 3);
    }
    char digits[11]; // any 32-bit value, sign included
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, total);
    (void)ec; // eleven places always suffice
    return std::string(digits, end);
}

std::string ZoneTextOf(TZone zone) {
    if (zone < 1 || zone > 4) {
        return {}; // 市内 and no zone show no zone text
    }
    return std::string(ZoneTexts[static_cast<std::size_t>(zone - 1)].data(), ZoneTextSize);
}

bool GoodsValueMissing(const TQuoteRequest& request) {
    return request.Options.CashOnDelivery && request.GoodsValueBand == 0;
}

// Names the missing selections and words the warning; only incomplete requests come here.
[[gnu::noinline]] void NameMissing(const TQuoteRequest& request, TQuoteResult& result) {
    std::string& missing = result.MissingText;
    if (request.OriginCode == 0) {
        missing.append(MissingOrigin);
    }
    if (request.DestinationCode == 0) {
        missing.append(MissingDestination);
    }
    if (request.WeightClass == 0) {
        missing.append(MissingWeight);
    }
    if (GoodsValueMissing(request)) {
        missing.append(MissingGoodsValue);
    }
    std::string& warning = result.WarningText;
    warning.reserve(missing.size() + 1 + NotSelected.size());
    warning.append(missing);
    warning.push_back('\n');
    warning.append(NotSelected);
}

} // namespace

bool IsComplete(const TQuoteRequest& request) {
    return request.OriginCode != 0 && request.DestinationCode != 0 && request.WeightClass != 0 &&
           !GoodsValueMissing(request);
}

TQuoteResult CalculateQuote(const TQuoteRequest& request) {
    const TQuoteOptions& options = request.Options;

    const TZone zone = LookupZone(request.OriginCode, request.DestinationCode).value_or(ZoneNone);
    TYen base = BaseChargeOf(zone, request.WeightClass).value_or(0);

    // Every surcharge is worked out, whether the request is complete or not.
    const TYen collect = options.CollectOnDelivery ? CollectFee : TYen{0};
    const TYen cod =
        options.CashOnDelivery ? CodFeeOf(request.GoodsValueBand).value_or(0) : TYen{0};
    const TYen express = options.Express ? ExpressFeeOf(request.WeightClass).value_or(0) : TYen{0};
    const TYen chilled = options.Chilled ? ChilledFeeOf(request.WeightClass).value_or(0) : TYen{0};
    const TYen date = options.DateDesignated ? DateFee : TYen{0};

    const bool complete = IsComplete(request);
    if (!complete) {
        base = 0;
    }

    // Added in 32 bits, in this order; without a base charge there is no total.
    std::int32_t total = 0;
    if (base > 0) {
        total = base;
        total += collect;
        total += cod;
        total += express;
        total += chilled;
        total += date;
    }

    // Built in one piece, so that each text is made in its place in the result.
    TQuoteResult result{
        .Zone = zone,
        .BaseCharge = base,
        .CollectCharge = collect,
        .CodCharge = cod,
        .ExpressCharge = express,
        .ChilledCharge = chilled,
        .DateCharge = date,
        .Total = total,
        .PriceText = base > 0 ? PriceTextOf(total) : std::string(),
        .ZoneText = ZoneTextOf(zone),
        .MissingText = {},
        .WarningText = {},
    };
    if (!complete) {
        NameMissing(request, result);
    }
    return result;
}

} // namespace portena
