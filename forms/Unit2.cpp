#include "forms/Unit2.h"

namespace portena {

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QWidget(parent) {}

} // namespace portena
