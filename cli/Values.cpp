// The values of the command line and of CSV cells: prefectures, weights, goods values, flags.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "cli/QuoteCli.h"
#include "tariff/Catalogues.h"

namespace portena {

namespace {

// The prefectures in the order of their JIS X 0401 codes.
constexpr std::array<std::string_view, 47> JisNames{
    "北海道", "青森", "岩手", "宮城",   "秋田", "山形",   "福島", "茨城", "栃木", "群馬",
    "埼玉",   "千葉", "東京", "神奈川", "新潟", "富山",   "石川", "福井", "山梨", "長野",
    "岐阜",   "静岡", "愛知", "三重",   "滋賀", "京都",   "大阪", "兵庫", "奈良", "和歌山",
    "鳥取",   "島根", "岡山", "広島",   "山口", "徳島",   "香川", "愛媛", "高知", "福岡",
    "佐賀",   "長崎", "熊本", "大分",   "宮崎", "鹿児島", "沖縄"};

} // namespace

const std::array<std::string_view, 47> JisPrefectureNames = JisNames;

namespace {

// Equal texts; quicker than memcmp for the short names and items compared here.
bool Same(std::string_view a, std::string_view b) {
    const std::size_t size = a.size();
    if (size != b.size()) {
        return false;
    }
    if (size >= 8 && size <= 16) {
        std::uint64_t a0 = 0, b0 = 0, a1 = 0, b1 = 0;
        std::memcpy(&a0, a.data(), 8);
        std::memcpy(&b0, b.data(), 8);
        std::memcpy(&a1, a.data() + size - 8, 8);
        std::memcpy(&b1, b.data() + size - 8, 8);
        return a0 == b0 && a1 == b1;
    }
    if (size >= 4 && size < 8) {
        std::uint32_t a0 = 0, b0 = 0, a1 = 0, b1 = 0;
        std::memcpy(&a0, a.data(), 4);
        std::memcpy(&b0, b.data(), 4);
        std::memcpy(&a1, a.data() + size - 4, 4);
        std::memcpy(&b1, b.data() + size - 4, 4);
        return a0 == b0 && a1 == b1;
    }
    return a == b;
}

// The suffix that the full name of a prefecture adds to its short form.
std::string_view SuffixOf(std::string_view name) {
    if (name == "東京") {
        return "都";
    }
    if (name == "大阪" || name == "京都") {
        return "府";
    }
    if (name == "北海道") {
        return "";
    }
    return "県";
}

// The names of the prefectures, short and full, by origin code: an open-addressing table built
// once, since every CSV row looks up two of them.
class TPrefectureNames {
public:
    TPrefectureNames() {
        for (std::size_t i = 0; i < PrefectureItems.size(); ++i) {
            const auto code = static_cast<TSelectionCode>(i + 1);
            const std::string_view name = PrefectureItems[i];
            Add(name, code);
            const std::string_view suffix = SuffixOf(name);
            if (!suffix.empty()) {
                full_[i] = std::string(name) + std::string(suffix);
                Add(full_[i], code);
            }
        }
    }

    TSelectionCode Find(std::string_view key) const {
        for (std::size_t slot = Hash(key);; slot = (slot + 1) % Slots) {
            if (codes_[slot] == 0) {
                return 0;
            }
            if (Same(keys_[slot], key)) {
                return codes_[slot];
            }
        }
    }

private:
    static constexpr std::size_t Slots = 256; // more than twice the 94 names

    // From the first and last eight bytes and the length, which is quick and tells the 94
    // names apart well; collisions only cost a further probe.
    static std::size_t Hash(std::string_view key) {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        if (key.empty()) {
            return 0;
        }
        if (key.size() >= 8) {
            std::memcpy(&head, key.data(), 8);
            std::memcpy(&tail, key.data() + key.size() - 8, 8);
        } else {
            std::memcpy(&head, key.data(), key.size());
        }
        std::uint64_t h =
            (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ key.size();
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(h >> 56) % Slots;
    }

    void Add(std::string_view key, TSelectionCode code) {
        std::size_t slot = Hash(key);
        while (codes_[slot] != 0) {
            slot = (slot + 1) % Slots;
        }
        keys_[slot] = key;
        codes_[slot] = code;
    }

    std::array<std::string, 47> full_;
    std::array<std::string_view, Slots> keys_{};
    std::array<TSelectionCode, Slots> codes_{};
};

const TPrefectureNames& PrefectureNames() {
    static const TPrefectureNames names;
    return names;
}

// `text` with full-width digits and full stops in ASCII; `scratch` holds the copy if one is
// needed. Those characters are three bytes each in UTF-8, starting 0xEF 0xBC.
std::string_view AsciiDigits(std::string_view text, std::string& scratch) {
    bool ascii = true;
    for (const char c : text) {
        ascii = ascii && c != '\xEF';
    }
    if (ascii) {
        return text;
    }
    scratch.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i + 2 < text.size() && text[i] == '\xEF' && text[i + 1] == '\xBC') {
            const auto third = static_cast<unsigned char>(text[i + 2]);
            if (third >= 0x90 && third <= 0x99) {
                scratch.push_back(static_cast<char>('0' + (third - 0x90)));
                i += 2;
                continue;
            }
            if (third == 0x8E) {
                scratch.push_back('.');
                i += 2;
                continue;
            }
        }
        scratch.push_back(text[i]);
    }
    return scratch;
}

constexpr std::string_view Upto = "迄"; // the last character of every weight class and band

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    bool digits = !text.empty();
    for (const char c : text) {
        digits = digits && IsDigit(c);
    }
    return digits;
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
    if (!EndsWith(text, unit)) {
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
        const bool match = Same(item, text) || (item.front() == ' ' && Same(item.substr(1), text));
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

// `text` is `given` with ASCII digits; no prefecture's name starts with a digit.
TParsedCode Prefecture(std::string_view given, std::string_view text) {
    if (given.empty()) {
        return TParsedCode{0, "missing"};
    }
    if (AllDigits(text) && text.size() <= 2) {
        if (const TSelectionCode code = OriginCodeOfJis(SmallNumber(text)); code != 0) {
            return TParsedCode{code, {}};
        }
        return Refused("unknown JIS prefecture code", given);
    }
    if (const TSelectionCode code = PrefectureNames().Find(text); code != 0) {
        return TParsedCode{code, {}};
    }
    return Refused("unknown prefecture", given);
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
    if (!text.empty() && !IsDigit(text.front())) {
        if (const TSelectionCode code = PrefectureNames().Find(text); code != 0) {
            return TParsedCode{code, {}};
        }
    }
    std::string scratch;
    return Prefecture(text, AsciiDigits(text, scratch));
}

TParsedCode ParseDestination(std::string_view text) {
    if (Same(text, DestinationItems[0])) {
        return TParsedCode{DestinationLocal, {}};
    }
    TParsedCode parsed = ParseOrigin(text);
    if (parsed.Ok()) {
        parsed.Code = static_cast<TSelectionCode>(parsed.Code + 1);
    }
    return parsed;
}

TParsedCode ParseWeight(std::string_view given) {
    if (given.empty()) {
        return TParsedCode{0, "missing"};
    }
    std::string scratch;
    std::string_view text = AsciiDigits(given, scratch);
    if (EndsWith(text, Upto)) {
        if (const TSelectionCode code =
                PaddedItemCode(WeightClassList, WeightClassBoundKg, 1, "kg迄", text);
            code != 0) {
            return TParsedCode{code, {}};
        }
        return Refused("unknown weight", given);
    }
    if (text.size() > 2 && EndsWith(text, "kg")) {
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
    std::string scratch;
    const std::string_view text = AsciiDigits(given, scratch);
    if (EndsWith(text, Upto)) {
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
    if (given.empty() || given == "0") {
        return TParsedCode{0, {}};
    }
    if (given == "1") {
        return TParsedCode{1, {}};
    }
    std::string scratch;
    const std::string_view text = AsciiDigits(given, scratch);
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
        const auto c = static_cast<unsigned char>(text[i]);
        // Length of a well-formed UTF-8 sequence starting here; 0 for a stray byte.
        std::size_t length = 0;
        if (c < 0x80) {
            length = 1;
        } else if (c >= 0xC2 && c <= 0xF4) {
            length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            if (i + length > text.size()) {
                length = 0;
            }
            for (std::size_t k = 1; k < length; ++k) {
                if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                    length = 0;
                }
            }
            if (length > 0) {
                const auto second = static_cast<unsigned char>(text[i + 1]);
                const bool overlongOrSurrogate =
                    (c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0) ||
                    (c == 0xF0 && second < 0x90) || (c == 0xF4 && second >= 0x90);
                const bool c1Control = c == 0xC2 && second < 0xA0;
                if (overlongOrSurrogate || c1Control) {
                    length = 0;
                }
            }
        }
        if (length == 1 && c >= 0x20 && c != 0x7F && c != '"' && c != '\\') {
            quoted.push_back(static_cast<char>(c));
        } else if (length > 1) {
            quoted.append(text.substr(i, length));
        } else if (c == '"' || c == '\\') {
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
        i += length == 0 ? 1 : length;
    }
    quoted.push_back('"');
    return quoted;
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
