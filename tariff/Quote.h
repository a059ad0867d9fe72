#pragma once

#include <cstdint>
#include <string>

#include "tariff/Catalogues.h"
#include "tariff/Tariff.h"
#include "tariff/Zone.h"

namespace portena {

struct TQuoteOptions {
    bool Express = false;           // 速達
    bool Chilled = false;           // 保冷郵便
    bool DateDesignated = false;    // 配達日指定
    bool CollectOnDelivery = false; // 着払い
    bool CashOnDelivery = false;    // 代金引換
};

struct TQuoteRequest {
    TSelectionCode OriginCode = 0;
    TSelectionCode DestinationCode = 0;
    TSelectionCode WeightClass = 0;
    TSelectionCode GoodsValueBand = 0; // counts only while Options.CashOnDelivery is set
    TQuoteOptions Options;
};

struct TQuoteResult {
    TZone Zone = ZoneNone;
    TYen BaseCharge = 0;
    TYen CollectCharge = 0;
    TYen CodCharge = 0;
    TYen ExpressCharge = 0;
    TYen ChilledCharge = 0;
    TYen DateCharge = 0;
    std::int32_t Total = 0;
    std::string PriceText; // Total in plain ASCII digits, or empty
    std::string ZoneText;  // "第n地帯", or empty for 市内 and no zone
    std::string MissingText; // "｢発送元｣｢お届先｣｢重さ｣｢品代｣" as far as missing
    std::string WarningText; // MissingText, "\n", "が選択されていません"; empty when complete
};

// "第1地帯" to "第4地帯" for zones 1 to 4; the empty text for 市内 and for no zone.
std::string ZoneTextOf(TZone zone);

bool IsComplete(const TQuoteRequest& request);

TQuoteResult CalculateQuote(const TQuoteRequest& request);

} // namespace portena
