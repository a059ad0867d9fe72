#include <QApplication>

#include "forms/Unit1.h"
#include "forms/Unit2.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    portena::Form1 = new portena::TForm1;
    portena::Form2 = new portena::TForm2;
    portena::Form1->show();
    const int rc = QApplication::exec();
    delete portena::Form2;
    delete portena::Form1;
    return rc;
}
