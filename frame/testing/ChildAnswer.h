#pragma once

// Runs a piece of a test in a forked child (where it may drop privileges or mount a file
// system of its own without touching the test process) and hands back the text it answered.

#include <QString>

#include <functional>

#include <cerrno>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace portena::testing {

// The child's answer, or a text saying why there is none.
inline QString AnswerFromChild(const std::function<QString()>& action) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return QStringLiteral("no pipe");
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return QStringLiteral("no child process");
    }
    if (child == 0) {
        ::close(channel[0]);
        const QByteArray answer = action().toUtf8();
        const bool written = ::write(channel[1], answer.constData(),
                                     static_cast<size_t>(answer.size())) == answer.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[4096];
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            break;
        }
        answer.append(buffer, count);
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return QStringLiteral("the child ended with status %1").arg(status);
    }
    return QString::fromUtf8(answer);
}

} // namespace portena::testing
