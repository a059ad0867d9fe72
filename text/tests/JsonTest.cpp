/*
 * Compares the JSON writers' output with exact expected texts: a table of strings for the
 * escaping, and one key appended to an object already begun.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "text/Json.h"

namespace portena {
namespace {

struct TJsonRow {
    // A view can hold a NUL: the control-character row passes its length, 3, because a bare
    // literal would end at its leading NUL.
    std::string_view Text;
    std::string_view Json;
};

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsUtf8) {
    for (const TJsonRow& row : {
             TJsonRow{"", R"("")"}, TJsonRow{"東京 2kg迄", R"("東京 2kg迄")"},
             TJsonRow{"say \"hi\"", R"("say \"hi\"")"}, TJsonRow{"a\\b", R"("a\\b")"},
             TJsonRow{"\n\r\t", R"("\n\r\t")"},
             TJsonRow{std::string_view("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
             TJsonRow{"\x7f/", "\"\x7f/\""}, // DEL and the solidus need no escape
         }) {
        std::string json;
        AppendJsonString(json, row.Text);
        EXPECT_EQ(json, row.Json) << row.Json;
    }
}

TEST(JsonString, KeyIsAnEscapedStringAndAColon) {
    std::string json = "{";
    AppendJsonKey(json, "a\"b");
    EXPECT_EQ(json, R"({"a\"b":)");
}

} // namespace
} // namespace portena
