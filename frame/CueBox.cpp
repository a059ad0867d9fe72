#include "frame/CueBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

#include "frame/ProgramStyle.h"

namespace portena {

namespace {

// A message box centred on the screen rather than on the window that raised it, which tells
// whether its own close box ended it.
class TCueBox : public QMessageBox {
public:
    TCueBox(Icon icon, const QString& caption, const QString& text)
        : QMessageBox(icon, caption, text, NoButton, QApplication::activeWindow()) {
        setTextFormat(Qt::PlainText);
        setWindowModality(Qt::ApplicationModal);
        // The buttons in the middle below the text, whatever the desktop's style prefers.
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            buttons->setCenterButtons(true);
        }
    }

    bool ClosedByWindow() const { return closedByWindow_; }

protected:
    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event); // a layout request sizes the box anew
        if (event->type() == QEvent::LayoutRequest) {
            KeepWithinHalfTheScreen();
        }
        return handled;
    }

    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // sizes the box to its text
        if (event->spontaneous()) {
            return; // shown again by the desktop, where the user may have moved it
        }
        KeepWithinHalfTheScreen();
        // Sized once more as every later layout request sizes it, so that it stays centred.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
        if (const QScreen* screen = Screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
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
    const QScreen* Screen() const {
        return parentWidget() != nullptr ? parentWidget()->screen()
                                         : QGuiApplication::primaryScreen();
    }

    // Qt lets a box grow to nearly the width of the screen before its text wraps; a box of the
    // program stays within half of it, and a word too long for that is broken anywhere.
    void KeepWithinHalfTheScreen() {
        const QScreen* screen = Screen();
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (screen == nullptr || label == nullptr || layout() == nullptr) {
            return;
        }
        const int limit = screen->availableGeometry().width() / 2;
        if (!narrowed_) {
            if (width() <= limit) {
                return;
            }
            narrowed_ = true;
            // Selectable text lays itself out through a text document, whose wrap mode can be set.
            label->setTextInteractionFlags(label->textInteractionFlags() |
                                           Qt::TextSelectableByMouse);
            label->setFixedWidth(std::max(1, label->width() - (width() - limit)));
        }
        // QMessageBox lays the label out with its own wrap mode on every layout request; the
        // mode is set once that layout is done.
        label->setWordWrap(true);
        static_cast<void>(label->heightForWidth(label->width()));
        if (auto* document = label->findChild<QTextDocument*>()) {
            QTextOption option = document->defaultTextOption();
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            document->setDefaultTextOption(option);
        }
        const int boxWidth = std::min(width(), limit);
        setFixedSize(boxWidth, layout()->totalHeightForWidth(boxWidth));
    }

    bool closedByWindow_ = false;
    bool narrowed_ = false;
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
    // Yes before No, whatever the application's style: the buttons carry the program's style.
    TProgramStyle order; // outlives the box that uses it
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
