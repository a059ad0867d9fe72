#pragma once

#include <QString>

namespace portena {

// The style that every window and box is drawn with, whatever style the desktop asks for: the
// windows' designed geometry (the lists' captions, the check boxes' texts, the boxes' buttons)
// holds only with Fusion's metrics. The colours still come from the desktop's palette, so that
// dark schemes stay readable.
inline QString BaseStyleKey() {
    return QStringLiteral("fusion");
}

} // namespace portena
