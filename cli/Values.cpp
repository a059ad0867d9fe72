// The values of the command line and of CSV cells: prefectures, weights, goods values, flags.

#include "cli/Values.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "cli/Romaji.h"
#include "cli/Suggest.h"
#include "tariff/Catalogues.h"
#include "text/Utf8.h"

namespace portena {

namespace {

// The prefectures in the order of their JIS X 0401 codes.
constexpr std::array<std::string_view, 47> JisNames{
    "北海道", "青森", "岩手", "宮城",   "秋田", "山形",   "福島", "茨城", "栃木", "群馬",
    "埼玉",   "千葉", "東京", "神奈川", "新潟", "富山",   "石川", "福井", "山梨", "長野",
    "岐阜",   "静岡", "愛知", "三重",   "滋賀", "京都",   "大阪", "兵庫", "奈良", "和歌山",
    "鳥取",   "島根", "岡山", "広島",   "山口", "徳島",   "香川", "愛媛", "高知", "福岡",
    "佐賀",   "長崎", "熊本", "大分",   "宮崎", "鹿児島", "沖縄"};

// std::less<> compares a std::string_view with the keys, so a name is looked up without a copy.
using TPrefectureNames = std::map<std::string, TSelectionCode, std::less<>>;

const TPrefectureNames& PrefectureNames() {
    static const TPrefectureNames names = [] {
        TPrefectureNames byName;
        for (std::size_t i = 0; i < PrefectureItems.size(); ++i) {
            const auto code = static_cast<TSelectionCode>(i + 1);
            const std::string_view name = PrefectureItems[i];
            byName.emplace(name, code);
            byName.emplace(std::string(name) + std::string(KanjiSuffixOf(name)), code);
        }
        return byName;
    }();
    return names;
}

// The origin code of a prefecture's name; 0 for any other text.
TSelectionCode PrefectureCode(std::string_view name) {
    const TPrefectureNames& names = PrefectureNames();
    const auto found = names.find(name);
    return found == names.end() ? TSelectionCode{0} : found->second;
}

// `text` with full-width digits (U+FF10..U+FF19) and full stops (U+FF0E) in ASCII, as a
// Japanese input method types them; every other byte as it is. Those characters start with
// the byte 0xEF, which never continues a sequence, so only from there is a character read.
std::string AsciiDigits(std::string_view text) {
    std::string ascii;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t lead = std::min(text.find('\xEF', i), text.size());
        ascii.append(text.substr(i, lead - i));
        if (lead == text.size()) {
            break;
        }
        const TUtf8Step step = ReadUtf8(text, lead);
        if (step.WellFormed && step.CodePoint >= U'０' && step.CodePoint <= U'９') {
            ascii.push_back(static_cast<char>('0' + (step.CodePoint - U'０')));
        } else if (step.WellFormed && step.CodePoint == U'．') {
            ascii.push_back('.');
        } else {
            ascii.append(text.substr(lead, step.Length));
        }
        i = lead + step.Length;
    }
    return ascii;
}

constexpr std::string_view Upto = "迄"; // the last character of every weight class and band

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// The digits without leading zeros ("0" for all zeros).
std::string_view Significant(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view("0") : digits.substr(first);
}

int SmallNumber(std::string_view digits) { // at most six significant digits
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// An item of a list whose one-digit items start with a space, given with or without it:
// `text` ends with the list's `unit` ("kg迄", "万円迄") and its number is the bound of the item.
template <std::size_t N, typename TBound>
TSelectionCode PaddedItemCode(TCatalogue catalogue, const std::array<TBound, N>& bounds,
                              TBound scale, std::string_view unit, std::string_view text) {
    if (!text.ends_with(unit)) {
        return 0;
    }
    std::string_view number = text.substr(0, text.size() - unit.size());
    if (!number.empty() && number.front() == ' ') {
        number.remove_prefix(1);
    }
    if (number.empty() || number.size() > 2 || !AllDigits(number)) {
        return 0;
    }
    const auto value = static_cast<TBound>(SmallNumber(number) * scale);
    for (std::size_t i = 0; i < N; ++i) {
        if (bounds[i] != value) {
            continue;
        }
        const std::string_view item = catalogue[i];
        const bool match = item == text || (item.front() == ' ' && item.substr(1) == text);
        return match ? static_cast<TSelectionCode>(i + 1) : TSelectionCode{0};
    }
    return 0;
}

// "<what> "<text>"<after>", e.g. unknown prefecture "東京県".
TParsedCode Refused(std::string_view what, std::string_view text, std::string_view after = {}) {
    std::string problem(what);
    problem += ' ';
    problem += QuotedValue(text);
    problem += after;
    return TParsedCode{0, std::move(problem)};
}

// `text` is `given` with ASCII digits; no prefecture's name starts with a digit. Gives the
// origin code, or for a destination the destination code (市内 in romaji included). An unknown
// name is answered with the one close name of `kind`, if there is one.
TParsedCode Prefecture(std::string_view given, std::string_view text, TNameKind kind) {
    const auto found = [kind](TSelectionCode origin) {
        return TParsedCode{
            static_cast<TSelectionCode>(kind == TNameKind::Destination ? origin + 1 : origin), {}};
    };
    if (given.empty()) {
        return TParsedCode{0, "missing"};
    }
    if (AllDigits(text) && text.size() <= 2) {
        if (const TSelectionCode code = OriginCodeOfJis(SmallNumber(text)); code != 0) {
            return found(code);
        }
        return Refused("unknown JIS prefecture code", given);
    }
    if (const TSelectionCode code = PrefectureCode(text); code != 0) {
        return found(code);
    }
    if (const TSelectionCode code = OriginCodeOfRomaji(given); code != 0) {
        return found(code);
    }
    if (kind == TNameKind::Destination && IsLocalRomaji(given)) {
        return TParsedCode{DestinationLocal, {}};
    }
    return Refused("unknown prefecture", given, DidYouMean(given, kind));
}

} // namespace

TSelectionCode OriginCodeOfJis(int jisCode) {
    // Worked out at compile time from the names; a misspelt name would give code 0, which the
    // tests look for.
    static constexpr std::array<TSelectionCode, 47> Origins = [] {
        std::array<TSelectionCode, 47> origins{};
        for (std::size_t jis = 0; jis < JisNames.size(); ++jis) {
            for (std::size_t i = 0; i < PrefectureItems.size(); ++i) {
                if (PrefectureItems[i] == JisNames[jis]) {
                    origins[jis] = static_cast<TSelectionCode>(i + 1);
                }
            }
        }
        return origins;
    }();
    if (jisCode < 1 || jisCode > static_cast<int>(Origins.size())) {
        return 0;
    }
    return Origins[static_cast<std::size_t>(jisCode - 1)];
}

TParsedCode ParseOrigin(std::string_view text) {
    return Prefecture(text, AsciiDigits(text), TNameKind::Origin);
}

TParsedCode ParseDestination(std::string_view text) {
    if (text == DestinationItems[0]) {
        return TParsedCode{DestinationLocal, {}};
    }
    return Prefecture(text, AsciiDigits(text), TNameKind::Destination);
}

TParsedCode ParseWeight(std::string_view given) {
    if (given.empty()) {
        return TParsedCode{0, "missing"};
    }
    const std::string ascii = AsciiDigits(given);
    std::string_view text = ascii;
    if (text.ends_with(Upto)) {
        if (const TSelectionCode code =
                PaddedItemCode(WeightClassList, WeightClassBoundKg, 1, "kg迄", text);
            code != 0) {
            return TParsedCode{code, {}};
        }
        return Refused("unknown weight", given);
    }
    if (text.size() > 2 && text.ends_with("kg")) {
        text.remove_suffix(2);
    }
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (!AllDigits(whole) || (point != std::string_view::npos && !AllDigits(fraction))) {
        return Refused("unknown weight", given);
    }
    const bool hasFraction = fraction.find_first_not_of('0') != std::string_view::npos;
    const std::string_view digits = Significant(whole);
    const int kilograms = digits.size() > 3 ? 1000 : SmallNumber(digits);
    if (negative || (kilograms == 0 && !hasFraction)) {
        return Refused("weight", given, " is not above 0 kg");
    }
    for (std::size_t i = 0; i < WeightClassBoundKg.size(); ++i) {
        const int bound = WeightClassBoundKg[i];
        if (kilograms < bound || (kilograms == bound && !hasFraction)) {
            return TParsedCode{static_cast<TSelectionCode>(i + 1), {}};
        }
    }
    return Refused("weight", given, " is over 30 kg");
}

TParsedCode ParseGoodsValue(std::string_view given) {
    if (given.empty()) {
        return TParsedCode{0, "missing"};
    }
    const std::string ascii = AsciiDigits(given);
    const std::string_view text = ascii;
    if (text.ends_with(Upto)) {
        if (const TSelectionCode code =
                PaddedItemCode(GoodsValueList, GoodsValueBoundYen, 10000, "万円迄", text);
            code != 0) {
            return TParsedCode{code, {}};
        }
        return Refused("unknown goods value", given);
    }
    const bool negative = text.front() == '-';
    const std::string_view number = negative ? text.substr(1) : text;
    if (!AllDigits(number)) {
        return Refused("unknown goods value", given);
    }
    const std::string_view digits = Significant(number);
    const int yen = digits.size() > 6 ? 1000000 : SmallNumber(digits);
    if (negative || yen == 0) {
        return Refused("goods value", given, " is not above 0 yen");
    }
    for (std::size_t i = 0; i < GoodsValueBoundYen.size(); ++i) {
        if (yen <= GoodsValueBoundYen[i]) {
            return TParsedCode{static_cast<TSelectionCode>(i + 1), {}};
        }
    }
    return Refused("goods value", given, " is over 500000 yen");
}

TParsedCode ParseFlag(std::string_view given) {
    const std::string text = AsciiDigits(given);
    if (text.empty() || text == "0") {
        return TParsedCode{0, {}};
    }
    if (text == "1") {
        return TParsedCode{1, {}};
    }
    return Refused("unknown flag", given);
}

std::string QuotedValue(std::string_view text) {
    static constexpr std::size_t Longest = 64; // bytes of the value shown before "..."
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
        if (i >= Longest) {
            quoted += "...";
            break;
        }
        const TUtf8Step step = ReadUtf8(text, i);
        // C1 controls (U+0080..U+009F) would act on a terminal as the C0 ones do.
        const bool printable = step.WellFormed && step.CodePoint >= 0x20 &&
                               step.CodePoint != 0x7F &&
                               (step.CodePoint < 0x80 || step.CodePoint >= 0xA0);
        const auto c = static_cast<unsigned char>(text[i]);
        if (printable && c != '"' && c != '\\') {
            quoted.append(text.substr(i, step.Length));
            i += step.Length;
            continue;
        }
        // Anything else is escaped a byte at a time.
        if (c == '"' || c == '\\') {
            quoted.push_back('\\');
            quoted.push_back(static_cast<char>(c));
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\t') {
            quoted += "\\t";
        } else {
            quoted += "\\x";
            quoted.push_back(Hex[c >> 4]);
            quoted.push_back(Hex[c & 0xF]);
        }
        ++i;
    }
    quoted.push_back('"');
    return quoted;
}

std::vector<std::string> RefusedCombinations(const TQuoteOptions& options,
                                             const TOptionNames& names) {
    std::vector<std::string> refused;
    const auto refuse = [&](std::string_view option, std::string_view other,
                            std::string_view expected) {
        std::string problem = "not allowed together with ";
        problem += other;
        refused.push_back(FieldMessage(option, problem, expected));
    };
    const auto dateExpected = [&names] {
        return std::string(names.Date) + " without " + std::string(names.Express) + " and " +
               std::string(names.Chilled);
    };
    if (options.DateDesignated && options.Express) {
        refuse(names.Date, names.Express, dateExpected());
    }
    if (options.DateDesignated && options.Chilled) {
        refuse(names.Date, names.Chilled, dateExpected());
    }
    if (options.CollectOnDelivery && options.CashOnDelivery) {
        refuse(names.Collect, names.Cod,
               "either " + std::string(names.Collect) + " or " + std::string(names.Cod));
    }
    return refused;
}

std::string FieldMessage(std::string_view field, std::string_view problem,
                         std::string_view expected) {
    std::string message(field);
    if (!field.empty()) {
        message += ": ";
    }
    message += problem;
    message += " (expected ";
    message += expected;
    message += ")";
    return message;
}

} // namespace portena
