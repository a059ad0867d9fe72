#pragma once

// Runs a piece of a test in a forked child, where it may drop privileges, mount a file system of
// its own or be ended by an alarm without touching the test process, and hands back what it
// answered together with how the child ended.

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace portena::testsupport {

struct TChildAnswer {
    std::string Text; // what the action answered, or why no child could be made
    int Status = -1;  // as waitpid() reports it; -1 when no child could be made
    bool ExitedCleanly() const {
        return Status != -1 && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    }
    // The answer of a child that ended cleanly, else a text saying why there is none.
    std::string TextOrWhyNot() const {
        if (Status == -1 || ExitedCleanly()) {
            return Text;
        }
        return "the child ended with status " + std::to_string(Status);
    }
};

// The action runs in the child, which then ends without running the parent's exit handlers.
inline TChildAnswer AnswerFromChild(const std::function<std::string()>& action) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return {"no pipe", -1};
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return {"no child process", -1};
    }
    if (child == 0) {
        ::close(channel[0]);
        const std::string answer = action();
        const bool written = ::write(channel[1], answer.data(), answer.size()) ==
                             static_cast<ssize_t>(answer.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    TChildAnswer result;
    char buffer[4096];
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            break;
        }
        result.Text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(channel[0]);
    while (::waitpid(child, &result.Status, 0) < 0 && errno == EINTR) {
    }
    return result;
}

} // namespace portena::testsupport
