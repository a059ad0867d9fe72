// JSON strings.

#include "text/Json.h"
#include "text/Ascii.h"

namespace portena {

// Going byte by byte keeps UTF-8 whole: every byte of a multi-byte character is 0x80 or above, so
// none matches a case below.
void AppendJsonString(std::string& json, std::string_view text) {
    json.push_back('"');
    for (const char c : text) {
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            // Without the cast, a signed char would make UTF-8 bytes negative, and they would be
            // escaped as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                json += "\\u00";
                json.push_back(HexDigit(static_cast<unsigned char>(c) >> 4, false));
                // HexDigit keeps only the low four bits: 0x1F gives 1 above, then f here.
                json.push_back(HexDigit(static_cast<unsigned char>(c), false));
            } else {
                json.push_back(c);
            }
        }
    }
    json.push_back('"');
}

void AppendJsonKey(std::string& json, std::string_view key) {
    AppendJsonString(json, key);
    json += ':';
}

} // namespace portena
