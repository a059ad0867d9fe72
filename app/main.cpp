#include <QApplication>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "frame/Startup.h"

int main(int argc, char** argv) {
    portena::TQtArguments qtArguments(argc > 0 ? argv[0] : nullptr);
    QApplication app(qtArguments.Count(), qtArguments.Values());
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
