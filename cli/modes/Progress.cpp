// The progress line.

#include "cli/modes/Progress.h"

#include <algorithm>
#include <string>
#include <utility>

#include "messages/Messages.h"
#include "messages/Translation.h"

namespace portena {

namespace {

// Keeps one status line redrawn in place on a terminal. Update lets a draw through by elapsed
// time, Draw records that a line is showing, and Clear erases only when one is. The destructor
// clears as well, so the stream must outlive the object.
constexpr auto Delay = std::chrono::seconds(1);
// Often enough to look alive, seldom enough to cost nothing beside the pricing.
constexpr auto Interval = std::chrono::milliseconds(200);
constexpr std::string_view EraseLine = "\r\x1B[K";

} // namespace

TProgress::TProgress(std::ostream& err, bool terminal, std::uint64_t inputBytes, TPosition position,
                     TClock clock)
    : err_(err), terminal_(terminal), inputBytes_(inputBytes), position_(std::move(position)),
      clock_(std::move(clock)) {
    // Without a terminal the clock is not read here, and Update returns before it would use these
    // times.
    if (terminal_) {
        start_ = clock_();
        lastDrawn_ = start_;
    }
}

TProgress::~TProgress() {
    Clear();
}

void TProgress::Update(std::uint64_t rows) {
    if (!terminal_) {
        return;
    }
    const auto now = clock_();
    // A call at exactly 1000 ms draws nothing; after a draw at 1001 ms, the next comes at 1201 ms
    // or later.
    if (now - start_ <= Delay || now - lastDrawn_ < Interval) {
        return;
    }
    lastDrawn_ = now;
    Draw(rows);
}

void TProgress::Clear() {
    if (shown_) {
        err_ << EraseLine << std::flush;
        shown_ = false;
    }
}

void TProgress::Draw(std::uint64_t rows) {
    // Erasing first keeps the tail of a longer earlier line from showing.
    std::string line(EraseLine);
    line += MessagePrefix;
    line += FormatMessage(TrPlural("{0} row", "{0} rows", rows), {std::to_string(rows)});
    if (inputBytes_ > 0 && position_) {
        // Capped so that a position beyond the given size still shows 100%.
        const std::uint64_t read = std::min(position_(), inputBytes_);
        const std::uint64_t percent = read * 100 / inputBytes_;
        line += " (" + std::to_string(percent) + "%)";
    }
    err_ << line << std::flush;
    shown_ = true;
}

} // namespace portena
