#include "frame/Startup.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>

#include "frame/ExitQuestion.h"
#include "frame/Look.h"
#include "frame/ProgramStyle.h"
#include "frame/QtFrameMaximise.h"

namespace portena {

namespace {

// The texts that Qt draws itself (the edit boxes' context menus, the standard buttons) in
// Japanese, as every text of the program is, whatever language the desktop runs in.
void InstallQtJapanese(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator; // Qt's own English then
    }
}

} // namespace

TQtArguments::TQtArguments(const char* programName) {
    texts_.emplace_back(programName != nullptr ? programName : "portena");
    // Given as an option, the style is made as the QApplication starts, in place of the one that
    // QT_STYLE_OVERRIDE or the desktop names, whose plug-in is then never loaded.
    texts_.emplace_back("-style");
    texts_.emplace_back(BaseStyleKey().toLatin1());
    const QByteArray platform = PlatformToAsk(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    if (!platform.isEmpty()) {
        texts_.emplace_back("-platform");
        texts_.push_back(platform);
    }
    for (QByteArray& text : texts_) {
        pointers_.push_back(text.data());
    }
    count_ = static_cast<int>(pointers_.size());
    pointers_.push_back(nullptr);
}

QByteArray PlatformToAsk(const QByteArray& userPlatform, const QByteArray& display) {
    if (!userPlatform.isEmpty()) {
        return {};
    }
    return display.isEmpty() ? QByteArrayLiteral("wayland;xcb") : QByteArrayLiteral("xcb;wayland");
}

void PrepareApplication(QApplication& app) {
    // The name, not the display name: Qt on X11 appends a display name to every window title
    // that does not already end in it, which would turn "警告" into "警告 — ポルテナ". Without
    // one, applicationDisplayName() still answers "ポルテナ".
    QCoreApplication::setApplicationName(QStringLiteral("ポルテナ"));
    QGuiApplication::setDesktopFileName(QStringLiteral("portena"));
    InstallQtJapanese(app);
    InstallProgramStyle(app);
    InstallSessionExitQuestion(app);
    InstallQtFrameMaximiseGuard(app);
}

void InstallWindowIcon() {
    // The program's own picture, read as the PNG it is: looked up in the desktop's icon theme
    // it cost the parsing of the theme's index at every start, and a reader left to guess the
    // format loads every image plug-in to ask each one.
    QImageReader reader(QStringLiteral(":/portena/portena.png"), "png");
    reader.setAutoDetectImageFormat(false);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(reader.read())));
}

} // namespace portena
