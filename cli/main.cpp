#include <iostream>
#include <string>
#include <vector>

#include "cli/Program.h"
#include "cli/modes/Terminal.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // The progress line needs a terminal of its own: where the CSV output scrolls by, it would
    // only tear the rows apart.
    portena::TProgressSettings progress;
    progress.Terminal = portena::IsTerminal(2) && !portena::IsTerminal(1);
    progress.InputBytes = portena::RegularFileSize(0);
    progress.InputPosition = [] { return portena::FileOffset(0); };
    return portena::RunQuoteCli(args, std::cin, std::cout, std::cerr, progress);
}
