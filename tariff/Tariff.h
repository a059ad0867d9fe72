#pragma once

#include <cstdint>
#include <optional>

#include "tariff/Catalogues.h"
#include "tariff/Zone.h"

namespace portena {

// Whole yen; every amount of the tariff fits 16 bits.
using TYen = std::int16_t;

inline constexpr TYen CollectFee = 20; // 着払い
inline constexpr TYen DateFee = 50;    // 配達日指定

// Each lookup gives std::nullopt ("no amount") outside its table.
// Zones 1..5 (ZoneLocal included) by weight classes 1..12.
std::optional<TYen> BaseChargeOf(TZone zone, TSelectionCode weightClass);
// 代金引換 by goods-value bands 1..11.
std::optional<TYen> CodFeeOf(TSelectionCode goodsValueBand);
// 速達 by weight classes 1..12.
std::optional<TYen> ExpressFeeOf(TSelectionCode weightClass);
// 保冷郵便 by weight classes 1..12.
std::optional<TYen> ChilledFeeOf(TSelectionCode weightClass);

} // namespace portena
