#pragma once

#include <array>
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

// The zone of a route, or std::nullopt when no origin or no destination is picked.
std::optional<TZone> LookupZone(TSelectionCode origin, TSelectionCode destination);

} // namespace portena
