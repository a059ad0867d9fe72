#pragma once

// The rate card of one sending prefecture: the total of every destination and weight class,
// with the same optional services for all, as CSV or JSON text for shop systems.

#include <string>

#include "tariff/Quote.h"

namespace portena {

// "destination,zone,2kg迄,…,30kg迄" (the weight classes without their padding), then one row per
// item of DestinationList in its order: the destination, its zone (5 for 市内) and the twelve
// totals in yen. `request` gives the origin, the options and the goods-value band; its destination
// and weight are not read.
std::string RateTableCsv(const TQuoteRequest& request);

// {"origin": "東京", "weights": [...], "rows": [{"destination": "市内", "zone": 5,
// "totals": [...]}, ...]}, one row per line.
std::string RateTableJson(const TQuoteRequest& request);

} // namespace portena
