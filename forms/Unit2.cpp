#include "forms/Unit2.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QWindow>

#include <limits>

#include "frame/Cues.h"
#include "frame/FormKeyboard.h"
#include "frame/Guard.h"
#include "frame/Hints.h"
#include "frame/Taskbar.h"
#include "qtext/Text.h"
#include "shell/Shell.h"
#include "tracking/Tracking.h"

namespace portena {

TForm2* Form2 = nullptr;

namespace {

// The window's place on the screen as designed, its frame included.
const QRect DesignedFrame(307, 206, 241, 129);

QPushButton* MakeButton(QWidget* form, const char* name, const QString& caption,
                        const QRect& place) {
    auto* button = new QPushButton(caption, form);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(caption);
    button->setGeometry(place);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("簡単小包追跡"));
    // Closing hides the window; it must not keep the program alive once the main window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    setFont(font);
    CreateControls();
    ConnectHandlers();

    // As designed: the frame's top left at 307,206 and an outer size of 241 x 129. Until the
    // window manager has framed the window, the client area takes the whole place; the frame is
    // then taken off it (FitIntoDesignedFrame).
    resize(DesignedFrame.size());
    move(DesignedFrame.topLeft());
}

bool TForm2::event(QEvent* event) {
    if (event->type() == QEvent::Show) {
        // Comes before the window is mapped. One taskbar entry for the program: the main
        // window's.
        KeepOutOfTaskbar(this);
    }
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        FitIntoDesignedFrame();
        break;
    default:
        break;
    }
    return handled;
}

void TForm2::FitIntoDesignedFrame() {
    if (fitted_ || !isVisible() || windowHandle() == nullptr) {
        return;
    }
    // Known once the window manager has put its frame around the window; without a window
    // manager there is none, and the client area is the designed place.
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull()) {
        return;
    }
    fitted_ = true;
    resize(DesignedFrame.size().shrunkBy(frame));
    move(DesignedFrame.topLeft()); // a window's position is its frame's
}

void TForm2::CreateControls() {
    Label1 = new QLabel(QStringLiteral("お問い合わせ小包番号を入力して下さい"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 8, 204, 12);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(16, 32, 201, 20);
    Edit1->setMaxLength(std::numeric_limits<int>::max()); // no length limit of its own
    Label1->setBuddy(Edit1);

    Button1 = MakeButton(this, "Button1", QStringLiteral("追跡"), QRect(16, 64, 75, 25));
    SetHint(Button1, QStringLiteral("入力した小包番号の追跡ﾎｰﾑﾍﾟｰｼﾞを開きます"));
    Button2 = MakeButton(this, "Button2", QStringLiteral("クリア"), QRect(103, 64, 47, 25));
    Button3 = MakeButton(this, "Button3", QStringLiteral("閉じる"), QRect(160, 64, 57, 25));

    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    Edit1->setFocus();

    // No default button: Enter in the edit box does nothing. Escape closes. Enter on a focused
    // button presses it, as Space does.
    auto* keyboard = new TFormKeyboard(this);
    keyboard->SetCancelButton(Button3);
    keyboard->SetEnterPressesFocused({Button1, Button2, Button3});
}

void TForm2::ConnectHandlers() {
    connect(Button1, &QPushButton::clicked, this, GuardedSlot(this, &TForm2::Button1Click));
    connect(Button2, &QPushButton::clicked, this, GuardedSlot(this, &TForm2::Button2Click));
    connect(Button3, &QPushButton::clicked, this, GuardedSlot(this, &TForm2::Button3Click));
}

void TForm2::Button1Click() {
    const TTrackingNumber number = NormalizeTrackingNumber(ToUtf8(Edit1->text()));
    if (IsValidTrackingNumber(number)) {
        Edit1->setText(ToQString(number.Number));
        OpenInShell(QUrl(ToQString(TrackingRequestUrl(number)), QUrl::StrictMode));
        return;
    }
    ShowCuedMessage(TCueKind::cueWarning,
                    ToQString(number.Number) + QStringLiteral("\n数値入力桁数が不正です。"
                                                              "\nもう一度確認して下さい。"));
    // The text stays as typed, all of it selected, ready to be corrected or typed over. The
    // window asks to be active again: a window manager hands the focus back where it likes once
    // the box has gone (openbox to the main window, as this one is out of the taskbar).
    activateWindow();
    Edit1->setFocus();
    Edit1->selectAll();
}

void TForm2::Button2Click() {
    Edit1->clear();
    Edit1->setFocus();
}

void TForm2::Button3Click() {
    close();
}

} // namespace portena
