// The header's layout and the answer to each row: the cells read by the names' parsers, the
// request priced by the tariff.

#include "cli/modes/CsvRows.h"

#include <optional>
#include <utility>
#include <vector>

#include "messages/Messages.h"
#include "messages/Translation.h"
#include "names/CellText.h"
#include "names/OptionRefusals.h"
#include "names/PrefectureNames.h"
#include "names/Prefectures.h"
#include "names/Quantities.h"
#include "tariff/Quote.h"
#include "tariff/Zone.h"
#include "text/Ascii.h"

namespace portena {

namespace {

constexpr std::size_t Absent = TLayout::Absent;

std::size_t& At(TLayout& layout, TColumn column) {
    return layout.Columns[static_cast<std::size_t>(column)];
}

// The added columns of the prefectures taken, in English and as the window would caption them.
constexpr std::array<std::array<std::string_view, 2>, 2> PlaceColumnNames{{
    {"origin_prefecture", "発送元都道府県"},
    {"destination_prefecture", "お届先都道府県"},
}};

std::string Folded(std::string_view cell) {
    return AsciiLower(FoldWidth(TrimCell(cell)));
}

// The added column of a prefecture taken that a header cell names (a priced file again).
std::optional<TAdded> PlaceColumnOf(std::string_view cell) {
    const std::string text = Folded(cell);
    for (std::size_t i = 0; i < PlaceColumnNames.size(); ++i) {
        if (text == PlaceColumnNames[i][0] || text == PlaceColumnNames[i][1]) {
            return i == 0 ? TAdded::OriginPrefecture : TAdded::DestinationPrefecture;
        }
    }
    return std::nullopt;
}

// The full name of a prefecture (東京都, 北海道), or 市内.
std::string FullName(TSelectionCode code, bool destination) {
    if (destination && code == DestinationLocal) {
        return std::string(DestinationItems[0]);
    }
    const std::string_view name =
        PrefectureItems[static_cast<std::size_t>(code - (destination ? 2 : 1))];
    return std::string(name) + std::string(KanjiSuffixOf(name));
}

// The refusal of a cell; a problem that names the fix is not followed by the kinds of value
// that would do.
void AddCellProblem(std::string& error, std::string_view column, const TParsedCode& parsed,
                    const char* expected) {
    AddProblem(error,
               FieldMessage(column, parsed.Problem, parsed.NamesTheFix ? nullptr : expected));
}

// The header's first fields quoted and listed, for a message.
std::string Listed(const TCsvRecord& header) {
    constexpr std::size_t Shown = 8;
    std::string listed;
    for (std::size_t i = 0; i < header.Size() && i < Shown; ++i) {
        listed += i == 0 ? "" : ", ";
        listed += QuotedValue(header.Field(i));
    }
    if (header.Size() > Shown) {
        listed += ", ...";
    }
    return listed;
}

// The place of a row from its cells in the columns that name it: each that is not empty read
// by the same parser, and all of them the same place. Gives the place, or nothing with the
// problems in `error`.
std::optional<TSelectionCode> ReadPlace(const TCsvRecord& row, const TLayout& layout,
                                        TColumn column, TParsedCode (*parse)(std::string_view),
                                        const char* expected, std::string& error) {
    // The column's own field, then the further ones that name the same place; walked in place,
    // since a row is read two places at a time and most layouts have no further one.
    std::size_t more = 0;
    for (const auto& [placeColumn, field] : layout.MorePlaces) {
        more += placeColumn == column ? 1 : 0;
    }
    const std::size_t fieldCount = 1 + more;
    const auto fieldAt = [&layout, column](std::size_t n) {
        if (n == 0) {
            return std::pair<std::size_t, std::string_view>{layout.At(column),
                                                            layout.NameOf(column)};
        }
        for (std::size_t i = 0;; ++i) {
            if (layout.MorePlaces[i].first == column && --n == 0) {
                return std::pair<std::size_t, std::string_view>{layout.MorePlaces[i].second,
                                                                layout.MorePlaceNames[i]};
            }
        }
    };
    const bool destination = column == TColumn::Destination;
    std::optional<TSelectionCode> place;
    std::string_view placeColumn;
    bool refused = false;
    bool anyCell = false;
    for (std::size_t n = 0; n < fieldCount; ++n) {
        const auto [field, name] = fieldAt(n);
        const std::string_view text = TrimCell(row.Field(field));
        if (text.empty() && fieldCount > 1) {
            continue; // an empty one of several says nothing
        }
        anyCell = true;
        const TParsedCode parsed = parse(text);
        if (!parsed.Ok()) {
            AddCellProblem(error, name, parsed, expected);
            refused = true;
        } else if (place && *place != parsed.Code) {
            // TRANSLATORS: {0} and {2} are columns, {1} and {3} the prefectures their cells give.
            AddProblem(error, FormatMessage(Tr("{0} gives {1}, but {2} gives {3}"),
                                            {placeColumn, FullName(*place, destination), name,
                                             FullName(parsed.Code, destination)}));
            refused = true;
        } else if (!place) {
            place = parsed.Code;
            placeColumn = name;
        }
    }
    if (!anyCell) {
        // All of them empty: the first one's refusal.
        AddCellProblem(error, layout.NameOf(column), parse({}), expected);
        refused = true;
    }
    return refused ? std::nullopt : place;
}

// Prices one data row into `result`, or describes in `error` why it cannot be priced; gives in
// `places` the codes of the prefectures taken, as far as they were read (0 where not).
void PriceRow(const TCsvRecord& row, const TLayout& layout, TQuoteResult& result,
              std::string& error, std::array<TSelectionCode, 2>& places) {
    TQuoteRequest request;
    const auto cell = [&](TColumn column) { return row.Field(layout.At(column)); };
    const auto code = [&](TColumn column, TParsedCode (*parse)(std::string_view),
                          const char* expected, TSelectionCode& target) {
        const TParsedCode parsed = parse(TrimCell(cell(column)));
        if (parsed.Ok()) {
            target = parsed.Code;
        } else {
            AddCellProblem(error, layout.NameOf(column), parsed, expected);
        }
    };
    // The origin column wins over --origin.
    std::optional<TSelectionCode> origin = layout.Origin;
    if (layout.At(TColumn::Origin) != Absent) {
        origin = ReadPlace(row, layout, TColumn::Origin, ParseOrigin, OriginExpected, error);
    }
    const std::optional<TSelectionCode> destination =
        ReadPlace(row, layout, TColumn::Destination, ParseDestination, DestinationExpected, error);
    if (origin) {
        request.OriginCode = *origin;
        places[0] = *origin;
    }
    if (destination) {
        request.DestinationCode = *destination;
        places[1] = *destination;
    }
    code(TColumn::Weight, layout.WeightInGrams ? ParseWeightInGrams : ParseWeight, WeightExpected,
         request.WeightClass);

    // The option columns are optional; an empty cell leaves its option off.
    TQuoteOptions& options = request.Options;
    const std::array<std::pair<TColumn, bool*>, 4> flags{
        {{TColumn::Express, &options.Express},
         {TColumn::Chilled, &options.Chilled},
         {TColumn::Date, &options.DateDesignated},
         {TColumn::Collect, &options.CollectOnDelivery}}};
    const auto flag = [&](TColumn column, bool& target) {
        const TParsedCode parsed = ParseFlag(cell(column));
        if (parsed.Ok()) {
            target = parsed.Code != 0;
        } else {
            AddCellProblem(error, layout.NameOf(column), parsed, FlagExpected);
        }
    };
    for (const auto& [column, target] : flags) {
        if (layout.At(column) != Absent) {
            flag(column, *target);
        }
    }
    if (layout.At(TColumn::Cod) != Absent) {
        bool cashOnDelivery = !SaysNoGoodsValue(cell(TColumn::Cod));
        if (layout.At(TColumn::CodFlag) != Absent) {
            flag(TColumn::CodFlag, cashOnDelivery);
        }
        if (cashOnDelivery) {
            options.CashOnDelivery = true;
            code(TColumn::Cod, ParseGoodsValue, GoodsValueExpected, request.GoodsValueBand);
        }
    }
    if (!error.empty()) {
        return;
    }
    const auto name = [&](TColumn column) -> std::string_view { return layout.NameOf(column); };
    for (const std::string& refused : RefusedCombinations(
             options, {name(TColumn::Express), name(TColumn::Chilled), name(TColumn::Date),
                       name(TColumn::Collect), name(TColumn::Cod)})) {
        AddProblem(error, refused);
    }
    if (!error.empty()) {
        return;
    }
    result = CalculateQuote(request);
    if (result.PriceText.empty()) {
        error = Tr(NoPriceText);
    }
}

bool SameFields(const TCsvRecord& a, const TCsvRecord& b) {
    if (a.Size() != b.Size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.Size(); ++i) {
        if (a.Field(i) != b.Field(i)) {
            return false;
        }
    }
    return true;
}

// Why a record cannot be priced before its cells are read, or nothing. The header again, as two
// files joined give it, is said in a few words rather than by refusing each of its cells.
std::string ShapeError(const TCsvRecord& record, const TCsvRecord& header, const TLayout& layout) {
    if (record.TooLong()) {
        return FormatMessage(Tr("the record is over {0} MiB long and is not kept"),
                             {std::to_string(MaxRecordBytes >> 20)});
    }
    if (record.Unterminated()) {
        return Tr("a quoted field has no closing quote before the end of the input");
    }
    if (SameFields(record, header)) {
        return Tr("the header row again");
    }
    // A sheet's sum under its orders is no shipment: one note, not a refusal of each cell.
    for (std::size_t i = 0; i < record.Size(); ++i) {
        const std::string_view text = TrimCell(record.Field(i));
        if (text.empty()) {
            continue;
        }
        if (text == "合計" || text == "小計") {
            return FormatMessage(Tr("a row of {0}, not a shipment"), {text});
        }
        break;
    }
    if (record.Size() == layout.Width) {
        return {};
    }
    std::string problem =
        FormatMessage(TrPlural("the row has {0} field where the header has {1}",
                               "the row has {0} fields where the header has {1}", record.Size()),
                      {std::to_string(record.Size()), std::to_string(layout.Width)});
    if (record.Size() > layout.Width) {
        const std::size_t extra = record.Size() - layout.Width;
        AddProblem(problem,
                   FormatMessage(TrPlural("the one past them stands after the added columns",
                                          "the {0} past them stand after the added columns", extra),
                                 {std::to_string(extra)}));
        if (layout.Separator == ',') {
            AddProblem(problem,
                       Tr("a cell that holds a comma, such as 1,5 or ￥35,000, needs quotes"));
        }
    }
    return problem;
}

} // namespace

TLayout ReadLayout(const TCsvRecord& header, char separator, const TLayoutOptions& options,
                   std::string& error) {
    TLayout layout{};
    layout.Separator = separator;
    layout.Width = header.Size();
    layout.Columns.fill(Absent);
    layout.AddedAt.fill(Absent);
    const std::string found = FormatMessage(Tr("CSV header {0}"), {Listed(header)});
    // A column named again and again is named in the message once, as the header first names it.
    // The origin and the destination may be named by several columns of other names (都道府県
    // and 郵便番号): those must agree.
    std::array<bool, ColumnCount> namedTwice{};
    std::array<std::string, ColumnCount> folded;
    bool japaneseDestination = false;
    // An order export names the orderer's place beside the recipient's (EC-CUBE's 郵便番号 and
    // 配送先_郵便番号): where a column says it is the recipient's, the plain ones are the
    // orderer's and pass through unread.
    bool recipientNamed = false;
    for (std::size_t i = 0; i < layout.Width; ++i) {
        const std::optional<THeaderName> name = ColumnOfHeader(header.Field(i));
        recipientNamed =
            recipientNamed || (name && name->Column == TColumn::Destination && name->Recipient);
    }
    for (std::size_t i = 0; i < layout.Width; ++i) {
        if (const std::optional<TAdded> place = PlaceColumnOf(header.Field(i))) {
            layout.AddedAt[static_cast<std::size_t>(*place)] = i;
            ++layout.Named;
            continue;
        }
        const std::optional<THeaderName> name = ColumnOfHeader(header.Field(i));
        if (!name || (recipientNamed && name->Column == TColumn::Destination && !name->Recipient)) {
            continue;
        }
        ++layout.Named;
        const auto c = static_cast<std::size_t>(name->Column);
        const bool place = name->Column == TColumn::Origin || name->Column == TColumn::Destination;
        if (layout.Columns[c] != Absent) {
            if (place && Folded(header.Field(i)) != folded[c]) {
                layout.MorePlaces.emplace_back(name->Column, i);
                layout.MorePlaceNames.emplace_back(TrimCell(header.Field(i)));
            } else {
                namedTwice[c] = true;
            }
            continue;
        }
        layout.Columns[c] = i;
        layout.Names[c] = std::string(TrimCell(header.Field(i)));
        folded[c] = Folded(header.Field(i));
        layout.WeightInGrams = layout.WeightInGrams || name->Grams;
        if (name->Column == TColumn::Origin) {
            layout.Japanese = name->Japanese;
        } else if (name->Column == TColumn::Destination) {
            japaneseDestination = name->Japanese;
        }
    }
    // Without an origin column, the destination's name tells the sheet's language.
    if (layout.At(TColumn::Origin) == Absent) {
        layout.Japanese = japaneseDestination;
        layout.Origin = options.Origin;
    }
    if (header.TooLong()) {
        error = FieldMessage(Tr("CSV header"),
                             FormatMessage(Tr("the first line is over {0} MiB long"),
                                           {std::to_string(MaxRecordBytes >> 20)}),
                             HeaderExpected(false));
        return layout;
    }
    if (header.Blank()) {
        error =
            FieldMessage(Tr("CSV header"), Tr("the first line is empty"), HeaderExpected(false));
        return layout;
    }
    // UTF-16 without its byte-order mark reads as ASCII with a NUL after every letter.
    for (std::size_t i = 0; i < header.Size(); ++i) {
        if (header.Field(i).find('\0') != std::string_view::npos) {
            error = FieldMessage(
                Tr("CSV header"),
                FormatMessage(Tr("NUL bytes in {0}"), {QuotedValue(header.Field(i))}),
                TrLater("a text file; UTF-16 without a byte-order mark is read with --encoding "
                        "utf-16le"));
            return layout;
        }
    }
    if (header.Size() == 1 && layout.At(TColumn::Origin) == Absent && !layout.Origin) {
        error = FieldMessage(found, Tr("one field only"),
                             TrLater("the column names separated by commas, tabs or semicolons"));
        return layout;
    }
    // A header in Japanese is answered with the Japanese names first.
    std::vector<std::string_view> fields;
    for (std::size_t i = 0; i < header.Size(); ++i) {
        fields.push_back(header.Field(i));
    }
    const bool japanese = JapaneseHeader(fields);
    std::vector<std::string_view> missing;
    for (const TColumn required : {TColumn::Origin, TColumn::Destination, TColumn::Weight}) {
        if (layout.At(required) == Absent && !(required == TColumn::Origin && layout.Origin)) {
            missing.push_back(ColumnName(required, japanese));
        }
    }
    std::string problems;
    if (!missing.empty()) {
        AddProblem(problems, FormatMessage(Tr("no column {0}"), {ListOfNames(missing)}));
    }
    std::vector<std::string> twice;
    for (std::size_t c = 0; c < ColumnCount; ++c) {
        if (namedTwice[c]) {
            twice.push_back(QuotedValue(layout.Names[c]));
        }
    }
    if (!twice.empty()) {
        const std::vector<std::string_view> names(twice.begin(), twice.end());
        AddProblem(problems, FormatMessage(Tr("{0} named twice"), {ListOfNames(names)}));
    }
    if (!problems.empty()) {
        error = FieldMessage(found, problems, missing.empty() ? nullptr : HeaderExpected(japanese));
        return layout;
    }
    // 代金引換 alone holds the goods value, as cod and 品代 do; beside one of them, it is the flag.
    if (At(layout, TColumn::Cod) == Absent && At(layout, TColumn::CodFlag) != Absent) {
        std::swap(At(layout, TColumn::Cod), At(layout, TColumn::CodFlag));
        std::swap(layout.Names[static_cast<std::size_t>(TColumn::Cod)],
                  layout.Names[static_cast<std::size_t>(TColumn::CodFlag)]);
    }
    // A priced file that comes back has its added columns replaced where they stand; the
    // others go after the header's fields. The prefectures taken are written with --places
    // or where the header has them.
    const std::array<TColumn, 3> answer{TColumn::Zone, TColumn::Total, TColumn::Error};
    for (std::size_t k = 0; k < answer.size(); ++k) {
        layout.AddedAt[static_cast<std::size_t>(TAdded::Zone) + k] = layout.At(answer[k]);
        layout.AddedNames[static_cast<std::size_t>(TAdded::Zone) + k] =
            layout.Japanese ? JapaneseName(answer[k]) : EnglishName(answer[k]);
    }
    for (std::size_t k = 0; k < PlaceColumnNames.size(); ++k) {
        layout.AddedNames[k] = PlaceColumnNames[k][layout.Japanese ? 1 : 0];
    }
    layout.OutputWidth = layout.Width;
    for (std::size_t k = 0; k < AddedCount; ++k) {
        if (layout.AddedAt[k] != Absent) {
            layout.AddedInPlace = true;
            layout.AddedNames[k] = TrimCell(header.Field(layout.AddedAt[k]));
        } else if (k >= PlaceColumnNames.size() || options.Places) {
            layout.AddedAt[k] = layout.OutputWidth++;
            layout.Appended.push_back(k);
        }
    }
    for (std::size_t c = 0; c < ColumnCount; ++c) {
        if (layout.Names[c].empty()) {
            layout.Names[c] = EnglishName(static_cast<TColumn>(c));
        }
    }
    return layout;
}

TRowAnswer AnswerRow(const TCsvRecord& row, const TCsvRecord& header, const TLayout& layout) {
    TRowAnswer answer;
    std::string& error = answer.Added[static_cast<std::size_t>(TAdded::Error)];
    if (row.Blank() && !row.Unterminated() && !row.TooLong()) {
        return answer;
    }
    error = ShapeError(row, header, layout);
    if (!error.empty()) {
        return answer;
    }
    TQuoteResult result;
    std::array<TSelectionCode, 2> places{};
    PriceRow(row, layout, result, error, places);
    for (std::size_t k = 0; k < places.size(); ++k) {
        if (layout.AddedAt[k] != Absent && places[k] != 0) {
            answer.Added[k] = FullName(places[k], k == 1); // only where the column is written
        }
    }
    if (error.empty()) {
        // Under a Japanese header the zone is as the window shows it: 市内 has no number.
        answer.Added[static_cast<std::size_t>(TAdded::Zone)] =
            layout.Japanese && result.Zone == ZoneLocal ? std::string(DestinationItems[0])
                                                        : std::to_string(result.Zone);
        answer.Added[static_cast<std::size_t>(TAdded::Total)] = result.PriceText;
    }
    return answer;
}

} // namespace portena
