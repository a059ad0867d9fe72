#include "tariff/Quote.h"

#include <array>
#include <cstddef>
#include <string>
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

// The zone label: "第", the zone as one ASCII digit (not the full-width digit of the label's
// hint "１～４"), then "地帯".
constexpr std::array<std::string_view, 4> ZoneTexts{"第1地帯", "第2地帯", "第3地帯", "第4地帯"};

// The price label shows the total as plain decimal digits: no separator, sign, currency sign or
// unit (1890 gives "1890"); the label beside it already says "料金￥".
std::string PriceTextOf(std::int32_t total) {
    return std::to_string(total);
}

bool GoodsValueMissing(const TQuoteRequest& request) {
    return request.Options.CashOnDelivery && request.GoodsValueBand == 0;
}

// Names the missing selections, in the order of the window's lists, and words the warning.
void NameMissing(const TQuoteRequest& request, TQuoteResult& result) {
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
    // The warning box shows two lines: the bracketed names, then the sentence.
    std::string& warning = result.WarningText;
    warning.append(missing);
    warning.push_back('\n');
    warning.append(NotSelected);
}

} // namespace

TQuoteRequest RequestOfShownTexts(const TShownTexts& texts, const TQuoteOptions& options) {
    TQuoteRequest request;
    request.OriginCode = SelectionCodeOf(PrefectureList, texts.Origin);
    request.DestinationCode = SelectionCodeOf(DestinationList, texts.Destination);
    request.WeightClass = SelectionCodeOf(WeightClassList, texts.WeightClass);
    request.GoodsValueBand = SelectionCodeOf(GoodsValueList, texts.GoodsValue);
    request.Options = options;
    return request;
}

std::string ZoneTextOf(TZone zone) {
    if (zone < 1 || zone > 4) {
        return {}; // 市内 is the same town, not a zone; without a pair there is none
    }
    return std::string(ZoneTexts[static_cast<std::size_t>(zone - 1)]);
}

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
