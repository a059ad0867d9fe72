#pragma once

// portena-quote as a whole: everything but main(), so that tests and fuzz targets can run it
// in-process.

#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "cli/modes/Progress.h"

namespace portena {

// Runs portena-quote with the arguments after the program's name; gives the exit status:
// 0 everything priced, 2 an argument or a row refused, 1 the input could not be read or the
// output could not be written.
// What main() knows of the standard streams, for the CSV batch.
struct TStreamSettings {
    // Whether a progress line may stand on `err`; the input's size and position are filled in
    // by the batch's own reading.
    TProgressSettings Progress;
    // The descriptor of standard input, read directly rather than through `in` so that a
    // pipe's rows are answered as they come and Ctrl+C stops a wait; -1 to read `in`.
    int InputFd = -1;
};

// The arguments after the program's name in main()'s argv; none where argc is 0, as a program
// started with an empty argv has no name either.
std::vector<std::string> ArgumentsAfterProgramName(int argc, const char* const* argv);

int RunQuoteCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
                std::ostream& err, const TStreamSettings& streams = {});

} // namespace portena
