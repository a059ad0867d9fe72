#pragma once

class QApplication;

namespace portena {

// The application's settings, made once right after the QApplication exists: its name
// "ポルテナ" (without adding it to every window title), the hint timing, the window icon and
// the exit question at the end of the desktop session.
void PrepareApplication(QApplication& app);

} // namespace portena
