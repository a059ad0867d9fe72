#pragma once

// The zones from one sending prefecture drawn as a tile map of Japan, as SVG.

#include <array>
#include <string>

#include "tariff/Quote.h"

namespace portena {

// A prefecture's square on the map, in tiles from the top left.
struct TTilePlace {
    int Column;
    int Row;
};

// By origin code - 1: 北海道 at the top right, 沖縄 at the bottom left, neighbours side by side.
extern const std::array<TTilePlace, 47> TilePlaces;

// The fill of zones 1 to 4: a light-to-dark sequence (viridis) that stays apart for
// colour-blind readers and in grey print.
extern const std::array<std::string_view, 4> ZoneColours;

// The map of `request.OriginCode`: every prefecture's tile coloured by its zone from there, the
// origin's tile framed. With a weight class in `request`, each tile shows the total of that
// weight with the request's options; without one (0), the zones alone. The destination of
// `request` is not read.
std::string ZoneMapSvg(const TQuoteRequest& request);

} // namespace portena
