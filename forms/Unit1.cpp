#include "forms/Unit1.h"

namespace portena {

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {}

} // namespace portena
