#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <libintl.h>
#include <locale.h>

#include "messages/Messages.h"
#include "messages/Translation.h"
#include "testsupport/ChildAnswer.h"
#include "testsupport/TemporaryFolder.h"

namespace portena {
namespace {

struct TFormatRow {
    std::string Pattern;
    std::vector<std::string> Values;
    std::string Text;
};

std::ostream& operator<<(std::ostream& os, const TFormatRow& row) {
    return os << '"' << row.Pattern << '"';
}

// A value that is a view ending inside a character, on a buffer that goes on: the quote shows the
// bytes of the view, escaped, and nothing of what follows it.
TEST(QuotedValue, ShowsOnlyTheBytesOfItsView) {
    const std::string buffer = "東京都";
    EXPECT_EQ(QuotedValue(std::string_view(buffer.data(), 2)), R"("\xE6\x9D")");
    EXPECT_EQ(QuotedValue(std::string_view(buffer.data(), 4)), R"("東\xE4")");
    EXPECT_EQ(QuotedValue(std::string_view(buffer.data(), 6)), R"("東京")");
    const std::string quote = "a\"b";
    EXPECT_EQ(QuotedValue(std::string_view(quote.data(), 1)), R"("a")");
}

// A value in a message stays on one line and shows what it holds: quotes and backslashes
// escaped, line ends and tabs by name, other controls (C0, DEL, C1) and bytes that are no UTF-8
// in hex; the space and the no-break space as they are; a long one cut after 64 bytes.
TEST(QuotedValue, EscapesWhatWouldActOnATerminal) {
    const struct {
        std::string_view Text;
        std::string_view Quoted;
    } rows[] = {
        {"a b", R"("a b")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"a\nb\r\tc", R"("a\nb\r\tc")"},
        {"\x1F\x7F", R"("\x1F\x7F")"},
        {"\xC2\x80\xC2\x9F", R"("\xC2\x80\xC2\x9F")"},
        {"\xC2\xA0", "\"\xC2\xA0\""},
        {"\xFF", R"("\xFF")"},
        {std::string_view("0123456789012345678901234567890123456789012345678901234567890123"),
         R"("0123456789012345678901234567890123456789012345678901234567890123")"},
        {std::string_view("01234567890123456789012345678901234567890123456789012345678901234"),
         R"("0123456789012345678901234567890123456789012345678901234567890123...")"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(QuotedValue(row.Text), row.Quoted) << row.Text;
    }
}

// A field's message: the field first where there is one, what is expected last where it is
// said.
TEST(FieldMessage, NamesTheFieldAndWhatIsExpected) {
    EXPECT_EQ(FieldMessage("weight", "too heavy", nullptr), "weight: too heavy");
    EXPECT_EQ(FieldMessage("", "too heavy", nullptr), "too heavy");
    EXPECT_EQ(FieldMessage("weight", "too heavy", "30kg at most"),
              "weight: too heavy (expected 30kg at most)");
    EXPECT_EQ(FieldMessage("", "too heavy", "30kg at most"), "too heavy (expected 30kg at most)");
}

// Names and problems are joined the one way: ", " between names, "; " between problems.
TEST(Joining, NamesWithCommasAndProblemsWithSemicolons) {
    EXPECT_EQ(ListOfNames({}), "");
    EXPECT_EQ(ListOfNames({"東京都"}), "東京都");
    EXPECT_EQ(ListOfNames({"愛知県", "三重県", "岐阜県"}), "愛知県, 三重県, 岐阜県");
    std::string problems;
    AddProblem(problems, "origin: missing");
    EXPECT_EQ(problems, "origin: missing");
    AddProblem(problems, "weight: missing");
    EXPECT_EQ(problems, "origin: missing; weight: missing");
}

class MessageFormat : public ::testing::TestWithParam<TFormatRow> {};

TEST_P(MessageFormat, PutsEachValueInItsPlace) {
    const TFormatRow& row = GetParam();
    std::vector<std::string_view> views(row.Values.begin(), row.Values.end());
    std::string text;
    switch (views.size()) {
    case 0:
        text = FormatMessage(row.Pattern, {});
        break;
    case 1:
        text = FormatMessage(row.Pattern, {views[0]});
        break;
    case 2:
        text = FormatMessage(row.Pattern, {views[0], views[1]});
        break;
    default:
        text =
            FormatMessage(row.Pattern, {views[0], views[1], views[2], views[3], views[4], views[5],
                                        views[6], views[7], views[8], views[9], views[10]});
    }
    EXPECT_EQ(text, row.Text);
}

const std::vector<std::string> Eleven{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};

INSTANTIATE_TEST_SUITE_P(
    Rows, MessageFormat,
    ::testing::Values(TFormatRow{"ORIGIN: {0} is not a prefecture",
                                 {"\"x\""},
                                 "ORIGIN: \"x\" is not a prefecture"},
                      // A translation puts the values in its own order, and may repeat one.
                      TFormatRow{"{1}の{0}", {"東京", "料金"}, "料金の東京"},
                      TFormatRow{"{0}{0}", {"ab"}, "abab"}, TFormatRow{"{1}", {"a"}, "{1}"},
                      TFormatRow{"{2}", {"a", "b"}, "{2}"},
                      // A value is not read again, whatever it holds.
                      TFormatRow{"{0} and {1}", {"{1}", "x"}, "{1} and x"},
                      // What is not a value of this message stays as written.
                      TFormatRow{"{2} {} {x} { {0", {"a"}, "{2} {} {x} { {0"},
                      TFormatRow{"{99999999999999999999999}", {"a"}, "{99999999999999999999999}"},
                      TFormatRow{"{10}{1}", Eleven, "kb"}, TFormatRow{"", {}, ""}));

TEST(CatalogueFolder, BesideTheProgramWhenThereIsOneElseTheInstalledShare) {
    const testsupport::TTemporaryFolder root("portena-catalogue");
    const std::filesystem::path bin = root.Path() / "bin";
    std::filesystem::create_directories(bin);
    EXPECT_EQ(CatalogueFolderFor(bin), root.Path() / "share" / "locale");
    std::filesystem::create_directories(bin / "locale");
    EXPECT_EQ(CatalogueFolderFor(bin), bin / "locale");
}

TEST(CatalogueFolder, RunningProgramIsThisTest) {
    const std::optional<std::filesystem::path> folder = RunningProgramFolder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(std::filesystem::exists(*folder / "messages_tests"));
}

// The language comes from the environment as gettext reads it, and LANGUAGE alone (no locale
// named at all) asks for Japanese too; an explicit C locale keeps English. The texts come in
// UTF-8 whatever the character type's locale.
TEST(StartTranslation, TakesTheLanguageThatTheEnvironmentNames) {
    const struct {
        const char* Note;
        std::vector<std::pair<const char*, const char*>> Environment;
        std::string_view Text;
    } rows[] = {
        {"nothing named", {}, "out of memory"},
        {"LANGUAGE alone", {{"LANGUAGE", "ja"}}, "メモリが足りません"},
        {"LANGUAGE empty", {{"LANGUAGE", ""}}, "out of memory"},
        {"LANG", {{"LANG", "ja_JP.UTF-8"}}, "メモリが足りません"},
        {"LC_ALL=C before LANGUAGE", {{"LC_ALL", "C"}, {"LANGUAGE", "ja"}}, "out of memory"},
        {"LC_MESSAGES=C before LANGUAGE",
         {{"LC_MESSAGES", "C"}, {"LANGUAGE", "ja"}},
         "out of memory"},
        {"LANG=C before LANGUAGE", {{"LANG", "C"}, {"LANGUAGE", "ja"}}, "out of memory"},
    };
    for (const auto& row : rows) {
        const testsupport::TChildAnswer child = testsupport::AnswerFromChild([&row] {
            for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
                ::unsetenv(name);
            }
            for (const auto& [name, value] : row.Environment) {
                ::setenv(name, value, 1);
            }
            StartTranslation();
            // The test's own catalogue, in place of the one beside the program.
            ::bindtextdomain(MessageDomain, PORTENA_TEST_CATALOGUE_FOLDER);
            return std::string(Tr("out of memory"));
        });
        EXPECT_EQ(child.TextOrWhyNot(), row.Text) << row.Note;
    }
}

// The catalogue is looked for where CatalogueFolderFor puts it for the running program.
TEST(StartTranslation, BindsTheCatalogueFolderOfTheProgram) {
    const testsupport::TChildAnswer child = testsupport::AnswerFromChild([] {
        StartTranslation();
        return std::string(::bindtextdomain(MessageDomain, nullptr));
    });
    const std::optional<std::filesystem::path> program = RunningProgramFolder();
    ASSERT_TRUE(program);
    EXPECT_EQ(child.TextOrWhyNot(), CatalogueFolderFor(*program).string());
}

// The C library's texts (strerror's) come in UTF-8, as the program's own do.
TEST(StartTranslation, AsksForTheCLibrarysTextsInUtf8) {
    const testsupport::TChildAnswer child = testsupport::AnswerFromChild([] {
        StartTranslation();
        const char* codeset = ::bind_textdomain_codeset("libc", nullptr);
        return std::string(codeset != nullptr ? codeset : "none");
    });
    EXPECT_EQ(child.TextOrWhyNot(), "UTF-8");
}

// A catalogue file as msgfmt lays it out (a header, the tables of originals and translations,
// the texts), in either byte order; or with the tables after the texts, or the last text
// without its NUL, which gettext's format allows too.
struct TCatalogueEntry {
    std::string Original;
    std::string Translation;
    std::uint32_t TranslationLength = UINT32_MAX; // the text's own unless given
};

std::string CatalogueBytes(const std::vector<TCatalogueEntry>& entries, bool bigEndian,
                           bool tablesLast, bool lastNul = true) {
    const auto word = [bigEndian](std::string& out, std::uint32_t value) {
        for (int k = 0; k < 4; ++k) {
            const int shift = bigEndian ? 24 - 8 * k : 8 * k;
            out.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    const auto count = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t tablesSize = 16 * count;
    std::string texts;
    std::vector<std::uint32_t> at;
    const std::uint32_t textsStart = 28 + (tablesLast ? 0 : tablesSize);
    for (const TCatalogueEntry& entry : entries) {
        at.push_back(textsStart + static_cast<std::uint32_t>(texts.size()));
        texts += entry.Original + '\0';
        at.push_back(textsStart + static_cast<std::uint32_t>(texts.size()));
        texts += entry.Translation + '\0';
    }
    if (!lastNul) {
        texts.pop_back();
    }
    const std::uint32_t tablesStart =
        tablesLast ? textsStart + static_cast<std::uint32_t>(texts.size()) : 28;
    std::string tables;
    for (int part = 0; part < 2; ++part) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const TCatalogueEntry& entry = entries[i];
            const std::string& text = part == 0 ? entry.Original : entry.Translation;
            word(tables, part == 1 && entry.TranslationLength != UINT32_MAX
                             ? entry.TranslationLength
                             : static_cast<std::uint32_t>(text.size()));
            word(tables, at[2 * i + static_cast<std::size_t>(part)]);
        }
    }
    std::string bytes;
    for (const std::uint32_t value :
         {0x950412deU, 0U, count, tablesStart, tablesStart + 8 * count, 0U, 0U}) {
        word(bytes, value);
    }
    return tablesLast ? bytes + texts + tables : bytes + tables + texts;
}

// The Japanese texts that a sheet asks for come from the catalogue file as it is, whichever
// way it is laid out; an entry without a translation or with a text past the file's end is none.
TEST(Translation, JapaneseTextsFromTheCatalogueFileAsItIs) {
    const std::vector<TCatalogueEntry> plain = {{"out of memory", "A"}, {"{0} row", "B"}};
    const struct {
        const char* Note;
        std::string Bytes;
        std::string_view Text;
    } rows[] = {
        {"little-endian", CatalogueBytes(plain, false, false), "A"},
        {"big-endian", CatalogueBytes(plain, true, false), "A"},
        {"tables after the texts", CatalogueBytes(plain, false, true), "A"},
        {"tables after the texts, the last word at the file's end",
         CatalogueBytes({{"out of memory", "A"}}, false, true), "A"},
        {"an entry past the count",
         [] {
             std::string bytes = CatalogueBytes({{"a", "B"}, {"out of memory", "A"}}, false, false);
             bytes[8] = 1; // the header counts the first entry only
             return bytes;
         }(),
         "out of memory"},
        {"cut before the table of translations",
         [] {
             std::string bytes = CatalogueBytes({{"out of memory", "A"}}, false, true);
             bytes.resize(bytes.size() - 8);
             return bytes;
         }(),
         "out of memory"},
        {"no translation", CatalogueBytes({{"out of memory", ""}}, false, false), "out of memory"},
        {"a text up to the end without its NUL",
         CatalogueBytes({{"out of memory", "A"}}, false, false, false), "out of memory"},
        {"a text longer than the file",
         CatalogueBytes({{"out of memory", "A", 1000}}, false, false), "out of memory"},
        {"no catalogue", "", "out of memory"},
    };
    for (const auto& row : rows) {
        const testsupport::TTemporaryFolder folder("portena-catalogue");
        const std::filesystem::path messages = folder.Path() / "ja" / "LC_MESSAGES";
        std::filesystem::create_directories(messages);
        std::ofstream(messages / (std::string(MessageDomain) + ".mo"), std::ios::binary)
            << row.Bytes;
        const testsupport::TChildAnswer child = testsupport::AnswerFromChild([&folder] {
            ::bindtextdomain(MessageDomain, folder.Path().c_str());
            const TJapaneseMessages japanese;
            return std::string(Tr("out of memory"));
        });
        EXPECT_EQ(child.TextOrWhyNot(), row.Text) << row.Note;
    }
}

// With a Japanese catalogue bound, the empty text is still empty: gettext would give the
// catalogue's header for it.
TEST(Translation, EmptyTextStaysEmptyUnderAJapaneseCatalogue) {
    ASSERT_NE(::setlocale(LC_MESSAGES, "ja_JP.UTF-8"), nullptr)
        << "the locale ja_JP.UTF-8 is missing: run script/bootstrap";
    ::bindtextdomain(MessageDomain, PORTENA_TEST_CATALOGUE_FOLDER);
    ::bind_textdomain_codeset(MessageDomain, "UTF-8");
    EXPECT_STREQ(Tr(""), "");
    ::setlocale(LC_MESSAGES, "C");
}

// A sheet in Japanese gets Japanese texts whatever the locale; after it, the locale's again.
TEST(Translation, JapaneseWhateverTheLocaleWhileAsked) {
    ::setlocale(LC_MESSAGES, "C");
    ::bindtextdomain(MessageDomain, PORTENA_TEST_CATALOGUE_FOLDER);
    ::bind_textdomain_codeset(MessageDomain, "UTF-8");
    EXPECT_STREQ(Tr("out of memory"), "out of memory");
    {
        const TJapaneseMessages japanese;
        EXPECT_STREQ(Tr("out of memory"), "メモリが足りません");
        EXPECT_STREQ(TrPlural("{0} row", "{0} rows", 3), "{0}行");
        EXPECT_STREQ(Tr("a message that no catalogue has"), "a message that no catalogue has");
        EXPECT_STREQ(TrPlural("one thing", "{0} things", 2), "{0} things");
        EXPECT_STREQ(TrPlural("one thing", "{0} things", 1), "one thing");
    }
    EXPECT_STREQ(Tr("out of memory"), "out of memory");
    EXPECT_STREQ(TrPlural("{0} row", "{0} rows", 3), "{0} rows");
}

} // namespace
} // namespace portena
