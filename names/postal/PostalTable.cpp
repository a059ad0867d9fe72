// The postal-code table's decoding; make_postal_table.py writes the coding.

#include "names/postal/PostalTable.h"

namespace portena {

namespace {

// An unsigned LEB128 number at `pos`, which it moves past.
std::uint32_t ReadLeb128(std::span<const std::uint8_t> bytes, std::size_t& pos) {
    std::uint32_t value = 0;
    for (int shift = 0; pos < bytes.size(); shift += 7) {
        const std::uint8_t byte = bytes[pos++];
        value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    return value;
}

} // namespace

std::vector<TPostalRun> DecodePostalTable(std::span<const std::uint8_t> encoded) {
    std::vector<TPostalRun> runs;
    runs.reserve(PostalTableRunCount);
    // The first run counts from code -1, which wraps round to 0 with its gap.
    std::uint32_t last = static_cast<std::uint32_t>(-1);
    std::uint8_t prefecture = 0;
    for (std::size_t pos = 0; pos < encoded.size();) {
        const std::uint32_t head = ReadLeb128(encoded, pos);
        const std::uint32_t count = ReadLeb128(encoded, pos) + 1;
        if ((head & 1) != 0 && pos < encoded.size()) {
            prefecture = encoded[pos++];
        }
        const std::uint32_t first = last + (head >> 1);
        last = first + count - 1;
        runs.push_back(TPostalRun{first, last, prefecture});
    }
    return runs;
}

} // namespace portena
