#pragma once

// portena-quote ORIGIN DESTINATION WEIGHT: one quote, as a line of text or of JSON.

#include <ostream>
#include <string>

#include "tariff/Quote.h"

namespace portena {

// The quote as one line of JSON: "origin" and "destination", the full names of the prefectures
// that the request was priced for (東京都, 大阪府, or 市内), so that the reader sees which one a
// name was taken as; then the field names of TQuoteResult, in their order, amounts as numbers
// and texts as strings (non-ASCII kept as UTF-8).
std::string QuoteJson(const TQuoteRequest& request, const TQuoteResult& result);

// What a single quote needs.
struct TQuoteSettings {
    TQuoteRequest Request; // complete
    bool Json = false;     // QuoteJson instead of the line
};

// Prints the quote of a complete request: "<total>\t<zone text>" or QuoteJson. Gives the exit
// status: 0, or 1 (with a message on `err`) where the tariff gives no charge.
int RunSingleQuote(const TQuoteSettings& settings, std::ostream& out, std::ostream& err);

} // namespace portena
