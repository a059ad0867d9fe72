#include "tariff/Quote.h"

#include <charconv>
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

bool GoodsValueMissing(const TQuoteRequest& request) {
    return request.Options.CashOnDelivery && request.GoodsValueBand == 0;
}

} // namespace

bool IsComplete(const TQuoteRequest& request) {
    return request.OriginCode != 0 && request.DestinationCode != 0 && request.WeightClass != 0 &&
           !GoodsValueMissing(request);
}

TQuoteResult CalculateQuote(const TQuoteRequest& request) {
    TQuoteResult result;
    const TQuoteOptions& options = request.Options;

    result.Zone = LookupZone(request.OriginCode, request.DestinationCode).value_or(ZoneNone);
    result.BaseCharge = BaseChargeOf(result.Zone, request.WeightClass).value_or(0);

    // Every surcharge is worked out, whether the request is complete or not.
    if (options.CollectOnDelivery) {
        result.CollectCharge = CollectFee;
    }
    if (options.CashOnDelivery) {
        result.CodCharge = CodFeeOf(request.GoodsValueBand).value_or(0);
    }
    if (options.Express) {
        result.ExpressCharge = ExpressFeeOf(request.WeightClass).value_or(0);
    }
    if (options.Chilled) {
        result.ChilledCharge = ChilledFeeOf(request.WeightClass).value_or(0);
    }
    if (options.DateDesignated) {
        result.DateCharge = DateFee;
    }

    const bool complete = IsComplete(request);
    if (!complete) {
        result.BaseCharge = 0;
    }

    if (result.BaseCharge > 0) {
        std::int32_t total = result.BaseCharge;
        total += result.CollectCharge;
        total += result.CodCharge;
        total += result.ExpressCharge;
        total += result.ChilledCharge;
        total += result.DateCharge;
        result.Total = total;

        char digits[12];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, total);
        (void)ec; // twelve places hold every 32-bit value
        result.PriceText.assign(digits, end);
    }

    if (result.Zone >= 1 && result.Zone <= 4) {
        result.ZoneText.reserve(10);
        result.ZoneText.append("第");
        result.ZoneText.push_back(static_cast<char>('0' + result.Zone));
        result.ZoneText.append("地帯");
    }

    if (complete) {
        return result;
    }
    if (request.OriginCode == 0) {
        result.MissingText.append(MissingOrigin);
    }
    if (request.DestinationCode == 0) {
        result.MissingText.append(MissingDestination);
    }
    if (request.WeightClass == 0) {
        result.MissingText.append(MissingWeight);
    }
    if (GoodsValueMissing(request)) {
        result.MissingText.append(MissingGoodsValue);
    }
    result.WarningText.reserve(result.MissingText.size() + 1 + NotSelected.size());
    result.WarningText.append(result.MissingText);
    result.WarningText.push_back('\n');
    result.WarningText.append(NotSelected);
    return result;
}

} // namespace portena
