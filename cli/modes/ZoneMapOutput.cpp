// The zone map.

#include "cli/modes/ZoneMapOutput.h"

#include "tables/ZoneMap.h"

namespace portena {

int RunZoneMap(const TZoneMapSettings& settings, std::ostream& out, std::ostream& /*err*/) {
    out << ZoneMapSvg(settings.Request);
    return 0;
}

} // namespace portena
