// The postal-code table's bytes where the program carries them itself: compiled in.

#include "names/postal/PostalTable.h"

namespace portena {

std::span<const std::uint8_t> PostalTableBytes() {
    return EncodedPostalTable;
}

} // namespace portena
