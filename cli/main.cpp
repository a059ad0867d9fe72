#include <iostream>
#include <string>
#include <vector>

#include "cli/Interrupt.h"
#include "cli/Program.h"
#include "cli/modes/Terminal.h"
#include "messages/Translation.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    portena::StartTranslation();
    const std::vector<std::string> args = portena::ArgumentsAfterProgramName(argc, argv);
    // The progress line needs a terminal of its own: where the CSV output scrolls by, it would
    // only tear the rows apart.
    portena::TStreamSettings streams;
    streams.Progress.Terminal = portena::IsTerminal(2) && !portena::IsTerminal(1);
    streams.InputFd = 0;
    const int status = portena::RunQuoteCli(args, std::cin, std::cout, std::cerr, streams);
    if (portena::InterruptRequested()) {
        std::cout.flush();
        portena::EndByInterrupt(); // as Ctrl+C ends any program, once the rows read are written
    }
    return status;
}
