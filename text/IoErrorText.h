#pragma once

#include <string>

namespace portena {

// The user's text for a failed file operation, by errno (UTF-8): "ﾌｧｲﾙへのｱｸｾｽが拒否されました"
// when access is refused, "I/O ｴﾗｰ (n)" with the error number otherwise. The origin file and the
// launchers report their failures in these same words.
std::string IoErrorText(int errnoValue);

} // namespace portena
