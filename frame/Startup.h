#pragma once

#include <thread>

class QApplication;

namespace portena {

// The application's settings, made once right after the QApplication exists: its name
// "ポルテナ" (without adding it to every window title), the hint timing and the exit question
// at the end of the desktop session.
void PrepareApplication(QApplication& app);

// The windows' icon: the icon theme's "portena", else the program's own picture. Looking it up
// in the icon theme takes several milliseconds, so the program does it once its main window is
// on the screen.
void InstallWindowIcon();

// A piece of start-up work run on a helper thread while the GUI thread goes on with its own.
// Wait() returns once the work is done, and the destructor waits too. When no thread can be
// started, the work runs at once on the calling thread.
class StartupTask {
public:
    explicit StartupTask(void (*work)());
    ~StartupTask();
    StartupTask(const StartupTask&) = delete;
    StartupTask& operator=(const StartupTask&) = delete;

    void Wait();

private:
    std::thread thread_;
};

// Reads the desktop's font configuration and fills Qt's list of the installed fonts, and loads
// Qt's image-format plugins: the main window would otherwise do both on the GUI thread as it is
// made (its first text measured, the menu bar's picture read). Needs the QApplication; touches
// nothing of the program's.
void PrepareFontsAndPictures();

} // namespace portena
