#include "frame/CueBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace portena {

namespace {

// Lays the buttons of a box out left to right in the order they were added (Yes before No),
// whatever button order the desktop prefers.
class TFixedButtonOrderStyle : public QProxyStyle {
public:
    TFixedButtonOrderStyle() : QProxyStyle(QApplication::style()->name()) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DialogButtonLayout) {
            return QDialogButtonBox::WinLayout;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A message box centred on the screen rather than on the window that raised it, which tells
// whether its own close box ended it.
class TCueBox : public QMessageBox {
public:
    TCueBox(Icon icon, const QString& caption, const QString& text)
        : QMessageBox(icon, caption, text, NoButton, QApplication::activeWindow()) {
        setTextFormat(Qt::PlainText);
        setWindowModality(Qt::ApplicationModal);
    }

    bool ClosedByWindow() const { return closedByWindow_; }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // sizes the box to its text
        if (event->spontaneous()) {
            return; // shown again by the desktop, where the user may have moved it
        }
        const QScreen* screen =
            parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            const QRect area = screen->availableGeometry();
            QRect frame = frameGeometry();
            frame.moveCenter(area.center());
            move(frame.topLeft());
        }
    }

    void closeEvent(QCloseEvent* event) override {
        if (clickedButton() == nullptr) {
            closedByWindow_ = true;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool closedByWindow_ = false;
};

} // namespace

void ShowMessageBox(TBoxLook look, const QString& text) {
    QMessageBox::Icon icon = QMessageBox::Warning;
    QString caption = QStringLiteral("警告");
    switch (look) {
    case TBoxLook::Warning:
        break;
    case TBoxLook::Confirmation:
        icon = QMessageBox::Question;
        caption = QStringLiteral("確認");
        break;
    case TBoxLook::Error:
        icon = QMessageBox::Critical;
        caption = QStringLiteral("ポルテナ");
        break;
    }
    TCueBox box(icon, caption, text);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

bool AskExitBox() {
    TFixedButtonOrderStyle order; // outlives the box that uses it
    TCueBox box(QMessageBox::Question, QStringLiteral("確認"), QStringLiteral("終了しますか?"));
    if (auto* buttons = box.findChild<QDialogButtonBox*>()) {
        buttons->setStyle(&order);
    }
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    no->setFocus(); // Enter right after the box comes up answers No
    box.exec();
    return box.ClosedByWindow() || box.clickedButton() != no;
}

} // namespace portena
