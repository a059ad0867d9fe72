// Every residential address of the national postal-code data, as skkdic-extra's file writes it
// (北海道札幌市北区北十条西), read alone and after its code: each must name the prefecture of its
// code. The addresses are the shapes of real ones, so a rule that takes the start of one as a
// slip (山梨県都留市: 都 after 山梨県) or misses a prefecture shows here.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "names/PrefectureNames.h"
#include "names/Prefectures.h"
#include "names/postal/PostalCodes.h"
#include "tariff/Catalogues.h"
#include "testsupport/EucJis2004File.h"

namespace portena {
namespace {

TEST(AddressData, EveryResidentialAddressNamesThePrefectureOfItsCode) {
    const std::string data = testsupport::ReadEucJis2004File(PORTENA_POSTAL_RESIDENTIAL);
    std::istringstream lines(data);
    std::size_t checked = 0;
    std::size_t wrong = 0;
    for (std::string line; std::getline(lines, line);) {
        // "1050011 /東京都港区芝公園/": the code, then the address between slashes.
        const std::size_t slash = line.find(" /");
        if (line.starts_with(';') || slash != 7) {
            continue;
        }
        const std::string code = line.substr(0, 7);
        const std::size_t end = line.find('/', slash + 2);
        const std::string address = line.substr(slash + 2, end - slash - 2);
        const std::optional<int> jis = PrefectureOfPostalCode(*ReadPostalCode(code));
        if (!jis) {
            continue; // a code of two prefectures names no one
        }
        const TSelectionCode expected = OriginCodeOfJis(*jis) + 1;
        for (const std::string& place :
             {address, "〒" + code.substr(0, 3) + "-" + code.substr(3) + " " + address}) {
            const TParsedCode parsed = ParseDestination(place);
            if (parsed.Code != expected && wrong++ < 10) {
                ADD_FAILURE() << place << ": " << parsed.Problem << " (code " << parsed.Code
                              << ", expected " << expected << ")";
            }
        }
        ++checked;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(checked, 100000u);
}

} // namespace
} // namespace portena
