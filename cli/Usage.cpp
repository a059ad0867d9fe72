// The usage that --help prints: each section and each option's line is a message of its own, so
// that a change to one of them asks for one new translation. The text is wrapped here, by the
// columns a terminal shows it in, so that a translation needs no line ends of its own.

#include "cli/Usage.h"

#include <array>
#include <string_view>
#include <vector>

#include "cli/Options.h"
#include "messages/Translation.h"
#include "text/Utf8.h"

namespace portena {

namespace {

constexpr const char* Synopsis =
    TrLater("Usage: portena-quote [--express] [--chilled] [--date] [--collect] [--cod VALUE]\n"
            "                     [--json] ORIGIN DESTINATION WEIGHT\n"
            "       portena-quote --csv [--encoding ENC] [--output-encoding ENC] [--bom]\n"
            "                     [--origin ORIGIN] [--places] [FILE]\n"
            "       portena-quote --table ORIGIN [--weight WEIGHT] [--output-encoding ENC]\n"
            "                     [--bom] [options] [--json]\n"
            "       portena-quote --map ORIGIN [--weight WEIGHT] [options] > map.svg\n"
            "       portena-quote --help | --version");

constexpr const char* Description =
    TrLater("Prices a domestic parcel at the parcel tariff of October 2003.");

// ORIGIN DESTINATION WEIGHT of a single quote, laid out as the options are.
struct TArgumentLine {
    const char* Name; // the name that the refusals use too
    const char* Help;
};
constexpr std::array<TArgumentLine, 3> Arguments{{
    {TrLater("ORIGIN"), TrLater("a prefecture: 東京, 東京都, 大阪府, 神奈川県, 北海道, ...\n"
                                "or its JIS X 0401 code 1-47 (13 東京, 04 宮城, 37 香川)\n"
                                "or its ISO 3166-2 code (JP-13, JP13)\n"
                                "or its Hepburn name (tokyo, Tōkyō, Osaka-fu, hyogo-ken)\n"
                                "or a postal code (105-0011, 〒1050011)\n"
                                "or an address that starts with its prefecture, or with a\n"
                                "city that tells it (横浜市, 福岡市), after a postal code or not\n"
                                "(〒105-0011 東京都港区芝公園4-2-8)")},
    {TrLater("DESTINATION"), TrLater("市内 (also shinai or local), or a prefecture as for ORIGIN")},
    {TrLater("WEIGHT"),
     TrLater(
         "a weight class (2kg迄, \" 2kg迄\", 30kg迄), kilograms (1.5, 1.5kg, 30, 2KG, 2キロ) or "
         "grams (1500g, 1500グラム), which pick the first class whose bound they do not exceed")},
}};

constexpr const char* FullWidth =
    TrLater("Full-width letters and digits (１３, １．５, ２ｋｇ) count as their ASCII forms.");

constexpr const char* OptionsHeading = TrLater("Options:");

// What the program prints and reads, after the options.
constexpr std::array<const char*, 4> Closing{{
    TrLater("Output: the total in yen, a tab and the zone (第1地帯 to 第4地帯; empty for 市内)."),
    TrLater("CSV: UTF-8 (with or without a byte-order mark), UTF-16 with one (Excel's Unicode "
            "text) or CP932 (Excel's CSV in Japanese Windows), told from the file; comma, tab or "
            "semicolon between the fields, told from the header, which may stand below title rows "
            "(it is the first of the first 10 rows that names the columns). The header names the "
            "columns origin, destination, weight and, optionally, express, chilled, date, collect "
            "(1 or 0, TRUE or FALSE, ○ or ×, する or しない, ...; empty is no) and cod (the goods "
            "value, such as 35000 or ¥35,000; empty, 0 or なし is none), in any case and order, or "
            "by the window's captions 発送元, お届先, 重さ, 速達, 保冷郵便, 配達日指定, 着払い, "
            "代金引換 and 品代, or as shops' exports name them (都道府県, 郵便番号, 住所, 重量, "
            "代引金額, ...); other columns pass through. Every row is written back in the same "
            "order, encoding, separator and bytes, with the columns zone (1 to 4, 5 for 市内), "
            "total and error (地帯, 料金 and エラー, and 市内 for 市内, under Japanese headers), "
            "where a file priced before has them or else at the end; a "
            "row that cannot be priced gets its reason in error, and empty rows stay empty. Text "
            "that the output's encoding cannot hold stops the run at its row, with a message. On a "
            "terminal, a run of over a second shows its progress on standard error."),
    TrLater("Rate table: the header code,iso,destination,zone,2kg迄,...,30kg迄, then the 47 "
            "prefectures in the order of their JIS X 0401 codes, as shop systems list them: the "
            "code (1 to 47), the ISO 3166-2 code (JP-01 to JP-47), the full name (北海道, 青森県, "
            "東京都), the zone and the totals in yen; 市内 comes last, with empty codes and zone "
            "5. With --weight, one fee column. The CSV is UTF-8 unless --output-encoding names "
            "another; the JSON is UTF-8."),
    TrLater("Exit status: 0 when everything was priced, 2 when an argument or a row was refused, 1 "
            "when the input could not be read or decoded or the output could not be written."),
}};

// Lines of commands, shown as they are written.
constexpr const char* Examples =
    TrLater("Examples:\n"
            "  portena-quote 東京 大阪 2kg迄              prints 710\t第2地帯\n"
            "  portena-quote --express 13 東京都 1.5kg\n"
            "  portena-quote --cod 35000 --json 北海道 沖縄 30\n"
            "  portena-quote --csv shipments.csv > priced.csv\n"
            "  portena-quote --table tokyo --express > tokyo-express.csv\n"
            "  portena-quote --table 東京 --weight 2kg迄 > tokyo-2kg.csv\n"
            "  portena-quote --map 東京 --weight 2kg迄 > tokyo.svg");

// The columns that a terminal shows a code point in: 2 for the wide and full-width forms of
// East Asian text, 1 for the rest.
int Columns(char32_t c) {
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
                      (c >= 0x3041 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
                      (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

int Columns(std::string_view text) {
    int columns = 0;
    for (std::size_t at = 0; at < text.size();) {
        const TUtf8Step step = ReadUtf8(text, at);
        columns += Columns(step.CodePoint);
        at += step.Length;
    }
    return columns;
}

// The terminal's width that the usage fits in, and where an option's or an argument's text
// begins: after its name and at least two spaces, or on a line of its own under a longer name.
constexpr int Width = 80;
constexpr int NameIndent = 2;
constexpr int TextColumn = 16;
constexpr int NameGap = 2;

// Where Japanese text may break a line: after its punctuation, and after kana where a new word
// begins (in kanji or katakana), so that neither a word (品代, 文字コード) nor its endings
// (計算します) are parted; never before punctuation, small kana or the long-vowel mark.
bool IsHiragana(char32_t c) {
    return c >= 0x3041 && c <= 0x309F;
}
bool StartsNoLine(char32_t c) {
    return std::u32string_view(
               U"、。，．・：；？！ー～）」』】〕〉》ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ")
               .find(c) != std::u32string_view::npos;
}
bool EndsPhrase(char32_t c) {
    return std::u32string_view(U"、。，．・？！）」』】〕〉》").find(c) !=
           std::u32string_view::npos;
}
bool MayBreakBetween(char32_t previous, char32_t next) {
    if (Columns(previous) != 2 || Columns(next) != 2 || StartsNoLine(next)) {
        return false;
    }
    return EndsPhrase(previous) || (IsHiragana(previous) && !IsHiragana(next));
}

// A piece of text that the wrapping keeps on one line.
struct TPiece {
    std::string_view Text;
    int Columns = 0;
    bool AfterSpace = false; // a space stood before it, which a line break takes away
};

// The pieces of one line of text: it may break at a space, and in Japanese where
// MayBreakBetween lets it.
std::vector<TPiece> PiecesOf(std::string_view line) {
    std::vector<TPiece> pieces;
    TPiece piece;
    std::size_t begin = 0;
    char32_t previous = U' ';
    for (std::size_t at = 0; at < line.size();) {
        const TUtf8Step step = ReadUtf8(line, at);
        const char32_t c = step.CodePoint;
        const bool space = c == U' ';
        const bool kanaBreak = MayBreakBetween(previous, c);
        if ((space || kanaBreak) && at > begin) {
            piece.Text = line.substr(begin, at - begin);
            pieces.push_back(piece);
            piece = TPiece{};
        }
        if (space) {
            piece.AfterSpace = true;
            begin = at + step.Length;
        } else {
            if (kanaBreak) {
                begin = at;
            }
            piece.Columns += Columns(c);
        }
        previous = c;
        at += step.Length;
    }
    if (line.size() > begin) {
        piece.Text = line.substr(begin);
        pieces.push_back(piece);
    }
    return pieces;
}

// Appends `text` wrapped to Width: its first line goes on from `column`, where the usage's last
// line has got to, and the others begin at `indent`; "\n" in the text ends a line.
void AppendWrapped(std::string& usage, std::string_view text, int column, int indent) {
    for (std::size_t begin = 0;;) {
        const std::size_t end = text.find('\n', begin);
        bool lineHasText = false;
        for (const TPiece& piece : PiecesOf(text.substr(begin, end - begin))) {
            const int space = lineHasText && piece.AfterSpace ? 1 : 0;
            if (lineHasText && column + space + piece.Columns > Width) {
                usage += '\n';
                usage.append(static_cast<std::size_t>(indent), ' ');
                column = indent;
            } else if (space != 0) {
                usage += ' ';
                ++column;
            }
            usage += piece.Text;
            column += piece.Columns;
            lineHasText = true;
        }
        usage += '\n';
        if (end == std::string_view::npos) {
            return;
        }
        usage.append(static_cast<std::size_t>(indent), ' ');
        column = indent;
        begin = end + 1;
    }
}

// "  NAME          text", the text wrapped under its first line.
void AppendEntry(std::string& usage, std::string_view name, std::string_view text) {
    usage.append(NameIndent, ' ');
    usage += name;
    const int reach = NameIndent + Columns(name);
    if (reach + NameGap <= TextColumn) {
        usage.append(static_cast<std::size_t>(TextColumn - reach), ' ');
    } else {
        usage += '\n';
        usage.append(TextColumn, ' ');
    }
    AppendWrapped(usage, text, TextColumn, TextColumn);
}

} // namespace

std::string UsageText() {
    std::string usage = Tr(Synopsis);
    usage += "\n\n";
    AppendWrapped(usage, Tr(Description), 0, 0);
    usage += '\n';
    for (const TArgumentLine& argument : Arguments) {
        AppendEntry(usage, Tr(argument.Name), Tr(argument.Help));
    }
    usage.append(NameIndent, ' ');
    AppendWrapped(usage, Tr(FullWidth), NameIndent, NameIndent);
    usage += '\n';
    usage += Tr(OptionsHeading);
    usage += '\n';
    for (const TOptionSpec& option : OptionTable()) {
        std::string name(option.Name);
        if (option.Shown != nullptr) {
            name += ' ';
            name += Tr(option.Shown);
        }
        AppendEntry(usage, name, Tr(option.Help));
    }
    for (const char* section : Closing) {
        usage += '\n';
        AppendWrapped(usage, Tr(section), 0, 0);
    }
    usage += '\n';
    usage += Tr(Examples);
    usage += '\n';
    return usage;
}

} // namespace portena
