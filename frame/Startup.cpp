#include "frame/Startup.h"

#include <QApplication>
#include <QIcon>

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

} // namespace portena
