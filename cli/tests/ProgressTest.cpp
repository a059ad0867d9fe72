/*
 * Drives the progress line with a hand-moved clock and a string stream in place of the terminal,
 * so that each test can compare the exact bytes written. Time passes only where a test adds to the
 * clock, which makes the waits before and between drawings exact. The last test reads a real
 * temporary file instead, to check the byte count that the percentage is worked out from.
 */
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

#include "cli/Input.h"
#include "cli/modes/Progress.h"

namespace portena {
namespace {

using namespace std::chrono_literals;

// A clock that moves only when the test says so.
struct TFakeClock {
    std::chrono::steady_clock::time_point Now{};
    // The returned function keeps a pointer to this object, so the clock must outlive the
    // TProgress that calls it; the tests declare it first.
    TProgress::TClock Clock() {
        return [this] { return Now; };
    }
};

// Back to the first column, then the terminal's sequence for clearing to the end of the line.
constexpr std::string_view Erase = "\r\x1B[K";

TEST(ProgressLine, NothingOnAStreamThatIsNoTerminal) {
    TFakeClock clock;
    std::ostringstream err;
    {
        TProgress progress(
            err, false, 1000, [] { return std::uint64_t{500}; }, clock.Clock());
        // Ten seconds of updates, so the silence can't come from the opening wait or the spacing
        // of drawings.
        for (int row = 1; row <= 100; ++row) {
            clock.Now += 100ms;
            progress.Update(static_cast<std::uint64_t>(row));
        }
        progress.Clear();
    }
    EXPECT_EQ(err.str(), "");
}

TEST(ProgressLine, NothingInTheFirstSecond) {
    TFakeClock clock;
    std::ostringstream err;
    {
        TProgress progress(err, true, 0, {}, clock.Clock());
        progress.Update(1);
        // Exactly one second is still too early; the next test draws at 1001 ms.
        clock.Now += 1s;
        progress.Update(2);
    }
    EXPECT_EQ(err.str(), "");
}

TEST(ProgressLine, RowsAfterASecondAtMostFiveTimesASecondThenErased) {
    TFakeClock clock;
    std::ostringstream err;
    {
        TProgress progress(err, true, 0, {}, clock.Clock());
        clock.Now += 1001ms;
        progress.Update(1);
        clock.Now += 100ms;
        progress.Update(2); // too soon after the last
        clock.Now += 100ms;
        progress.Update(3);
    }
    // Drawn at 1001 ms and 1201 ms, skipped at 1101 ms; the last erase comes from the destructor
    // at the end of the block.
    EXPECT_EQ(err.str(), std::string(Erase) + "portena-quote: 1 row" + std::string(Erase) +
                             "portena-quote: 3 rows" + std::string(Erase));
}

TEST(ProgressLine, ShareOfARegularFile) {
    TFakeClock clock;
    std::ostringstream err;
    std::uint64_t read = 0;
    TProgress progress(
        err, true, 2000, [&read] { return read; }, clock.Clock());
    clock.Now += 2s;
    // 999 of 2000 is 49.95%, shown rounded down as 49.
    read = 999;
    progress.Update(10);
    EXPECT_EQ(err.str(), std::string(Erase) + "portena-quote: 10 rows (49%)");
    err.str("");
    clock.Now += 1s;
    read = 5000; // the file grew while it was read
    progress.Update(20);
    EXPECT_EQ(err.str(), std::string(Erase) + "portena-quote: 20 rows (100%)");
}

TEST(ProgressLine, ClearedBeforeAMessageAndDrawnAgainAfter) {
    TFakeClock clock;
    std::ostringstream err;
    TProgress progress(err, true, 0, {}, clock.Clock());
    progress.Clear(); // nothing shown yet: nothing to take away
    EXPECT_EQ(err.str(), "");
    clock.Now += 2s;
    progress.Update(5);
    progress.Clear();
    progress.Clear(); // taken away already
    err << "portena-quote: row 7: ...\n";
    // No time has passed since the last drawing, and clearing doesn't make a new one due at once.
    progress.Update(6); // not yet due
    clock.Now += 200ms;
    progress.Update(7);
    EXPECT_EQ(err.str(), std::string(Erase) + "portena-quote: 5 rows" + std::string(Erase) +
                             "portena-quote: row 7: ...\n" + std::string(Erase) +
                             "portena-quote: 7 rows");
}

// The position that the share of a file is drawn from: what the reads have given.
TEST(ProgressPosition, BytesReadOfAFile) {
    char path[] = "/tmp/portena-progress-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    unlink(path);
    const std::string text(10000, 'x');
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // The write left the offset at the end, where a read would give nothing.
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    TFileBytes bytes(fd);
    EXPECT_EQ(bytes.RegularFileSize(), 10000u);
    EXPECT_EQ(bytes.BytesRead(), 0u);
    char buffer[4096];
    EXPECT_EQ(bytes.Read(buffer, sizeof buffer), sizeof buffer);
    EXPECT_EQ(bytes.BytesRead(), 4096u);
    while (bytes.Read(buffer, sizeof buffer) > 0) {
    }
    EXPECT_EQ(bytes.BytesRead(), 10000u);
    EXPECT_EQ(bytes.Ending(), TInputEnd::Finished);
    close(fd);
}

} // namespace
} // namespace portena
