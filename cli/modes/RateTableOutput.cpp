// The rate table through the output's encoding.

#include "cli/modes/RateTableOutput.h"

#include <string>

#include "cli/Encoding.h"
#include "cli/Messages.h"
#include "cli/modes/RateTable.h"

namespace portena {

int RunRateTable(const TCliArguments& arguments, std::ostream& out, std::ostream& err) {
    const TRateTable table = BuildRateTable(arguments.Request);
    if (arguments.Json) {
        out << RateTableJson(table);
        return 0;
    }
    const std::string csv = RateTableCsv(table);
    TOutputEncoder encoder(arguments.OutputEncoding.value_or(TEncoding{}), arguments.ByteOrderMark);
    std::string bytes(encoder.Prefix());
    if (const std::size_t at = encoder.Encode(csv, bytes); at != std::string::npos) {
        // The whole table is converted before a byte is written, so a refusal leaves no half file.
        const std::string name = encoder.Encoding().Name();
        WriteMessage(err, FieldMessage("--output-encoding",
                                       DescribeCharacter(csv, at) + " cannot be written in " + name,
                                       "an encoding that holds Japanese, such as utf-8 or cp932"));
        return 2;
    }
    out << bytes;
    return 0;
}

} // namespace portena
