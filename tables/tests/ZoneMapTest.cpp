/*
 * Tests the SVG zone map as text: regular expressions read the tiles back out of the markup, and
 * their names, zones, totals and squares are compared with the catalogue, the engine's results and
 * TilePlaces. The layout tests examine that array for squares that are distinct, reach the edges
 * of the grid and put neighbours together. Others pin the legend, the title, the size and the
 * contrast of the fills, and one compares a whole map with a stored file. A change to the tiles'
 * markup therefore needs the patterns here to follow, along with the stored file.
 */
#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tables/ZoneMap.h"

namespace portena {
namespace {

struct TTile {
    std::string Prefecture;
    int Zone = 0;
    std::string Total; // empty when the tile has none
    std::string Title;
};

// The tiles of a map, in the order it draws them.
std::vector<TTile> TilesOf(const std::string& svg) {
    // The total is an optional group, since tiles without a price lack that attribute; [^>]* skips
    // the square and transform attributes up to the title. Legend groups have another class and do
    // not match. Being static, the pattern is compiled once.
    static const std::regex Tile(
        "<g class=\"tile\" data-prefecture=\"([^\"]*)\" data-zone=\"([0-9])\""
        "(?: data-total=\"([0-9]*)\")?[^>]*><title>([^<]*)</title>");
    std::vector<TTile> tiles;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), Tile); it != std::sregex_iterator();
         ++it) {
        // A group that took no part converts to an empty string, so Total is empty for a tile
        // without one. The conversions copy, so the tiles stay valid after the SVG text is gone.
        tiles.push_back({(*it)[1], std::stoi((*it)[2]), (*it)[3], (*it)[4]});
    }
    return tiles;
}

TSelectionCode CodeOf(std::string_view name) {
    return SelectionCodeOf(PrefectureList, name);
}

TEST(ZoneMapLayout, OneSquareForEachPrefecture) {
    std::set<std::pair<int, int>> squares;
    for (const TTilePlace& place : TilePlaces) {
        EXPECT_GE(place.Column, 0);
        EXPECT_LE(place.Column, 12);
        EXPECT_GE(place.Row, 0);
        EXPECT_LE(place.Row, 9);
        squares.insert({place.Column, place.Row});
    }
    EXPECT_EQ(squares.size(), TilePlaces.size());
}

// The outermost columns and rows that the squares take.
struct TEdges {
    // Each start value lies beyond the grid, so the first square replaces all four.
    int Top = 99, Right = -1, Bottom = -1, Left = 99;
};

TEdges EdgesOfTheTiles() {
    TEdges edges;
    for (const TTilePlace& p : TilePlaces) {
        edges.Top = std::min(edges.Top, p.Row);
        edges.Right = std::max(edges.Right, p.Column);
        edges.Bottom = std::max(edges.Bottom, p.Row);
        edges.Left = std::min(edges.Left, p.Column);
    }
    return edges;
}

// The squares fill the grid that the picture is sized for, from its first column and row to
// its last.
TEST(ZoneMapLayout, FillsTheGridFromEdgeToEdge) {
    const TEdges edges = EdgesOfTheTiles();
    EXPECT_EQ(std::make_pair(edges.Left, edges.Top), std::make_pair(0, 0));
    EXPECT_EQ(std::make_pair(edges.Right, edges.Bottom), std::make_pair(12, 9));
}

TEST(ZoneMapLayout, PlacedLikeTheCountry) {
    const auto place = [](std::string_view name) {
        // Codes count from 1 and the array from 0. The name has to be in the catalogue, since code
        // 0 would give an index beyond the array.
        return TilePlaces[static_cast<std::size_t>(CodeOf(name) - 1)];
    };
    const TEdges edges = EdgesOfTheTiles();
    EXPECT_EQ(place("北海道").Row, edges.Top);
    EXPECT_EQ(place("北海道").Column, edges.Right);
    EXPECT_EQ(place("沖縄").Row, edges.Bottom);
    EXPECT_EQ(place("沖縄").Column, edges.Left);
    // Neighbours share a side.
    const std::pair<std::string_view, std::string_view> neighbours[] = {
        {"北海道", "青森"}, {"青森", "岩手"},   {"宮城", "福島"},   {"山形", "新潟"},
        {"東京", "埼玉"},   {"東京", "神奈川"}, {"東京", "千葉"},   {"茨城", "千葉"},
        {"長野", "山梨"},   {"愛知", "静岡"},   {"岐阜", "愛知"},   {"京都", "奈良"},
        {"大阪", "兵庫"},   {"大阪", "奈良"},   {"奈良", "和歌山"}, {"岡山", "香川"},
        {"香川", "徳島"},   {"愛媛", "高知"},   {"広島", "山口"},   {"福岡", "佐賀"},
        {"佐賀", "長崎"},   {"熊本", "鹿児島"}, {"大分", "宮崎"},   {"鳥取", "岡山"}};
    for (const auto& [a, b] : neighbours) {
        const TTilePlace pa = place(a);
        const TTilePlace pb = place(b);
        // Steps across plus steps down: 1 means a common side, 2 a diagonal or a gap. 北海道 at (12,
        // 0) and 青森 at (12, 1) give 0 + 1.
        EXPECT_EQ(std::abs(pa.Column - pb.Column) + std::abs(pa.Row - pb.Row), 1) << a << " " << b;
    }
}

// Each tile names its square, in the order of the prefectures, so that nobody has to take it
// back out of the drawing's transform.
TEST(ZoneMapLayout, TilesCarryTheirSquares) {
    TQuoteRequest request;
    request.OriginCode = CodeOf("東京");
    const std::string svg = ZoneMapSvg(request);
    static const std::regex Square("<g class=\"tile\" data-prefecture=\"([^\"]*)\"[^>]* "
                                   "data-column=\"([0-9]+)\" data-row=\"([0-9]+)\"");
    // `i` counts the matches, so that the check after the loop notices tiles that the pattern
    // missed; without it, a map with no match would pass.
    std::size_t i = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), Square);
         it != std::sregex_iterator(); ++it, ++i) {
        ASSERT_LT(i, TilePlaces.size());
        EXPECT_EQ((*it)[1].str(), PrefectureItems[i]);
        EXPECT_EQ(std::stoi((*it)[2]), TilePlaces[i].Column) << PrefectureItems[i];
        EXPECT_EQ(std::stoi((*it)[3]), TilePlaces[i].Row) << PrefectureItems[i];
    }
    EXPECT_EQ(i, TilePlaces.size());
}

class ZoneMapOf : public testing::TestWithParam<TSelectionCode> {};

TEST_P(ZoneMapOf, EveryTileCarriesItsZoneFromTheOrigin) {
    TQuoteRequest request;
    request.OriginCode = GetParam();
    const std::vector<TTile> tiles = TilesOf(ZoneMapSvg(request));
    ASSERT_EQ(tiles.size(), PrefectureItems.size());
    std::set<std::string> names;
    for (const TTile& tile : tiles) {
        const TSelectionCode prefecture = CodeOf(tile.Prefecture);
        ASSERT_NE(prefecture, 0) << tile.Prefecture;
        names.insert(tile.Prefecture);
        const TZone zone = *LookupZone(request.OriginCode, prefecture + 1);
        EXPECT_EQ(tile.Zone, zone) << tile.Prefecture;
        EXPECT_EQ(tile.Total, "") << tile.Prefecture;
        // Just the origin's own tile has the mark: from 東京 it reads 東京（発送元）: 第1地帯.
        const std::string mark = prefecture == request.OriginCode ? "（発送元）" : "";
        EXPECT_EQ(tile.Title, tile.Prefecture + mark + ": 第" + std::to_string(zone) + "地帯");
    }
    EXPECT_EQ(names.size(), PrefectureItems.size());
}

TEST_P(ZoneMapOf, WithAWeightEveryTileCarriesTheEnginesTotal) {
    TQuoteRequest request;
    request.OriginCode = GetParam();
    // Code 4 is 8kg迄. With an option set as well, the totals agree only if both reach the quote of
    // each tile.
    request.WeightClass = 4;
    request.Options.Chilled = true;
    for (const TTile& tile : TilesOf(ZoneMapSvg(request))) {
        TQuoteRequest route = request;
        route.DestinationCode = static_cast<TSelectionCode>(CodeOf(tile.Prefecture) + 1);
        const std::string total = CalculateQuote(route).PriceText;
        EXPECT_EQ(tile.Total, total) << tile.Prefecture;
        EXPECT_TRUE(tile.Title.ends_with(", " + total + "円")) << tile.Title;
    }
}

INSTANTIATE_TEST_SUITE_P(Origins, ZoneMapOf,
                         testing::Values(TSelectionCode{1}, TSelectionCode{13}, TSelectionCode{27},
                                         TSelectionCode{40}, TSelectionCode{47}));

TEST(ZoneMap, LegendNamesTheFourZonesAndTheOrigin) {
    TQuoteRequest request;
    request.OriginCode = 13;
    const std::string svg = ZoneMapSvg(request);
    std::size_t at = 0;
    for (const char* zone : {"第1地帯", "第2地帯", "第3地帯", "第4地帯", "発送元（東京）"}) {
        // Each search starts where the last one matched, so the names must also come in this
        // order. The surrounding > and < make the name the whole text of its element.
        at = svg.find(std::string(">") + zone + "<", at);
        EXPECT_NE(at, std::string::npos) << zone;
    }
    EXPECT_EQ(svg.find("data-total"), std::string::npos);
    EXPECT_NE(svg.find("font-family=\"'IPAexGothic'"), std::string::npos);
    EXPECT_NE(svg.find("'Hiragino Sans'"), std::string::npos);
    EXPECT_NE(svg.find("'Yu Gothic'"), std::string::npos);
}

// The picture is as large as 13 columns and 10 rows of 64-pixel tiles 4 pixels apart, with 16
// around them; a tile's total is plain text in the tile's text colour, centred.
TEST(ZoneMap, SizedToItsTilesWithTextsInTheirStyle) {
    TQuoteRequest request;
    request.OriginCode = 13;
    request.WeightClass = 1;
    const std::string svg = ZoneMapSvg(request);
    // 2 * 16 + 13 * 68 - 4 = 912 and 2 * 16 + 10 * 68 - 4 = 708: the pitch of 68 includes a gap
    // that the last tile does not need.
    EXPECT_NE(svg.find(R"(width="912" height="708" viewBox="0 0 912 708")"), std::string::npos);
    // x is half the tile's 64. 610円 is the 2kg迄 total for zone 1, whose light fill takes black
    // text.
    EXPECT_NE(
        svg.find(
            R"(<text x="32" y="54" font-size="12" fill="#000000" text-anchor="middle">610円</text>)"),
        std::string::npos);
}

// One map whole, as portena-quote --map 東京 --weight 2kg --express draws it: tiles, frames,
// legend and texts, byte for byte. Rewrite the file when the drawing changes on purpose.
TEST(ZoneMap, DrawsTheMapOfTokyoAsBefore) {
    // Binary mode keeps the line ends as stored, which a comparison byte for byte needs.
    std::ifstream file(std::string(PORTENA_TABLES_TEST_FILES) + "/tokyo-2kg-express.svg",
                       std::ios::binary);
    ASSERT_TRUE(file) << "tokyo-2kg-express.svg";
    const std::string expected{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
    TQuoteRequest request;
    request.OriginCode = 13;
    request.WeightClass = 1;
    request.Options.Express = true;
    EXPECT_EQ(ZoneMapSvg(request), expected);
}

// The title and the legend name the shipment whose totals the tiles show: the weight class and
// the goods-value band without their padding, two-digit ones whole.
TEST(ZoneMap, TitleNamesTheWeightAndTheServices) {
    struct TTitleRow {
        TSelectionCode WeightClass;
        TQuoteOptions Options;
        TSelectionCode GoodsValueBand;
        const char* Shipment;
    };
    // The band is read only with cash on delivery, so the other rows leave it 0. The services come
    // in the fixed order of ShipmentText.
    const TTitleRow rows[] = {
        {1, {}, 0, "2kg迄"},
        {10, {}, 0, "20kg迄"},
        {12, {.Express = true}, 0, "30kg迄 速達"},
        {6, {.DateDesignated = true, .CollectOnDelivery = true}, 0, "12kg迄 配達日指定 着払い"},
        {5, {.CashOnDelivery = true}, 1, "10kg迄 代金引換(1万円迄)"},
        {10, {.CashOnDelivery = true}, 3, "20kg迄 代金引換(10万円迄)"},
        {11, {.Chilled = true, .CashOnDelivery = true}, 11, "25kg迄 保冷郵便 代金引換(50万円迄)"},
    };
    for (const TTitleRow& row : rows) {
        TQuoteRequest request;
        request.OriginCode = 13; // 東京
        request.WeightClass = row.WeightClass;
        request.Options = row.Options;
        request.GoodsValueBand = row.GoodsValueBand;
        const std::string svg = ZoneMapSvg(request);
        const std::string shipment = row.Shipment;
        // The brackets on both sides hold the text in full, so 2kg迄 cannot match inside 12kg迄.
        EXPECT_NE(svg.find("<title id=\"title\">東京から送る小包の地帯と料金（" + shipment +
                           "）</title>"),
                  std::string::npos)
            << shipment;
        EXPECT_NE(svg.find(">料金: " + shipment + "（円）</text>"), std::string::npos) << shipment;
    }
}

// The four fills stay apart in grey print: their lightness differs clearly and falls zone by zone.
TEST(ZoneMap, ZoneColoursFallInLightness) {
    // Relative luminance as WCAG defines it, from 0 for black to 1 for white: each channel is
    // scaled to 0..1, made linear by the sRGB curve and weighted. Offsets 1, 3 and 5 skip the
    // leading #.
    const auto luminance = [](std::string_view hex) {
        const auto channel = [&](std::size_t at) {
            const double c = std::stoi(std::string(hex.substr(at, 2)), nullptr, 16) / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
    };
    for (std::size_t z = 1; z < ZoneColours.size(); ++z) {
        const double lighter = luminance(ZoneColours[z - 1]);
        const double darker = luminance(ZoneColours[z]);
        // The WCAG contrast ratio. A fill no darker than the one before gives 1 or less, so this
        // one check covers both the order and the distance. Index z - 1 is zone z, hence the
        // numbers in the message.
        EXPECT_GT((lighter + 0.05) / (darker + 0.05), 1.8) << "zone " << z << " and " << z + 1;
    }
}

} // namespace
} // namespace portena
