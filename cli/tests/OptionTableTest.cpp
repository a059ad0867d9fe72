// The shell completions and the man pages are written by hand, for what each shell and each
// reader needs; these tests hold their lists of options to the table that the parser reads.

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/Options.h"

namespace portena {
namespace {

std::string ReadSource(const std::string& path) {
    std::ifstream file(std::string(PORTENA_SOURCE_DIR) + "/" + path);
    EXPECT_TRUE(file) << path;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

using TNames = std::set<std::string>;

// Group 1 of every match of `pattern` in `text`, after `prefix`.
TNames Matches(const std::string& text, const std::string& pattern,
               const std::string& prefix = {}) {
    TNames names;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it) {
        names.insert(prefix + (*it)[1].str());
    }
    return names;
}

// The part of `text` from `begin` up to the next `end`.
std::string Between(const std::string& text, const std::string& begin, const std::string& end) {
    const std::size_t from = text.find(begin);
    EXPECT_NE(from, std::string::npos) << begin;
    if (from == std::string::npos) {
        return {};
    }
    return text.substr(from, text.find(end, from + begin.size()) - from);
}

TNames Names(bool (*which)(const TOptionSpec&)) {
    TNames names;
    for (const TOptionSpec& option : OptionTable()) {
        if (which(option)) {
            names.insert(std::string(option.Name));
        }
    }
    return names;
}

bool Every(const TOptionSpec&) {
    return true;
}
bool TakesValue(const TOptionSpec& option) {
    return option.TakesValue;
}
// The options whose value is no origin: a completion skips it to count the arguments after it.
bool TakesOtherValue(const TOptionSpec& option) {
    return option.TakesValue && !option.Chooses;
}

TEST(OptionTableCompletion, BashOffersEveryOptionAndCompletesTheValues) {
    const std::string script = ReadSource("cli/completion/portena-quote.bash");
    const std::string offered = Between(script, "local options='", "'");
    EXPECT_EQ(Matches(offered, R"((--[a-z-]+))"), Names(Every));
    // The values after an option, and the options whose next word is their value.
    EXPECT_EQ(Matches(Between(script, "case $prev in", "esac"), R"((--[a-z-]+))"),
              Names(TakesValue));
    const std::string skipped =
        Between(Between(script, "case $word in", "esac"), "continue ;;", "((i++))");
    EXPECT_EQ(Matches(Between(skipped, "\n", ")"), R"((--[a-z-]+))"), Names(TakesValue));
}

TEST(OptionTableCompletion, ZshOffersEveryOptionWithItsValue) {
    const std::string script = ReadSource("cli/completion/_portena-quote");
    const std::string specs = Between(script, "_arguments", "$single");
    const std::string spec = R"('(?:\([^)]*\))?(--[a-z-]+))";
    EXPECT_EQ(Matches(specs, spec + R"((\[|=\[))"), Names(Every));
    EXPECT_EQ(Matches(specs, spec + R"(=\[)"), Names(TakesValue));
}

TEST(OptionTableCompletion, FishOffersEveryOptionWithItsValue) {
    const std::string script = ReadSource("cli/completion/portena-quote.fish");
    const std::string line = R"(\ncomplete -c portena-quote -l ([a-z-]+))";
    EXPECT_EQ(Matches(script, line, "--"), Names(Every));
    EXPECT_EQ(Matches(script, line + R"( [^\n]*-x)", "--"), Names(TakesValue));
    // The single quote's arguments are counted past the values of the other options.
    EXPECT_EQ(Matches(Between(script, "switch $token", "set skip 1"), R"((--[a-z-]+))"),
              Names(TakesOtherValue));
}

struct TManPage {
    std::string Path;
    std::string Synopsis; // the sections' titles in the page's language
    std::string Options;
};

void PrintTo(const TManPage& page, std::ostream* os) {
    *os << page.Path;
}

class OptionTableManPage : public testing::TestWithParam<TManPage> {};

// "\-\-output\-encoding" as the reader sees it.
std::string Unescaped(std::string text) {
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) {
        text.erase(at, 1);
    }
    return text;
}

TEST_P(OptionTableManPage, ListsTheOptionsInTheTablesOrder) {
    const std::string page = ReadSource(GetParam().Path);
    const std::string options = Unescaped(Between(page, GetParam().Options, "\n.SH "));
    const std::regex tag(R"(\n\.TP\n\.(B|BI|BR) --([a-z-]+))");
    std::vector<std::string> listed;
    TNames withValue;
    for (auto it = std::sregex_iterator(options.begin(), options.end(), tag);
         it != std::sregex_iterator(); ++it) {
        listed.push_back("--" + (*it)[2].str());
        if ((*it)[1] != "B") {
            withValue.insert(listed.back());
        }
    }
    std::vector<std::string> table;
    TNames shown;
    for (const TOptionSpec& option : OptionTable()) {
        table.emplace_back(option.Name);
        if (option.Shown != nullptr) {
            shown.insert(std::string(option.Name));
        }
    }
    EXPECT_EQ(listed, table);
    EXPECT_EQ(withValue, shown);
}

// One synopsis line for each mode, in the order of TRunMode: each names the options that the
// mode takes, and no other.
TEST_P(OptionTableManPage, SynopsisGivesEachModeItsOptions) {
    const std::string synopsis =
        Unescaped(Between(ReadSource(GetParam().Path), GetParam().Synopsis, "\n.SH "));
    std::vector<std::string> lines;
    for (std::size_t begin = 0;;) {
        const std::size_t end = synopsis.find("\n.br\n", begin);
        lines.push_back(synopsis.substr(begin, end - begin));
        if (end == std::string::npos) {
            break;
        }
        begin = end + 5;
    }
    const std::vector<TRunMode> modes{TRunMode::Quote, TRunMode::Csv, TRunMode::Table,
                                      TRunMode::Map};
    ASSERT_EQ(lines.size(), modes.size() + 1) << synopsis;
    for (std::size_t k = 0; k < modes.size(); ++k) {
        TNames taken;
        for (const TOptionSpec& option : OptionTable()) {
            const bool answersAlone =
                option.Chooses == TRunMode::Help || option.Chooses == TRunMode::Version;
            if ((option.Modes & ModeBit(modes[k])) != 0 && !answersAlone) {
                taken.insert(std::string(option.Name));
            }
        }
        EXPECT_EQ(Matches(lines[k], R"((--[a-z-]+))"), taken) << lines[k];
    }
    EXPECT_EQ(Matches(lines.back(), R"((--[a-z-]+))"), (TNames{"--help", "--version"}));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, OptionTableManPage,
    testing::Values(TManPage{"data/portena-quote.1", "\n.SH SYNOPSIS", "\n.SH OPTIONS"},
                    TManPage{"data/ja/portena-quote.1", "\n.SH 書式", "\n.SH オプション"}));

} // namespace
} // namespace portena
