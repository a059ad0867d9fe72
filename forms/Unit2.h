#pragma once

// The tracking window.

#include <QWidget>

namespace portena {

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
};

// Created hidden at start-up, right after the main window; lives until the program ends.
extern TForm2* Form2;

} // namespace portena
