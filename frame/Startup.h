#pragma once

class QApplication;

namespace portena {

// The application's settings, made once right after the QApplication exists: its name
// "ポルテナ" (without adding it to every window title), the hint timing and the exit question
// at the end of the desktop session.
void PrepareApplication(QApplication& app);

// The windows' icon: the icon theme's "portena", else the program's own picture. Set before the
// first window is made, so that every window carries it from its first frame.
void InstallWindowIcon();

} // namespace portena
