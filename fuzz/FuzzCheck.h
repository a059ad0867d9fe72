#pragma once

// A property that every input must keep. A broken one prints what differed and aborts, which
// libFuzzer reports as a crash and keeps the input that caused it.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace portena::fuzz {

[[noreturn]] inline void PropertyFailed(const char* property, std::string_view detail) {
    std::fprintf(stderr, "property failed: %s\n%.*s\n", property, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

} // namespace portena::fuzz

#define PORTENA_FUZZ_CHECK(condition, detail)                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            ::portena::fuzz::PropertyFailed(#condition, (detail));                                 \
        }                                                                                          \
    } while (false)
