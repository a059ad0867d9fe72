/*
 * Turns an errno value into the user's text: one fixed sentence for three refusal codes, the
 * number itself for others.
 */
#include "text/IoErrorText.h"

#include <cerrno>
#include <string_view>

namespace portena {

namespace {

constexpr std::string_view AccessDeniedText = "ﾌｧｲﾙへのｱｸｾｽが拒否されました";

} // namespace

std::string IoErrorText(int errnoValue) {
    if (errnoValue == EACCES || errnoValue == EPERM || errnoValue == EROFS) {
        return std::string(AccessDeniedText);
    }
    return "I/O ｴﾗｰ (" + std::to_string(errnoValue) + ")";
}

} // namespace portena
