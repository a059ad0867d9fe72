#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "tariff/Catalogues.h"
#include "tariff/Zone.h"

namespace portena {

// Whole yen; every amount of the tariff fits 16 bits.
using TYen = std::int16_t;

inline constexpr TYen CollectFee = 20; // 着払い
inline constexpr TYen DateFee = 50;    // 配達日指定

// Rows: the weight classes 1..12. Columns as the tariff prints them: 市内 (ZoneLocal) first,
// then zones 1 to 4.
extern const std::array<std::array<TYen, 5>, 12> BaseChargeTable;
// 代金引換 by goods-value bands 1..11.
extern const std::array<TYen, 11> CodFeeTable;
// 速達 by weight classes 1..12.
extern const std::array<TYen, 12> ExpressFeeTable;
// 保冷郵便 by weight classes 1..12.
extern const std::array<TYen, 12> ChilledFeeTable;

namespace tariff_detail {

// The entry of code 1..n, or no amount.
template <std::size_t N>
std::optional<TYen> EntryOf(const std::array<TYen, N>& table, TSelectionCode code) {
    if (code < 1 || static_cast<std::size_t>(code) > N) {
        return std::nullopt;
    }
    return table[static_cast<std::size_t>(code) - 1];
}

} // namespace tariff_detail

// Each lookup gives std::nullopt ("no amount") outside its table.

// Zones 1..5 (ZoneLocal included) by weight classes 1..12.
inline std::optional<TYen> BaseChargeOf(TZone zone, TSelectionCode weightClass) {
    if (zone < 1 || zone > ZoneLocal) {
        return std::nullopt;
    }
    if (weightClass < 1 || static_cast<std::size_t>(weightClass) > BaseChargeTable.size()) {
        return std::nullopt;
    }
    const std::size_t column = zone == ZoneLocal ? 0 : static_cast<std::size_t>(zone);
    return BaseChargeTable[static_cast<std::size_t>(weightClass) - 1][column];
}

inline std::optional<TYen> CodFeeOf(TSelectionCode goodsValueBand) {
    return tariff_detail::EntryOf(CodFeeTable, goodsValueBand);
}

inline std::optional<TYen> ExpressFeeOf(TSelectionCode weightClass) {
    return tariff_detail::EntryOf(ExpressFeeTable, weightClass);
}

inline std::optional<TYen> ChilledFeeOf(TSelectionCode weightClass) {
    return tariff_detail::EntryOf(ChilledFeeTable, weightClass);
}

} // namespace portena
