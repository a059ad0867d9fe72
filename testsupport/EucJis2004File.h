#pragma once

// The text of a file in EUC-JIS-2004 (the encoding of skkdic-extra's dictionaries), as UTF-8,
// through the C library's iconv. Throws std::runtime_error naming the file and the byte where it
// cannot be read, which fails the test that asked.

#include <cstddef>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <iconv.h>

namespace portena::testsupport {

inline std::string ReadEucJis2004File(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot open " + path);
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    std::string in = bytes.str();
    const iconv_t converter = iconv_open("UTF-8", "EUC-JISX0213");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("iconv knows no EUC-JISX0213");
    }
    // Three bytes of UTF-8 at most for each two of EUC-JIS-2004, four for its three-byte forms.
    std::string out(in.size() * 2, '\0');
    char* inPos = in.data();
    std::size_t inLeft = in.size();
    char* outPos = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(converter, &inPos, &inLeft, &outPos, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) {
        throw std::runtime_error(path + ": not EUC-JIS-2004 at byte " +
                                 std::to_string(in.size() - inLeft));
    }
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace portena::testsupport
