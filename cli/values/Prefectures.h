#pragma once

// Prefectures as the command line and CSV cells give them: in kanji with or without their
// suffix, by JIS code or in romaji; an unknown name is answered with the one close name.

#include <string_view>

#include "cli/values/ParsedCode.h"

namespace portena {

// What each kind of value accepts, for the "(expected ...)" part of a message.
inline constexpr std::string_view OriginExpected =
    "a prefecture such as 東京, 東京都 or a JIS code 1-47";
inline constexpr std::string_view DestinationExpected =
    "市内, a prefecture such as 東京, 東京都 or a JIS code 1-47";

// Full-width digits (０..９) count as their ASCII forms.
// A prefecture as PrefectureList writes it (東京), with its suffix (東京都, 大阪府, 京都府,
// 神奈川県, 北海道), its JIS X 0401 code 1..47 with or without a leading zero, or its Hepburn
// name (tokyo, Tōkyō, Osaka-fu; see cli/values/Romaji.h). An unknown name's refusal ends with
// the one close name, if any: unknown prefecture "大坂" (did you mean 大阪?).
TParsedCode ParseOrigin(std::string_view text);
// "市内" (code 1), also "shinai" or "local" in any case, or a prefecture as for ParseOrigin
// (its origin code + 1).
TParsedCode ParseDestination(std::string_view text);

} // namespace portena
