#include <QApplication>
#include <QIcon>

#include "app/ExitQuestion.h"
#include "app/Hints.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"

int main(int argc, char** argv) {
    // The program reads no command-line argument, and Qt gets none either: the one that the
    // launchers pass, and options such as -style or -reverse, change nothing.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication app(qtArgc, qtArgv);

    // The application's name, not its display name: Qt on X11 appends a display name to every
    // window title, which would turn "警告" into "警告 — ポルテナ".
    QCoreApplication::setApplicationName(QStringLiteral("ポルテナ"));
    QGuiApplication::setDesktopFileName(QStringLiteral("portena"));
    portena::InstallHintTimings(app);
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("portena"),
                                                 QIcon(QStringLiteral(":/portena/portena.png"))));
    portena::InstallSessionExitQuestion(app);

    portena::Form1 = new portena::TForm1;
    portena::Form2 = new portena::TForm2;
    // Closing the main window ends the program even while the tracking window is shown.
    portena::Form2->setAttribute(Qt::WA_QuitOnClose, false);
    portena::Form1->show();
    QApplication::exec();

    delete portena::Form2;
    portena::Form2 = nullptr;
    delete portena::Form1;
    portena::Form1 = nullptr;
    return 0;
}
