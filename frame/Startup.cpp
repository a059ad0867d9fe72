#include "frame/Startup.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>

#include <system_error>

#include "frame/ExitQuestion.h"
#include "frame/Hints.h"

namespace portena {

void PrepareApplication(QApplication& app) {
    // The name, not the display name: Qt on X11 appends a display name to every window title
    // that does not already end in it, which would turn "警告" into "警告 — ポルテナ". Without
    // one, applicationDisplayName() still answers "ポルテナ".
    QCoreApplication::setApplicationName(QStringLiteral("ポルテナ"));
    QGuiApplication::setDesktopFileName(QStringLiteral("portena"));
    InstallHintTimings(app);
    InstallSessionExitQuestion(app);
}

void InstallWindowIcon() {
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("portena"),
                                                 QIcon(QStringLiteral(":/portena/portena.png"))));
}

StartupTask::StartupTask(void (*work)()) {
    try {
        thread_ = std::thread(work);
    } catch (const std::system_error&) {
        work();
    }
}

StartupTask::~StartupTask() {
    Wait();
}

void StartupTask::Wait() {
    if (thread_.joinable())
        thread_.join();
}

void PrepareFontsAndPictures() {
    // Both are safe off the GUI thread: Qt's font database locks itself, and image readers and
    // their plugin loader are made for use from any thread.
    QFontDatabase::families();
    QImageReader(QStringLiteral(":/portena/portena.png")).format();
}

} // namespace portena
