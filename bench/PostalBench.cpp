// The postal-code table: decoding it (what the first lookup pays, once), a lookup once it is
// decoded, and reading a written code. Each lookup iteration goes through a spread of codes, so
// that the time is not one cached path's.
#include "names/postal/PostalCodes.h"
#include "names/postal/PostalTable.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace portena {
namespace {

// A code from each run of the table: 34 thousand codes in use, spread over the whole range.
std::vector<std::uint32_t> SpreadCodes() {
    std::vector<std::uint32_t> codes;
    for (const TPostalRun& run : DecodePostalTable(EncodedPostalTable)) {
        codes.push_back(run.First + (run.Last - run.First) / 2);
    }
    return codes;
}

void BM_DecodePostalTable(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodePostalTable(EncodedPostalTable));
    }
    state.counters["bytes"] = static_cast<double>(EncodedPostalTable.size());
    state.counters["runs"] = static_cast<double>(PostalTableRunCount);
}
BENCHMARK(BM_DecodePostalTable)->Unit(benchmark::kMicrosecond);

void BM_PrefectureOfPostalCode(benchmark::State& state) {
    const std::vector<std::uint32_t> codes = SpreadCodes();
    benchmark::DoNotOptimize(PrefectureOfPostalCode(1050011)); // decoded before timing
    for (auto _ : state) {
        for (const std::uint32_t code : codes) {
            benchmark::DoNotOptimize(PrefectureOfPostalCode(code));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(codes.size()));
}
BENCHMARK(BM_PrefectureOfPostalCode);

void BM_ReadPostalCode(benchmark::State& state) {
    constexpr std::string_view Forms[] = {"1050011", "105-0011", "〒105-0011", "１０５－００１１",
                                          " 105 0011 "};
    for (auto _ : state) {
        for (const std::string_view form : Forms) {
            benchmark::DoNotOptimize(ReadPostalCode(form));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(Forms)));
}
BENCHMARK(BM_ReadPostalCode);

} // namespace
} // namespace portena
