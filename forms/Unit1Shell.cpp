// The main window's menu commands that reach outside the program: launchers, readme and web
// pages, and the tracking window.

#include "forms/Unit1.h"
#include "forms/Unit2.h"

namespace portena {

void TForm1::N1Click() {}
void TForm1::N2Click() {}
void TForm1::Delete1Click() {}
void TForm1::NewWindow1Click() {}
void TForm1::Hide1Click() {}
void TForm1::Show1Click() {}
void TForm1::N7Click() {}
void TForm1::N3Click() {}

} // namespace portena
