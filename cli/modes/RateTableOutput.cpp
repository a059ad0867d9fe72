// The rate table through the output's encoding.

#include "cli/modes/RateTableOutput.h"

#include <string>

#include "messages/Messages.h"
#include "messages/Translation.h"
#include "tables/RateTable.h"
#include "text/Encoding.h"

namespace portena {

int RunRateTable(const TRateTableSettings& settings, std::ostream& out, std::ostream& err) {
    const TRateTable table = BuildRateTable(settings.Request);
    if (settings.Json) {
        out << RateTableJson(table);
        return 0;
    }
    const std::string csv = RateTableCsv(table);
    TOutputEncoder encoder(settings.OutputEncoding.value_or(TEncoding{}), settings.ByteOrderMark);
    std::string bytes(encoder.Prefix());
    if (const std::size_t at = encoder.Encode(csv, bytes); at != std::string::npos) {
        // The whole table is converted before a byte is written, so a refusal leaves no half file.
        const std::string name = encoder.Encoding().Name();
        WriteMessage(err, FieldMessage("--output-encoding",
                                       FormatMessage(Tr("{0} cannot be written in {1}"),
                                                     {DescribeCharacter(csv, at), name}),
                                       TrLater("an encoding that holds Japanese, such as utf-8 or "
                                               "cp932")));
        // A refused argument, as those that ParseArguments refuses.
        err << Tr(HelpHint) << '\n';
        return 2;
    }
    out << bytes;
    return 0;
}

} // namespace portena
