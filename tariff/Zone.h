#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "tariff/Catalogues.h"

namespace portena {

// 1..4 the tariff zones, ZoneLocal for "市内", ZoneNone in a quote whose lookup gave no zone.
using TZone = std::int16_t;
inline constexpr TZone ZoneNone = 0;
inline constexpr TZone ZoneLocal = 5;

// Row: origin code - 1; column: destination code - 2 (the prefectures in list order).
extern const std::array<std::array<std::int8_t, 47>, 47> ZoneMatrix;

// The zone of a route, or std::nullopt when no origin or no destination is picked. Codes
// outside the lists are no zone as well.
inline std::optional<TZone> LookupZone(TSelectionCode origin, TSelectionCode destination) {
    constexpr auto PrefectureCount = static_cast<TSelectionCode>(PrefectureItems.size());
    if (origin < 1 || origin > PrefectureCount) {
        return std::nullopt;
    }
    if (destination < 1 || destination > PrefectureCount + 1) {
        return std::nullopt;
    }
    if (destination == DestinationLocal) {
        return ZoneLocal;
    }
    return ZoneMatrix[static_cast<std::size_t>(origin - 1)]
                     [static_cast<std::size_t>(destination - 2)];
}

} // namespace portena
