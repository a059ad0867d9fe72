// What the web page asks of the engine: the lists, a quote, which services go together, the rate
// table's rows, the zone map and the names a prefecture may be typed as. The page holds no
// tariff or name of its own; everything it shows comes through these calls.
//
// Texts cross as NUL-terminated UTF-8 in the engine's heap, never on its stack, so that a text of
// any length the heap holds goes in whole. Each call that answers with text keeps its answer in
// one buffer until the next call, which the page copies out at once (the page runs on one
// thread). Encoding for a download (Shift_JIS, the byte-order mark) is the page's: the engine
// gives UTF-8 only, and the page carries no character conversion of the C library.

#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "names/Prefectures.h"
#include "names/Quantities.h"
#include "tables/RateTable.h"
#include "tables/ZoneMap.h"
#include "tariff/Catalogues.h"
#include "tariff/Options.h"
#include "tariff/Quote.h"

namespace portena {

namespace {

// Between the fields of an answer: a byte that no item, price or message holds.
constexpr char FieldSeparator = '\x1f';

std::string& Reply() {
    static std::string reply;
    return reply;
}

const char* Answer(std::string text) {
    Reply() = std::move(text);
    return Reply().c_str();
}

// The page's check boxes as bits: the box of the n-th TOption is bit n, as the window orders its
// five options (速達 1, 保冷郵便 2, 配達日指定 4, 着払い 8, 代金引換 16).
constexpr std::array<TOption, 5> BoxOptions{TOption::Express, TOption::Chilled,
                                            TOption::DateDesignated, TOption::CollectOnDelivery,
                                            TOption::CashOnDelivery};

int BitOf(TOption option) {
    return 1 << static_cast<int>(option);
}

TQuoteOptions OptionsOf(int bits) {
    TQuoteOptions options;
    for (const TOption option : BoxOptions) {
        FlagOf(options, option) = (bits & BitOf(option)) != 0;
    }
    return options;
}

int BitsOf(const TQuoteOptions& options) {
    int bits = 0;
    for (const TOption option : BoxOptions) {
        bits |= IsSet(options, option) ? BitOf(option) : 0;
    }
    return bits;
}

TQuoteRequest RequestOf(const char* origin, const char* destination, const char* weight,
                        const char* goodsValue, int bits) {
    return RequestOfShownTexts({origin, destination, weight, goodsValue}, OptionsOf(bits));
}

void RunRule(TQuoteOptions& options, TOption option);

// A box set to `checked`: when that changes it, its rule runs at once, as the window's boxes
// run theirs on every change of state, also one that another box's rule makes.
void SetOption(TQuoteOptions& options, TOption option, bool checked) {
    bool& flag = FlagOf(options, option);
    if (flag != checked) {
        flag = checked;
        RunRule(options, option);
    }
}

// The rule of the tariff for a box that has just changed, carried out on the boxes.
void RunRule(TQuoteOptions& options, TOption option) {
    const TOptionChange change = ChangeOf(option, IsSet(options, option));
    for (const TOption other : change.Unchecked) {
        SetOption(options, other, false);
    }
    if (change.CheckedAgain) {
        SetOption(options, option, true);
    }
}

std::optional<TOption> OptionOfBit(int bit) {
    for (const TOption option : BoxOptions) {
        if (BitOf(option) == bit) {
            return option;
        }
    }
    return std::nullopt;
}

std::string Joined(TCatalogue items) {
    std::string text;
    for (const std::string_view item : items) {
        if (!text.empty()) {
            text += '\n';
        }
        text += item;
    }
    return text;
}

} // namespace

} // namespace portena

using namespace portena;

extern "C" {

// The items of list 0 (発送元), 1 (お届先), 2 (重さ) or 3 (品代), one a line, in their order.
EMSCRIPTEN_KEEPALIVE const char* PortenaItems(int list) {
    static constexpr std::array<TCatalogue, 4> Lists{PrefectureList, DestinationList,
                                                     WeightClassList, GoodsValueList};
    if (list < 0 || list >= static_cast<int>(Lists.size())) {
        return Answer({});
    }
    return Answer(Joined(Lists[static_cast<std::size_t>(list)]));
}

// The price text, the zone text, the zone (0 to 5) and the warning text of a quote, then the
// charges it adds up (the base charge, 着払い, 代金引換, 速達, 保冷郵便, 配達日指定, in yen),
// separated by U+001F.
EMSCRIPTEN_KEEPALIVE const char* PortenaQuote(const char* origin, const char* destination,
                                              const char* weight, const char* goodsValue,
                                              int options) {
    const TQuoteResult result =
        CalculateQuote(RequestOf(origin, destination, weight, goodsValue, options));
    std::string answer = result.PriceText + FieldSeparator + result.ZoneText + FieldSeparator +
                         std::to_string(result.Zone) + FieldSeparator + result.WarningText;
    for (const TYen charge : {result.BaseCharge, result.CollectCharge, result.CodCharge,
                              result.ExpressCharge, result.ChilledCharge, result.DateCharge}) {
        answer += FieldSeparator + std::to_string(charge);
    }
    return Answer(std::move(answer));
}

// The weight class that a typed weight picks as portena-quote reads it (1.5, 1.5kg, 1500g,
// 2キロ), as its item in the list; empty for a text that is no weight it takes.
EMSCRIPTEN_KEEPALIVE const char* PortenaWeightItem(const char* text) {
    const TParsedCode parsed = ParseWeight(text);
    return Answer(std::string(parsed.Ok() ? ItemOf(WeightClassList, parsed.Code) : ""));
}

// The goods-value band that a typed value in yen picks as portena-quote reads it (35000,
// 35,000, ¥35,000, 35000円), as its item in the list; empty for a text it does not take.
EMSCRIPTEN_KEEPALIVE const char* PortenaGoodsValueItem(const char* text) {
    const TParsedCode parsed = ParseGoodsValue(text);
    return Answer(std::string(parsed.Ok() ? ItemOf(GoodsValueList, parsed.Code) : ""));
}

// The check boxes' bits once the rules have run after the user switched the box `changed`,
// whose new state `options` holds.
EMSCRIPTEN_KEEPALIVE int PortenaOptionsAfterClick(int options, int changed) {
    TQuoteOptions boxes = OptionsOf(options);
    if (const std::optional<TOption> option = OptionOfBit(changed)) {
        RunRule(boxes, *option);
    }
    return BitsOf(boxes);
}

// The rate table of the origin with the options as rows, in the JSON that `portena-quote
// --table --json` writes.
EMSCRIPTEN_KEEPALIVE const char* PortenaTableJson(const char* origin, const char* goodsValue,
                                                  int options) {
    return Answer(RateTableJson(RequestOf(origin, "", "", goodsValue, options)));
}

// The same table as the CSV text that `portena-quote --table` writes, for copying out whole and
// for the page's downloads.
EMSCRIPTEN_KEEPALIVE const char* PortenaTableCsv(const char* origin, const char* goodsValue,
                                                 int options) {
    return Answer(RateTableCsv(RequestOf(origin, "", "", goodsValue, options)));
}

// The zone map of the origin, with the totals of the weight if one is given, as
// `portena-quote --map` draws it.
EMSCRIPTEN_KEEPALIVE const char* PortenaMap(const char* origin, const char* weight,
                                            const char* goodsValue, int options) {
    return Answer(ZoneMapSvg(RequestOf(origin, "", weight, goodsValue, options)));
}

// The fills of zones 1 to 4 on the map, one a line.
EMSCRIPTEN_KEEPALIVE const char* PortenaZoneColours() {
    std::string text;
    for (const std::string_view colour : ZoneColours) {
        text += colour;
        text += '\n';
    }
    return Answer(text);
}

// A destination typed as portena-quote takes it: the item it names, or empty; then the item of
// the one close name that portena-quote would suggest, or empty.
EMSCRIPTEN_KEEPALIVE const char* PortenaFindDestination(const char* text) {
    const TParsedCode parsed = ParseDestination(text);
    const std::string_view found = parsed.Ok() ? ItemOf(DestinationList, parsed.Code) : "";
    const std::string_view close = parsed.Ok() ? "" : ItemOf(DestinationList, parsed.Suggested);
    return Answer(std::string(found) + FieldSeparator + std::string(close));
}

} // extern "C"
