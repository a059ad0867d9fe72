#pragma once

// The progress line of a long CSV batch on a terminal: the rows done and, for a regular file,
// the share of it read. It shows only where someone watches (standard error is a terminal) and
// only once the run has lasted over a second; otherwise it writes nothing at all.

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>

namespace portena {

class TProgress {
public:
    using TClock = std::function<std::chrono::steady_clock::time_point()>;
    using TPosition = std::function<std::uint64_t()>;

    // `inputBytes` is the size of the input when it is a regular file, else 0; `position` tells
    // how much of it has been read, and is asked only when the line is drawn.
    TProgress(std::ostream& err, bool terminal, std::uint64_t inputBytes, TPosition position,
              TClock clock = std::chrono::steady_clock::now);
    ~TProgress();
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // After each row, with the rows priced so far.
    void Update(std::uint64_t rows);
    // Takes the line away, before a message on the same stream and at the end; it comes back
    // at the next Update that is due.
    void Clear();

private:
    void Draw(std::uint64_t rows);

    std::ostream& err_;
    const bool terminal_;
    const std::uint64_t inputBytes_;
    TPosition position_;
    TClock clock_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
    bool shown_ = false;
};

// Where a batch's progress line may stand and how far the input has been read. main() fills
// it from the standard streams; a batch run without it (tests, fuzzers) shows none.
struct TProgressSettings {
    bool Terminal = false;        // standard error is a terminal of its own
    std::uint64_t InputBytes = 0; // the input is a regular file of this size
    TProgress::TPosition InputPosition;
};

} // namespace portena
