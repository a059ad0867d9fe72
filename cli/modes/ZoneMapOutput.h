#pragma once

// portena-quote --map: the zone map of one origin as SVG.

#include <ostream>

#include "tariff/Quote.h"

namespace portena {

// What the map needs.
struct TZoneMapSettings {
    TQuoteRequest Request; // the origin, the options and any weight class whose totals it shows
};

// Writes ZoneMapSvg of `settings.Request`. Gives the exit status, 0: the map has nothing to
// refuse once the arguments are read, so `err` stays empty.
int RunZoneMap(const TZoneMapSettings& settings, std::ostream& out, std::ostream& err);

} // namespace portena
