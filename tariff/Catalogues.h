#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace portena {

// A pick from one of the four lists: k >= 1 is the k-th item, 0 is nothing picked.
using TSelectionCode = std::int16_t;

using TCatalogue = std::span<const std::string_view>;

// The lists, in the order that every tariff table is indexed by. UTF-8.
inline constexpr std::array<std::string_view, 47> PrefectureItems{
    "北海道", "青森", "岩手", "秋田",   "山形", "宮城",   "福島", "茨城", "栃木", "群馬",
    "埼玉",   "千葉", "東京", "神奈川", "山梨", "新潟",   "長野", "富山", "石川", "福井",
    "静岡",   "愛知", "岐阜", "三重",   "滋賀", "京都",   "大阪", "兵庫", "奈良", "和歌山",
    "鳥取",   "岡山", "島根", "広島",   "山口", "香川",   "徳島", "愛媛", "高知", "福岡",
    "佐賀",   "大分", "熊本", "長崎",   "宮崎", "鹿児島", "沖縄"};

// "市内" first, then the prefectures: a prefecture's destination code is its origin code + 1.
inline constexpr std::array<std::string_view, 48> DestinationItems{
    "市内",   "北海道", "青森", "岩手", "秋田",   "山形", "宮城",   "福島", "茨城", "栃木",
    "群馬",   "埼玉",   "千葉", "東京", "神奈川", "山梨", "新潟",   "長野", "富山", "石川",
    "福井",   "静岡",   "愛知", "岐阜", "三重",   "滋賀", "京都",   "大阪", "兵庫", "奈良",
    "和歌山", "鳥取",   "岡山", "島根", "広島",   "山口", "香川",   "徳島", "愛媛", "高知",
    "福岡",   "佐賀",   "大分", "熊本", "長崎",   "宮崎", "鹿児島", "沖縄"};

// One-digit items start with an ASCII space so that the fixed-pitch lists line up.
inline constexpr std::array<std::string_view, 12> WeightClassItems{
    " 2kg迄", " 4kg迄", " 6kg迄", " 8kg迄", "10kg迄", "12kg迄",
    "14kg迄", "16kg迄", "18kg迄", "20kg迄", "25kg迄", "30kg迄"};

inline constexpr std::array<std::string_view, 11> GoodsValueItems{
    " 1万円迄", " 5万円迄", "10万円迄", "15万円迄", "20万円迄", "25万円迄",
    "30万円迄", "35万円迄", "40万円迄", "45万円迄", "50万円迄"};

inline constexpr TCatalogue PrefectureList{PrefectureItems};
inline constexpr TCatalogue DestinationList{DestinationItems};
inline constexpr TCatalogue WeightClassList{WeightClassItems};
inline constexpr TCatalogue GoodsValueList{GoodsValueItems};

// Upper bounds of the classes and bands, for callers that start from a weight or a value.
inline constexpr std::array<int, 12> WeightClassBoundKg{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 25, 30};
inline constexpr std::array<std::int32_t, 11> GoodsValueBoundYen{
    10000, 50000, 100000, 150000, 200000, 250000, 300000, 350000, 400000, 450000, 500000};

inline constexpr TSelectionCode DestinationLocal = 1; // "市内"

// 1 + the position of the item whose text equals `text`; 0 when no item has that text.
TSelectionCode SelectionCodeOf(TCatalogue catalogue, std::string_view text);

// The item of code 1..n; the empty text for any other code.
std::string_view ItemOf(TCatalogue catalogue, TSelectionCode code);

// The item of code 1..n without the leading space that pads the one-digit weight classes and
// goods-value bands (" 2kg迄" is "2kg迄"); the empty text for any other code.
std::string_view UnpaddedItemOf(TCatalogue catalogue, TSelectionCode code);

} // namespace portena
