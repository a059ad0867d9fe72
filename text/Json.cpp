// JSON strings.

#include "text/Json.h"

namespace portena {

void AppendJsonString(std::string& json, std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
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
            if (static_cast<unsigned char>(c) < 0x20) {
                json += "\\u00";
                json.push_back(Hex[static_cast<unsigned char>(c) >> 4]);
                json.push_back(Hex[static_cast<unsigned char>(c) & 0xF]);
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
