#pragma once

// portena-quote --csv: the shipments of a CSV stream, priced row by row.

#include <istream>
#include <optional>
#include <ostream>

#include "cli/Input.h"
#include "cli/modes/Progress.h"
#include "tariff/Catalogues.h"
#include "text/Encoding.h"

namespace portena {

struct TBatchOptions {
    // Whether a progress line may stand on `err` (see cli/modes/Progress.h).
    TProgressSettings Progress;
    // The input's encoding as --encoding names it; else it is told from the input.
    std::optional<TEncoding> Encoding;
    // The output's, as --output-encoding names it; else the input's.
    std::optional<TEncoding> OutputEncoding;
    // --bom: a byte-order mark before the output, whatever the input had.
    bool ByteOrderMark = false;
    // --origin: every row is priced from it where the file has no origin column; where it has
    // one, the column wins.
    std::optional<TSelectionCode> Origin;
    // --places: the columns origin_prefecture and destination_prefecture (発送元都道府県 and
    // お届先都道府県 under Japanese captions) show the prefecture taken for each row.
    bool ShowPlaces = false;
};

// Reads the header (the first of the first rows that names the columns needed; the rows above
// it, a sheet's title, are written back as they came), then prices each record and writes it back
// with the columns zone, total and error (see UsageText); a refused row is also named on `err`.
// Gives the exit status: 0 when every row was priced, 2 when the header or a row was refused, 1
// when the input could not be read or decoded or the output could not be written.
int RunCsvBatch(TByteSource& in, const TBatchOptions& options, std::ostream& out,
                std::ostream& err);
int RunCsvBatch(std::istream& in, const TBatchOptions& options, std::ostream& out,
                std::ostream& err);

} // namespace portena
