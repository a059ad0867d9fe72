#include "frame/CueBox.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <optional>

#include "frame/BoxCopy.h"
#include "frame/BoxText.h"
#include "frame/ProgramStyle.h"

namespace portena {

namespace {

// A message box centred on the screen rather than on the window that raised it, which tells
// whether its own close box ended it. Its text wraps within half the screen and is painted by the
// same layout that sizes the box.
class TCueBox : public QMessageBox {
public:
    TCueBox(Icon icon, const QString& caption, const QString& text)
        : QMessageBox(icon, caption, text, NoButton, QApplication::activeWindow(),
                      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
          label_(findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        // A title and a close box, no minimise or maximise box, whatever the desktop's default
        // for dialogs: on X11 the flags become the window's Motif hints. A window manager or a
        // frame that offers them all the same (openbox, Qt's own frame) is answered by
        // BackToNormal.
        setTextFormat(Qt::PlainText);
        setWindowModality(Qt::ApplicationModal);
        // The buttons in the middle below the text, whatever the desktop's style prefers.
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            buttons->setCenterButtons(true);
        }
        if (label_ != nullptr) {
            label_->installEventFilter(this);
        }
    }

    bool ClosedByWindow() const { return closedByWindow_; }

protected:
    bool event(QEvent* event) override {
        bool handled = false;
        if (event->type() == QEvent::LayoutRequest) {
            // QMessageBox would size the box anew to a text width of its own choosing, and the
            // two sizes would chase each other; the box keeps the size that its text needs.
            handled = QDialog::event(event);
            if (isVisible()) { // sized first when it is shown, with its style in place
                FitToText();
            }
        } else {
            handled = QMessageBox::event(event);
        }
        // No event says when the window manager has framed the box; the first one after it does.
        CentreByFrame();
        return handled;
    }

    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (windowHandle() != nullptr && !watchingState_) {
            watchingState_ = true;
            connect(windowHandle(), &QWindow::windowStateChanged, this, &TCueBox::BackToNormal);
        }
        if (event->spontaneous()) {
            return; // shown again by the desktop, where the user may have moved it
        }
        FitToText();
        Centre(EstimatedFrameMargins());
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(BoxCopyText(*this));
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override {
        if (clickedButton() == nullptr) {
            closedByWindow_ = true;
        }
        QMessageBox::closeEvent(event);
    }

    // The label's own painting lays the text out again with a wrap mode of its own; the box
    // paints the layout it was sized by.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::Paint && text_.has_value()) {
            QPainter painter(label_);
            painter.setFont(label_->font());
            painter.setPen(label_->palette().color(label_->foregroundRole()));
            const QRect inside = label_->contentsRect().marginsRemoved(
                QMargins(label_->margin(), label_->margin(), label_->margin(), label_->margin()));
            text_->Paint(painter, inside.topLeft());
            return true;
        }
        return QMessageBox::eventFilter(watched, event);
    }

private:
    // The box has no minimise or maximise box, but a frame that Qt draws itself (on Wayland)
    // offers both on every window, and a window manager may offer minimise all the same
    // (openbox does). Maximised, the box would fill the screen: once the request has gone out
    // it asks to be normal again, and the compositor gives it back its own size (asked within
    // the request itself, it came back at the screen's size).
    // Minimised, it would leave the windows behind it blocked with nothing to answer: it comes
    // back at once. An X11 window manager lets a program undo a minimise; a Wayland compositor
    // offers no way back, so there the box's window is shown anew, which maps it again, while
    // the box's own call carries on.
    void BackToNormal(Qt::WindowState state) {
        if (state == Qt::WindowMaximized || state == Qt::WindowFullScreen) {
            QTimer::singleShot(0, this,
                               [this] { windowHandle()->setWindowStates(Qt::WindowNoState); });
            return;
        }
        if (state != Qt::WindowMinimized) {
            return;
        }
        QTimer::singleShot(0, this, [this] {
            if (QGuiApplication::platformName() == QLatin1String("wayland")) {
                windowHandle()->hide();
                windowHandle()->show();
            } else {
                showNormal();
            }
            raise();
            activateWindow();
        });
    }

    const QScreen* Screen() const {
        return parentWidget() != nullptr ? parentWidget()->screen()
                                         : QGuiApplication::primaryScreen();
    }

    // Lays the text out at its natural width or, where the box would then be wider than half
    // the screen, at the width that keeps it within half; then sizes label and box to it.
    void FitToText() {
        const QScreen* screen = Screen();
        if (screen == nullptr || label_ == nullptr || layout() == nullptr) {
            return;
        }
        const int limit = screen->availableGeometry().width() / 2;
        const QMargins margins =
            label_->contentsMargins() +
            QMargins(label_->margin(), label_->margin(), label_->margin(), label_->margin());
        // One column to spare beyond the widest line: a glyph that ends at a fractional place, or
        // one whose ink reaches its full advance, is drawn whole rather than touching the edge.
        const int extraWidth = margins.left() + margins.right() + 1;
        const int extraHeight = margins.top() + margins.bottom();

        if (besideText_ < 0) {
            // What the box needs beside the text (its margins, the icon and the spacing), seen
            // once with a label as wide as the box may be.
            label_->setMinimumSize(limit, 1);
            besideText_ = layout()->totalMinimumSize().width() - limit;
        }
        TBoxText laidOut(text(), label_->font(), 0);
        if (laidOut.Size().width() + extraWidth + besideText_ > limit) {
            laidOut =
                TBoxText(text(), label_->font(), std::max(1, limit - besideText_ - extraWidth));
        }
        // As tall as the lines, and at least as wide: a box widened for its title keeps the
        // text beside the icon.
        const QSize textSize = laidOut.Size() + QSize(extraWidth, extraHeight);
        label_->setMinimumSize(textSize);
        label_->setMaximumSize(QWIDGETSIZE_MAX, textSize.height());
        text_ = std::move(laidOut);

        const int boxWidth =
            std::min(limit, std::max(layout()->totalMinimumSize().width(), TitleRoom()));
        const int boxHeight = layout()->hasHeightForWidth()
                                  ? layout()->totalHeightForWidth(boxWidth)
                                  : layout()->totalMinimumSize().height();
        setFixedSize(boxWidth, std::max(boxHeight, layout()->totalMinimumSize().height()));
    }

    // Window managers shorten a title that does not fit between the window's icon and its
    // buttons ("ポ…ナ"); the box is wide enough for its whole title, in the bold face that title
    // bars use, and for room of ten lines' height for the icon, the buttons and their padding.
    int TitleRoom() const {
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const QFontMetrics metrics(font);
        return metrics.horizontalAdvance(windowTitle()) + 10 * metrics.height();
    }

    // Before the window manager has framed the box, the frame of the window that raised it
    // stands for its own: the same window manager draws both.
    QMargins EstimatedFrameMargins() const {
        const QWidget* caller = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        if (caller == nullptr || !caller->isVisible() || caller->windowHandle() == nullptr) {
            return {};
        }
        return caller->windowHandle()->frameMargins();
    }

    // The frame as the window system reports it now; QWidget keeps an older answer until the
    // box moves, which a box centred on its inside need not do.
    QMargins FrameMargins() const {
        return windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    }

    // Puts the middle of the box with its frame on the middle of the screen.
    void Centre(const QMargins& frame) {
        const QScreen* screen = Screen();
        if (screen == nullptr) {
            return;
        }
        QRect outer = QRect(QPoint(), size()).marginsAdded(frame);
        outer.moveCenter(screen->availableGeometry().center());
        setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), size()));
    }

    // Once the window manager has framed the box, it is centred again by that frame where the
    // estimate was off; again if the frame is reported anew with other margins, but never
    // because the user moved the box.
    void CentreByFrame() {
        if (!isVisible()) {
            return;
        }
        const QMargins frame = FrameMargins();
        const QScreen* screen = Screen();
        if (frame.isNull() || frame == centredFrame_ || screen == nullptr) {
            return;
        }
        centredFrame_ = frame;
        const QPoint centre = screen->availableGeometry().center();
        if ((geometry().marginsAdded(frame).center() - centre).manhattanLength() > 1) {
            Centre(frame);
        }
    }

    QLabel* label_;
    std::optional<TBoxText> text_;
    bool closedByWindow_ = false;
    QMargins centredFrame_;
    int besideText_ = -1;
    bool watchingState_ = false;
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
