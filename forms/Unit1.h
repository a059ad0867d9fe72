#pragma once

// The calculator window. Controls and handlers are named as in the program's design; the full
// declaration is built up in this header.

#include <QMainWindow>

class QAction;
class QCheckBox;
class QCloseEvent;
class QShowEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace portena {

class TFormKeyboard;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // Controls, in the order of their declaration in the design. The window keeps no data of its
    // own beyond what they hold.
    QComboBox* ComboBox1 = nullptr; // origin
    QComboBox* ComboBox2 = nullptr; // destination
    QComboBox* ComboBox3 = nullptr; // weight
    QPushButton* Button1 = nullptr; // 計算
    QPushButton* Button2 = nullptr; // 終了
    QLabel* Label1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label4 = nullptr;       // 品代
    QComboBox* ComboBox6 = nullptr; // goods value
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;       // the total charge
    QCheckBox* CheckBox1 = nullptr; // 速達
    QCheckBox* CheckBox2 = nullptr; // 保冷郵便
    QCheckBox* CheckBox3 = nullptr; // 配達日指定
    QCheckBox* CheckBox4 = nullptr; // 着払い
    QCheckBox* CheckBox5 = nullptr; // 代金引換
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* Button3 = nullptr; // クリア
    QLabel* Label7 = nullptr;       // the zone
    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* New1 = nullptr;
    QMenu* S1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Delete1 = nullptr;
    QMenu* Window1 = nullptr;
    QAction* Show1 = nullptr;
    QAction* Hide1 = nullptr;
    QAction* N6 = nullptr; // separator
    QAction* NewWindow1 = nullptr;
    QAction* N7 = nullptr;
    QMenu* K1 = nullptr;
    QAction* N3 = nullptr;

    // Creation and close request.
    void FormCreate();
    void FormCloseQuery(bool& CanClose);

    // Commands: calculate, exit, clear.
    void Button1Click();
    void Button2Click();
    void Button3Click();

    // Option interlocks: click rules run on every change of state, key-down rules before a key
    // that goes down on the box has any effect.
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void CheckBox1KeyDown();
    void CheckBox2KeyDown();
    void CheckBox3KeyDown();
    void CheckBox4KeyDown();
    void CheckBox5KeyDown();

    // Origin registration.
    void New1Click();

    // Menu handlers defined in Unit1Shell.cpp (launchers, readme and web pages, tracking window).
    void N1Click();
    void N2Click();
    void Delete1Click();
    void NewWindow1Click();
    void Hide1Click();
    void Show1Click();
    void N7Click();
    void N3Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    void ConnectHandlers();
    void SetZoneCaption(const QString& caption);

    TFormKeyboard* keyboard_ = nullptr;
    bool closeQueryRunning_ = false;     // the exit question is up
    bool watchingCloseRequests_ = false; // of the desktop, through the window's handle
};

extern TForm1* Form1;

} // namespace portena
