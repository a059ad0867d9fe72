#pragma once

// portena-quote --csv: the shipments of a CSV stream, priced row by row.

#include <istream>
#include <ostream>

#include "cli/modes/Progress.h"

namespace portena {

// Reads the header, then prices each record and writes it back with the columns zone, total
// and error (see UsageText); a refused row is also named on `err`. Gives the exit status: 0 when
// every row was priced, 2 when the header or a row was refused, 1 when the input could not be
// read. `progress` says whether a progress line may stand on `err` (see cli/modes/Progress.h).
int RunCsvBatch(std::istream& in, std::ostream& out, std::ostream& err,
                const TProgressSettings& progress = {});

} // namespace portena
