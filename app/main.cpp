#include <QApplication>

#include "frame/Startup.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"

int main(int argc, char** argv) {
    // The program reads no command-line argument, and Qt gets none either: the one that the
    // launchers pass is ignored, and options such as -style, -reverse or -platformpluginpath
    // cannot change the program. The platform is still chosen as usual (QT_QPA_PLATFORM).
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication app(qtArgc, qtArgv);
    portena::PrepareApplication(app);

    portena::InstallWindowIcon();
    portena::Form1 = new portena::TForm1; // runs FormCreate under the guard
    // The tracking window is made right after the main window, hidden.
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
