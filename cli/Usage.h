#pragma once

// The usage that --help prints, built from the table of options.

#include <string>

namespace portena {

// The usage in the language of the messages: the synopsis, the arguments, one line for each
// option of OptionTable, then the output, the files and examples.
std::string UsageText();

} // namespace portena
