// The table against the data it was made from: skkdic-extra's own files, read again here with
// the C library's converter, so that a fault in the table's maker or in its decoding shows as
// a code in the wrong prefecture, a code lost, or a code that the data does not hold.

#include "names/postal/PostalCodes.h"
#include "testsupport/EucJis2004File.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace portena {
namespace {

// The prefectures in the order of their JIS X 0401 numbers, as addresses start.
constexpr std::array<std::string_view, 47> FullNames{
    "北海道", "青森県", "岩手県", "宮城県", "秋田県", "山形県",   "福島県", "茨城県",
    "栃木県", "群馬県", "埼玉県", "千葉県", "東京都", "神奈川県", "新潟県", "富山県",
    "石川県", "福井県", "山梨県", "長野県", "岐阜県", "静岡県",   "愛知県", "三重県",
    "滋賀県", "京都府", "大阪府", "兵庫県", "奈良県", "和歌山県", "鳥取県", "島根県",
    "岡山県", "広島県", "山口県", "徳島県", "香川県", "愛媛県",   "高知県", "福岡県",
    "佐賀県", "長崎県", "熊本県", "大分県", "宮崎県", "鹿児島県", "沖縄県"};

int PrefectureNamed(std::string_view address) {
    for (std::size_t i = 0; i < FullNames.size(); ++i) {
        if (address.starts_with(FullNames[i])) {
            return static_cast<int>(i + 1);
        }
    }
    ADD_FAILURE() << "an address without a prefecture's name: " << address;
    return 0;
}

// The prefectures of each code's addresses. An office's address follows its name and " @ ".
void AddCodes(const char* path, bool offices, std::map<std::uint32_t, std::set<int>>& codes) {
    std::istringstream lines(testsupport::ReadEucJis2004File(path));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.starts_with(';')) {
            continue;
        }
        ASSERT_TRUE(line.size() > 10 && line.substr(7, 2) == " /" && line.back() == '/') << line;
        const std::uint32_t code = static_cast<std::uint32_t>(std::stoul(line.substr(0, 7)));
        std::string_view entries = std::string_view(line).substr(9);
        while (!entries.empty()) {
            const std::size_t slash = entries.find('/');
            std::string_view address = entries.substr(0, slash);
            entries.remove_prefix(slash + 1);
            if (offices) {
                const std::size_t at = address.rfind(" @ ");
                ASSERT_NE(at, std::string_view::npos) << line;
                address.remove_prefix(at + 3);
            }
            codes[code].insert(PrefectureNamed(address));
        }
    }
}

TEST(PostalData, EveryCodeInThePrefecturesItsAddressesName) {
    std::map<std::uint32_t, std::set<int>> codes;
    AddCodes(PORTENA_POSTAL_RESIDENTIAL, false, codes);
    AddCodes(PORTENA_POSTAL_OFFICES, true, codes);
    ASSERT_GT(codes.size(), 140000U);
    for (const auto& [code, prefectures] : codes) {
        const std::vector<int> expected(prefectures.begin(), prefectures.end());
        ASSERT_EQ(PrefecturesOfPostalCode(code), expected) << "code " << code;
    }
}

TEST(PostalData, CodesBetweenThemAreNotInIt) {
    std::map<std::uint32_t, std::set<int>> codes;
    AddCodes(PORTENA_POSTAL_RESIDENTIAL, false, codes);
    AddCodes(PORTENA_POSTAL_OFFICES, true, codes);
    ASSERT_FALSE(codes.empty());
    // Both ends of every gap, where a run that ends a code late or starts one early would show,
    // and its middle.
    std::uint32_t previous = 0;
    EXPECT_FALSE(PrefectureOfPostalCode(0).has_value()) << "code 0";
    for (const auto& [code, prefectures] : codes) {
        if (code > previous + 1) {
            for (const std::uint32_t absent : {previous + 1, (previous + code) / 2, code - 1}) {
                ASSERT_TRUE(PrefecturesOfPostalCode(absent).empty()) << "code " << absent;
            }
        }
        previous = code;
    }
    for (const std::uint32_t absent : {previous + 1, 9999999U}) {
        EXPECT_TRUE(PrefecturesOfPostalCode(absent).empty()) << "code " << absent;
    }
}

} // namespace
} // namespace portena
