// CalculateQuote over every route, every weight class and a mix of options; the time per
// iteration divided by the requests in it is the time of one quote.
#include "tariff/Quote.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace portena {
namespace {

// The option sets the mix cycles through: none, each service alone, and a few combinations.
constexpr TQuoteOptions OptionMix[] = {
    {},
    {.Express = true},
    {.Chilled = true},
    {.DateDesignated = true},
    {.CollectOnDelivery = true},
    {.CashOnDelivery = true},
    {.Express = true, .CollectOnDelivery = true},
    {.Chilled = true, .CashOnDelivery = true},
    {true, true, true, true, true},
};

std::vector<TQuoteRequest> CompleteRequests() {
    std::vector<TQuoteRequest> requests;
    std::size_t n = 0;
    for (TSelectionCode origin = 1; origin <= 47; ++origin) {
        for (TSelectionCode destination = 1; destination <= 48; ++destination) {
            for (TSelectionCode weight = 1; weight <= 12; ++weight, ++n) {
                TQuoteRequest request;
                request.OriginCode = origin;
                request.DestinationCode = destination;
                request.WeightClass = weight;
                request.GoodsValueBand = static_cast<TSelectionCode>(1 + n % 11);
                request.Options = OptionMix[n % std::size(OptionMix)];
                requests.push_back(request);
            }
        }
    }
    return requests;
}

// The same routes with one selection in four left unpicked, so that the warning is built too.
std::vector<TQuoteRequest> MixedRequests() {
    std::vector<TQuoteRequest> requests = CompleteRequests();
    for (std::size_t i = 0; i < requests.size(); i += 4) {
        switch ((i / 4) % 3) {
        case 0:
            requests[i].OriginCode = 0;
            break;
        case 1:
            requests[i].DestinationCode = 0;
            break;
        default:
            requests[i].WeightClass = 0;
            break;
        }
    }
    return requests;
}

void RunQuotes(benchmark::State& state, const std::vector<TQuoteRequest>& requests) {
    for (auto _ : state) {
        for (const TQuoteRequest& request : requests) {
            TQuoteResult result = CalculateQuote(request);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(requests.size()));
    state.counters["ns_per_quote"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(requests.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CompleteQuotes(benchmark::State& state) {
    static const std::vector<TQuoteRequest> requests = CompleteRequests();
    RunQuotes(state, requests);
}
BENCHMARK(BM_CompleteQuotes)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_QuotesWithMissingSelections(benchmark::State& state) {
    static const std::vector<TQuoteRequest> requests = MixedRequests();
    RunQuotes(state, requests);
}
BENCHMARK(BM_QuotesWithMissingSelections)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
} // namespace portena
