#pragma once

// The tracking window.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace portena {

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    QPushButton* Button1; // 追跡
    QPushButton* Button2; // クリア
    QLineEdit* Edit1;
    QLabel* Label1;
    QPushButton* Button3; // 閉じる

    void Button2Click();
    void Button1Click();
    void Button3Click();

protected:
    bool event(QEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    void FitIntoDesignedFrame();

    bool fitted_ = false;
};

// Created hidden at start-up, right after the main window; lives until the program ends.
extern TForm2* Form2;

} // namespace portena
