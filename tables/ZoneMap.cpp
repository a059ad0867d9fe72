// The zone map as SVG. Every text written into it comes from the catalogues or is a number, so
// none needs escaping.

#include "tables/ZoneMap.h"

#include <string_view>

namespace portena {

const std::array<TTilePlace, 47> TilePlaces{{
    {12, 0}, // 北海道
    {12, 1}, // 青森
    {12, 2}, // 岩手
    {11, 2}, // 秋田
    {11, 3}, // 山形
    {12, 3}, // 宮城
    {12, 4}, // 福島
    {12, 6}, // 茨城
    {12, 5}, // 栃木
    {11, 5}, // 群馬
    {11, 6}, // 埼玉
    {12, 7}, // 千葉
    {11, 7}, // 東京
    {10, 7}, // 神奈川
    {10, 6}, // 山梨
    {11, 4}, // 新潟
    {10, 5}, // 長野
    {10, 4}, // 富山
    {9, 4},  // 石川
    {8, 5},  // 福井
    {9, 7},  // 静岡
    {9, 6},  // 愛知
    {9, 5},  // 岐阜
    {8, 7},  // 三重
    {8, 6},  // 滋賀
    {7, 5},  // 京都
    {6, 6},  // 大阪
    {6, 5},  // 兵庫
    {7, 6},  // 奈良
    {7, 7},  // 和歌山
    {5, 5},  // 鳥取
    {5, 6},  // 岡山
    {4, 5},  // 島根
    {4, 6},  // 広島
    {3, 6},  // 山口
    {5, 7},  // 香川
    {5, 8},  // 徳島
    {4, 7},  // 愛媛
    {4, 8},  // 高知
    {2, 6},  // 福岡
    {1, 6},  // 佐賀
    {3, 7},  // 大分
    {2, 7},  // 熊本
    {1, 7},  // 長崎
    {3, 8},  // 宮崎
    {2, 8},  // 鹿児島
    {0, 9},  // 沖縄
}};

const std::array<std::string_view, 4> ZoneColours{"#fde725", "#35b779", "#31688e", "#440154"};

namespace {

// Dark text on the two light fills, white on the two dark ones: each at least 6:1.
constexpr std::array<std::string_view, 4> ZoneTextColours{"#000000", "#000000", "#ffffff",
                                                          "#ffffff"};

// Fonts with Japanese glyphs: Linux (IPA, Noto CJK), macOS (Hiragino), Windows (Yu Gothic,
// Meiryo, MS Gothic), then whatever the system gives.
constexpr std::string_view FontFamily =
    "'IPAexGothic', 'IPAPGothic', 'IPAGothic', 'Noto Sans CJK JP', 'Noto Sans JP', "
    "'Source Han Sans JP', 'Hiragino Sans', 'Hiragino Kaku Gothic ProN', 'Yu Gothic', "
    "'YuGothic', 'Meiryo', 'MS PGothic', 'MS Gothic', sans-serif";

constexpr int Tile = 64;
constexpr int Pitch = 68;
constexpr int Margin = 16;
constexpr int Columns = 13;
constexpr int Rows = 10;
constexpr int Width = 2 * Margin + Columns * Pitch - (Pitch - Tile);
constexpr int Height = 2 * Margin + Rows * Pitch - (Pitch - Tile);

// "2kg迄 速達 代金引換(5万円迄)": what the totals are for.
std::string ShipmentText(const TQuoteRequest& request) {
    std::string text(UnpaddedItemOf(WeightClassList, request.WeightClass));
    const TQuoteOptions& options = request.Options;
    const auto add = [&text](bool set, std::string_view name) {
        if (set) {
            text += ' ';
            text += name;
        }
    };
    add(options.Express, "速達");
    add(options.Chilled, "保冷郵便");
    add(options.DateDesignated, "配達日指定");
    add(options.CollectOnDelivery, "着払い");
    if (options.CashOnDelivery) {
        text += " 代金引換(";
        text += UnpaddedItemOf(GoodsValueList, request.GoodsValueBand);
        text += ')';
    }
    return text;
}

void AppendText(std::string& svg, int x, int y, int size, std::string_view fill,
                std::string_view anchor, std::string_view text, bool bold = false) {
    svg += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" font-size=\"" +
           std::to_string(size) + "\" fill=\"";
    svg += fill;
    svg += "\" text-anchor=\"";
    svg += anchor;
    svg += bold ? "\" font-weight=\"bold\">" : "\">";
    svg += text;
    svg += "</text>";
}

// The frame of the origin's tile: black outside, white inside, so that it shows on every fill.
void AppendOriginFrame(std::string& svg, int size) {
    svg += "<rect x=\"2\" y=\"2\" width=\"" + std::to_string(size - 4) + "\" height=\"" +
           std::to_string(size - 4) +
           "\" rx=\"5\" fill=\"none\" stroke=\"#000000\" stroke-width=\"4\"/>"
           "<rect x=\"5\" y=\"5\" width=\"" +
           std::to_string(size - 10) + "\" height=\"" + std::to_string(size - 10) +
           "\" rx=\"3\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"2\"/>";
}

void AppendTile(std::string& svg, const TQuoteRequest& request, std::size_t prefecture) {
    const auto origin = static_cast<TSelectionCode>(prefecture + 1);
    const auto destination = static_cast<TSelectionCode>(prefecture + 2);
    const std::string_view name = PrefectureItems[prefecture];
    const TZone zone = LookupZone(request.OriginCode, destination).value_or(ZoneNone);
    const bool isOrigin = origin == request.OriginCode;
    std::string total;
    if (request.WeightClass != 0) {
        TQuoteRequest route = request;
        route.DestinationCode = destination;
        total = CalculateQuote(route).PriceText;
    }
    const bool zoned = zone >= 1 && zone <= 4;
    const std::string_view fill = zoned ? ZoneColours[zone - 1] : "#cccccc";
    const std::string_view ink = zoned ? ZoneTextColours[zone - 1] : "#000000";
    const TTilePlace place = TilePlaces[prefecture];

    svg += "<g class=\"tile\" data-prefecture=\"";
    svg += name;
    svg += "\" data-zone=\"" + std::to_string(zone) + "\"";
    if (!total.empty()) {
        svg += " data-total=\"" + total + "\"";
    }
    // The square as data too, so that a reader of the map (the page's arrow keys) needs no
    // geometry of the drawing.
    svg += " data-column=\"" + std::to_string(place.Column) + "\" data-row=\"" +
           std::to_string(place.Row) + "\"";
    svg += " transform=\"translate(" + std::to_string(Margin + place.Column * Pitch) + " " +
           std::to_string(Margin + place.Row * Pitch) + ")\">";
    svg += "<title>";
    svg += name;
    svg += isOrigin ? "（発送元）: " : ": ";
    svg += ZoneTextOf(zone);
    if (!total.empty()) {
        svg += ", " + total + "円";
    }
    svg += "</title>";
    svg += "<rect width=\"" + std::to_string(Tile) + "\" height=\"" + std::to_string(Tile) +
           "\" rx=\"6\" fill=\"";
    svg += fill;
    svg += "\"/>";
    if (isOrigin) {
        AppendOriginFrame(svg, Tile);
    }
    // The zone's number as well as its colour, for print without colour.
    AppendText(svg, Tile - 9, 18, 12, ink, "end", std::to_string(zone), true);
    AppendText(svg, Tile / 2, total.empty() ? 40 : 34, 15, ink, "middle", name, isOrigin);
    if (!total.empty()) {
        AppendText(svg, Tile / 2, 54, 12, ink, "middle", total + "円");
    }
    svg += "</g>\n";
}

void AppendLegend(std::string& svg, const TQuoteRequest& request) {
    const std::string_view origin = ItemOf(PrefectureList, request.OriginCode);
    svg += "<g class=\"legend\">\n";
    AppendText(svg, Margin, Margin + 24, 24, "#000000", "start",
               std::string(origin) + "から送る小包の地帯", true);
    int y = Margin + 52;
    if (request.WeightClass != 0) {
        AppendText(svg, Margin, y, 16, "#000000", "start",
                   "料金: " + ShipmentText(request) + "（円）");
        y += 12;
    }
    for (TZone zone = 1; zone <= 4; ++zone) {
        y += 8;
        const std::size_t z = static_cast<std::size_t>(zone - 1);
        svg += "<g class=\"legend-zone\" data-zone=\"" + std::to_string(zone) +
               "\" transform=\"translate(" + std::to_string(Margin) + " " + std::to_string(y) +
               ")\">";
        svg += "<rect width=\"28\" height=\"28\" rx=\"4\" fill=\"";
        svg += ZoneColours[z];
        svg += "\"/>";
        AppendText(svg, 14, 19, 13, ZoneTextColours[z], "middle", std::to_string(zone), true);
        AppendText(svg, 38, 20, 16, "#000000", "start", ZoneTextOf(zone));
        svg += "</g>\n";
        y += 28;
    }
    y += 8;
    svg += "<g class=\"legend-origin\" transform=\"translate(" + std::to_string(Margin) + " " +
           std::to_string(y) + ")\">";
    svg += "<rect width=\"28\" height=\"28\" rx=\"4\" fill=\"#ffffff\"/>";
    AppendOriginFrame(svg, 28);
    AppendText(svg, 38, 20, 16, "#000000", "start", "発送元（" + std::string(origin) + "）");
    svg += "</g>\n</g>\n";
}

} // namespace

std::string ZoneMapSvg(const TQuoteRequest& request) {
    const std::string_view origin = ItemOf(PrefectureList, request.OriginCode);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           std::to_string(Width) + "\" height=\"" + std::to_string(Height) + "\" viewBox=\"0 0 " +
           std::to_string(Width) + " " + std::to_string(Height) +
           "\" role=\"img\" aria-labelledby=\"title desc\" xml:lang=\"ja\" font-family=\"";
    svg += FontFamily;
    svg += "\">\n<title id=\"title\">";
    svg += origin;
    svg += "から送る小包の地帯";
    if (request.WeightClass != 0) {
        svg += "と料金（" + ShipmentText(request) + "）";
    }
    svg += "</title>\n<desc id=\"desc\">都道府県ごとに、";
    svg += origin;
    svg += "からの地帯（第1地帯から第4地帯）を色と数字で示す地図。";
    svg += "</desc>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    AppendLegend(svg, request);
    for (std::size_t i = 0; i < PrefectureItems.size(); ++i) {
        AppendTile(svg, request, i);
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace portena
