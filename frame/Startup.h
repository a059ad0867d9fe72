#pragma once

#include <QByteArray>

#include <vector>

class QApplication;

namespace portena {

// What the program hands to QApplication in place of its own command line. The program reads no
// command-line argument, and Qt gets none of the user's either: the one that the launchers pass
// is ignored, and options such as -style, -reverse or -platformpluginpath cannot change the
// program. In their place it asks for the program's own style and, unless the user named one in
// QT_QPA_PLATFORM, for the window system that PlatformToAsk chooses. Outlives the QApplication,
// which keeps the count and the array.
class TQtArguments {
public:
    explicit TQtArguments(const char* programName);
    TQtArguments(const TQtArguments&) = delete;
    TQtArguments& operator=(const TQtArguments&) = delete;

    int& Count() { return count_; }
    char** Values() { return pointers_.data(); }

private:
    std::vector<QByteArray> texts_;
    std::vector<char*> pointers_;
    int count_ = 0;
};

// The window systems to try, in order, as Qt's -platform option takes them; empty where the user
// chose one in QT_QPA_PLATFORM. X11 first wherever an X server may be reached (DISPLAY set, as
// under XWayland), because only there can the program place its windows itself: the boxes
// centred on the screen, the tracking window at its place. Native Wayland otherwise, and as the
// fallback when the X server does not answer.
QByteArray PlatformToAsk(const QByteArray& userPlatform, const QByteArray& display);

// The application's settings, made once right after the QApplication exists: its name
// "ポルテナ" (without adding it to every window title), Qt's own texts in Japanese, the
// program's style (ProgramStyle.h) and the exit question at the end of the desktop session.
void PrepareApplication(QApplication& app);

// The windows' icon: the program's own picture. Set before the first window is made, so that
// every window carries it from its first frame.
void InstallWindowIcon();

} // namespace portena
