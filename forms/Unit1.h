#pragma once

// The calculator window. Controls and handlers are named as in the program's design; the full
// declaration is built up in this header.

#include <QMainWindow>

namespace portena {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // Menu handlers defined in Unit1Shell.cpp (launchers, readme and web pages, tracking window).
    void N1Click();
    void N2Click();
    void Delete1Click();
    void NewWindow1Click();
    void Hide1Click();
    void Show1Click();
    void N7Click();
    void N3Click();
};

extern TForm1* Form1;

} // namespace portena
