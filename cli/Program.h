#pragma once

// portena-quote as a whole: everything but main(), so that tests and fuzz targets can run it
// in-process.

#include <istream>
#include <ostream>
#include <span>
#include <string>

#include "cli/modes/Progress.h"

namespace portena {

// Runs portena-quote with the arguments after the program's name; gives the exit status:
// 0 everything priced, 2 an argument or a row refused, 1 the input could not be read or the
// output could not be written.
// `progress` is handed to the CSV batch.
int RunQuoteCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
                std::ostream& err, const TProgressSettings& progress = {});

} // namespace portena
