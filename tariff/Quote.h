#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// What the four lists show, as the window's and the page's lists hold their items (" 2kg迄"
// with its padding); an empty text is a list with nothing picked.
struct TShownTexts {
    std::string_view Origin;
    std::string_view Destination;
    std::string_view WeightClass;
    std::string_view GoodsValue;
};

// The request of the lists' shown texts and the boxes: each code is that of the list's item with
// exactly that text, 0 where none has it. The goods value is taken even while 代金引換 is
// unchecked, as the hidden list keeps it; CalculateQuote counts it only with 代金引換.
TQuoteRequest RequestOfShownTexts(const TShownTexts& texts, const TQuoteOptions& options);

// "第1地帯" to "第4地帯" for zones 1 to 4; the empty text for 市内 and for no zone.
std::string ZoneTextOf(TZone zone);

bool IsComplete(const TQuoteRequest& request);

TQuoteResult CalculateQuote(const TQuoteRequest& request);

} // namespace portena
