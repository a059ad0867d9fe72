#pragma once

// The JSON that portena-quote writes: strings escaped, written into a text being built.

#include <string>
#include <string_view>

namespace portena {

// `text` as a JSON string: quotes, backslashes and control characters escaped, every other
// byte (UTF-8 included) as it is.
void AppendJsonString(std::string& json, std::string_view text);

// "<key>": as an object's member name, for the value that follows.
void AppendJsonKey(std::string& json, std::string_view key);

} // namespace portena
