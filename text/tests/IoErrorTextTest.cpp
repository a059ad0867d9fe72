/*
 * Checks IoErrorText row by row, for the codes that share the refusal sentence and for two that
 * show their number.
 */
#include "text/IoErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string_view>

namespace portena {
namespace {

constexpr std::string_view AccessDenied = "ﾌｧｲﾙへのｱｸｾｽが拒否されました";

struct TErrorTextRow {
    int ErrnoValue;
    std::string_view Text;
};

class IoErrorTextRows : public testing::TestWithParam<TErrorTextRow> {};

TEST_P(IoErrorTextRows, NamesTheFailure) {
    EXPECT_EQ(IoErrorText(GetParam().ErrnoValue), GetParam().Text);
}

// The numbers in the last two texts are literals, 28 for ENOSPC and 5 for EIO as on Linux, so
// these rows depend on the platform's errno values.
INSTANTIATE_TEST_SUITE_P(Rows, IoErrorTextRows,
                         testing::Values(TErrorTextRow{EACCES, AccessDenied},
                                         TErrorTextRow{EPERM, AccessDenied},
                                         TErrorTextRow{EROFS, AccessDenied},
                                         TErrorTextRow{ENOSPC, "I/O ｴﾗｰ (28)"},
                                         TErrorTextRow{EIO, "I/O ｴﾗｰ (5)"}));

} // namespace
} // namespace portena
