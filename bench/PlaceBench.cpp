// A CSV row's places as orders write them: a prefecture (東京), a postal code (105-0011) or an
// address with or without its code (〒105-0011 東京都港区芝公園4-2-8). Each benchmark prices the
// same mix of rows, the origin a prefecture and the destination written one way, so that the
// ratio of two lines is what a row naming a postal code or an address costs against one naming
// its prefecture; the _Cell ones time the destination cell alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "names/PrefectureNames.h"
#include "names/Prefectures.h"
#include "names/Quantities.h"
#include "names/postal/PostalCodes.h"
#include "names/postal/PostalTable.h"
#include "tariff/Catalogues.h"
#include "tariff/Quote.h"

namespace portena {
namespace {

// One destination of each kind for a spread of codes in use: a code from every 32nd run of the
// table, with the prefecture it lies in.
struct TPlaces {
    std::vector<std::string> Prefectures;
    std::vector<std::string> PostalCodes;
    std::vector<std::string> Addresses;
    std::vector<std::string> CodesAndAddresses;
};

std::string FullNameOfJis(int jis) {
    const std::string_view name = ItemOf(PrefectureList, OriginCodeOfJis(jis));
    return std::string(name) + std::string(KanjiSuffixOf(name));
}

const TPlaces& Places() {
    static const TPlaces places = [] {
        TPlaces all;
        const std::vector<TPostalRun> runs = DecodePostalTable(EncodedPostalTable);
        for (std::size_t i = 0; i < runs.size(); i += 32) {
            const std::uint32_t code = runs[i].First;
            if (!PrefectureOfPostalCode(code)) {
                continue; // a code of two prefectures names no one place alone
            }
            char written[16];
            std::snprintf(written, sizeof written, "%03u-%04u", code / 10000, code % 10000);
            const std::string name = FullNameOfJis(runs[i].Prefecture);
            all.Prefectures.push_back(name);
            all.PostalCodes.emplace_back(written);
            all.Addresses.push_back(name + "中央区本町1-2-3");
            all.CodesAndAddresses.push_back("〒" + std::string(written) + " " + name +
                                            "中央区本町1-2-3");
        }
        return all;
    }();
    return places;
}

void RunRows(benchmark::State& state, const std::vector<std::string>& destinations) {
    // The table is decoded on the first code; a batch pays that once, before its rows.
    benchmark::DoNotOptimize(ParseDestination("105-0011"));
    for (const std::string& destination : destinations) {
        if (!ParseDestination(destination).Ok()) {
            state.SkipWithError(("refused: " + destination).c_str());
            return;
        }
    }
    for (auto _ : state) {
        for (const std::string& destination : destinations) {
            TQuoteRequest request;
            request.OriginCode = ParseOrigin("東京").Code;
            request.DestinationCode = ParseDestination(destination).Code;
            request.WeightClass = ParseWeight("2").Code;
            TQuoteResult result = CalculateQuote(request);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(destinations.size()));
}

void RunCells(benchmark::State& state, const std::vector<std::string>& destinations) {
    benchmark::DoNotOptimize(ParseDestination("105-0011"));
    for (auto _ : state) {
        for (const std::string& destination : destinations) {
            benchmark::DoNotOptimize(ParseDestination(destination));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(destinations.size()));
}

void BM_RowPrefecture(benchmark::State& state) {
    RunRows(state, Places().Prefectures);
}
void BM_RowPostalCode(benchmark::State& state) {
    RunRows(state, Places().PostalCodes);
}
void BM_RowAddress(benchmark::State& state) {
    RunRows(state, Places().Addresses);
}
void BM_RowCodeAndAddress(benchmark::State& state) {
    RunRows(state, Places().CodesAndAddresses);
}
void BM_CellPrefecture(benchmark::State& state) {
    RunCells(state, Places().Prefectures);
}
void BM_CellPostalCode(benchmark::State& state) {
    RunCells(state, Places().PostalCodes);
}
void BM_CellAddress(benchmark::State& state) {
    RunCells(state, Places().Addresses);
}
void BM_CellCodeAndAddress(benchmark::State& state) {
    RunCells(state, Places().CodesAndAddresses);
}

// Interleaved repetitions, so that a noisy moment of the shared machine falls on every kind.
BENCHMARK(BM_RowPrefecture)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RowPostalCode)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RowAddress)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RowCodeAndAddress)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CellPrefecture)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CellPostalCode)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CellAddress)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CellCodeAndAddress)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
} // namespace portena
