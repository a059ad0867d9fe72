// The postal-code table's bytes in the web page, which carries them as the text of an inert
// element (<script type="application/octet-stream" id="postal-table">, written in by the page's
// build) rather than in the engine's WebAssembly, which the page unpacks and compiles at every
// start, while only a user who types a postal code needs the table. make_postal_table.py writes the text:
// each byte as one character, whose code & 0xFF is the byte.

#include <emscripten/emscripten.h>

#include <vector>

#include "names/postal/PostalTable.h"

// Copies the page's table into `to`, which holds `size` bytes: one character a byte. False when
// the page holds no table or one of another size (a page built with another table than the
// engine's).
// clang-format off
EM_JS(bool, CopyPostalTableFromPage, (std::uint8_t* to, std::size_t size), {
    const element = document.getElementById("postal-table");
    const text = element ? element.textContent : "";
    if (text.length !== size) {
        return false;
    }
    for (let i = 0; i < size; ++i) {
        HEAPU8[to + i] = text.charCodeAt(i) & 0xFF;
    }
    return true;
});
// clang-format on

namespace portena {

// Read from the page on the first call; empty (every code unknown) when the page holds no
// table that fits the engine.
std::span<const std::uint8_t> PostalTableBytes() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> read(PostalTableByteCount);
        if (!CopyPostalTableFromPage(read.data(), read.size())) {
            read.clear();
        }
        return read;
    }();
    return bytes;
}

} // namespace portena
