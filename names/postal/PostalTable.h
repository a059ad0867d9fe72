#pragma once

// The postal-code table as the build writes it (make_postal_table.py describes the coding), and
// its decoded form. Only PostalCodes.cpp and the benchmark need this; everything else asks
// PostalCodes.h.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace portena {

// Generated at build time from the national postal-code data. The web page's build carries the
// bytes in the page, not in the program, and defines no EncodedPostalTable.
extern const std::span<const std::uint8_t> EncodedPostalTable;
extern const std::size_t PostalTableByteCount;
extern const std::size_t PostalTableRunCount;

// The table's bytes, wherever the build keeps them: EncodedPostalTable (PostalTableBytes.cpp),
// or the web page (PostalTableBytesWeb.cpp), read on the first call.
std::span<const std::uint8_t> PostalTableBytes();

// Codes First..Last, one after another, all in one prefecture (JIS X 0401, 1..47).
struct TPostalRun {
    std::uint32_t First = 0;
    std::uint32_t Last = 0;
    std::uint8_t Prefecture = 0;
};

// The runs in ascending order of First. Runs never overlap, except that a code in two
// prefectures ends one run and starts the next.
std::vector<TPostalRun> DecodePostalTable(std::span<const std::uint8_t> encoded);

} // namespace portena
