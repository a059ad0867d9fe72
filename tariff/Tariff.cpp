#include "tariff/Tariff.h"

#include <array>
#include <cstddef>

namespace portena {

constinit const std::array<std::array<TYen, 5>, 12> BaseChargeTable{{
    // 市内, zone 1, zone 2, zone 3, zone 4
    {510, 610, 710, 820, 1020},     //  2kg
    {630, 770, 870, 980, 1180},     //  4kg
    {750, 930, 1030, 1140, 1340},   //  6kg
    {810, 1010, 1110, 1220, 1420},  //  8kg
    {870, 1090, 1190, 1300, 1500},  // 10kg
    {930, 1170, 1270, 1380, 1580},  // 12kg
    {990, 1250, 1350, 1460, 1660},  // 14kg
    {1050, 1330, 1430, 1540, 1740}, // 16kg
    {1110, 1410, 1510, 1620, 1820}, // 18kg
    {1170, 1490, 1590, 1700, 1900}, // 20kg
    {1320, 1690, 1790, 1900, 2100}, // 25kg
    {1470, 1890, 1990, 2100, 2300}, // 30kg
}};

// 代金引換, by goods-value band " 1万円迄" to "50万円迄".
constinit const std::array<TYen, 11> CodFeeTable{350,  450,  810,  1030, 1050, 1070,
                                                 1090, 1110, 1130, 1150, 1170};

// 速達, by weight class: up to 2 kg, up to 4 kg, then one amount up to 30 kg.
constinit const std::array<TYen, 12> ExpressFeeTable{310, 460, 570, 570, 570, 570,
                                                     570, 570, 570, 570, 570, 570};

// 保冷郵便, by weight class: up to 4 kg, up to 8 kg, then one amount up to 30 kg.
constinit const std::array<TYen, 12> ChilledFeeTable{190, 190, 340, 340, 640, 640,
                                                     640, 640, 640, 640, 640, 640};

} // namespace portena
