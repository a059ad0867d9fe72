// The windows under a real window manager: the tracking window's frame, its return from being
// minimised and its place outside the taskbar, close requests that reach the main window while
// the exit question is up, and the message boxes as framed and painted: long texts, their place
// on the screen and their titles.

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "frame/Cues.h"
#include "frame/Guard.h"
#include "frame/testing/BoxPixels.h"
#include "frame/testing/UiTest.h"

using portena::TForm1;
using portena::TForm2;
using portena::testing::HandleNextModal;
using portena::testing::InkColumns;
using portena::testing::LookAtBox;
using portena::testing::ScreenPixels;
using portena::testing::TBoxPixels;
using portena::testing::TCueMode;
using portena::testing::TUiFixture;

namespace {

// Whether a window manager has announced itself on the screen's root window.
bool WindowManagerRuns() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return xprop.waitForFinished() && xprop.readAllStandardOutput().contains("window id");
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// WM_DELETE_WINDOW, as the window manager sends it for the close box and its Close command.
void SendCloseRequest(QWidget* window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11 != nullptr);
    xcb_connection_t* connection = x11->connection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = Atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

// A box as the window manager has framed it: its frame's place, and how much of its title bar
// is ink (the title, the icon and the buttons).
struct TFramedBox {
    QRect Frame;
    int TitleInk = 0;
};

TFramedBox LookAtFrame(QWidget* box) {
    TFramedBox seen;
    if (!QTest::qWaitForWindowExposed(box)) {
        return seen;
    }
    static_cast<void>(
        QTest::qWaitFor([&] { return !box->windowHandle()->frameMargins().isNull(); })); // framed
    QTest::qWait(100); // and the frame drawn
    seen.Frame = box->windowHandle()->frameGeometry();
    const QRect titleBar(seen.Frame.left(), seen.Frame.top(), seen.Frame.width(),
                         box->geometry().top() - seen.Frame.top());
    const QImage pixels = ScreenPixels(titleBar);
    seen.TitleInk = InkColumns(pixels, pixels.rect().adjusted(3, 3, -3, -3));
    return seen;
}

// The pixels of a box with a long text, seen once it is drawn.
void LookOnceDrawn(QWidget* box, TBoxPixels& seen) {
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QTRY_VERIFY((seen = LookAtBox(box)).ButtonsAsPainted);
}

// The window's _NET_WM_STATE as the window manager keeps it, from xprop.
QString NetWmState(const QWidget* window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                          QStringLiteral("_NET_WM_STATE")});
    return xprop.waitForFinished() ? QString::fromLatin1(xprop.readAllStandardOutput())
                                   : QStringLiteral("(xprop failed)");
}

// A property of the window as the X server holds it, from xprop.
QString XProperty(const QWidget* window, const char* name) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                          QString::fromLatin1(name)});
    return xprop.waitForFinished() ? QString::fromLatin1(xprop.readAllStandardOutput())
                                   : QStringLiteral("(xprop failed)");
}

} // namespace

class TestWindowManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void trackingWindowOuterSize();
    void menuItemRestoresMinimisedTrackingWindow();
    void oneTaskbarEntry();
    void focusBackInTheNumberAfterTheWarning();
    void closeRequestWhileTheQuestionIsUp_data();
    void closeRequestWhileTheQuestionIsUp();
    void trackingWarningForALongNumber();
    void startupErrorForALongOrigin();
    void boxesCentredByTheirFrame_data();
    void boxesCentredByTheirFrame();
    void narrowBoxShowsItsWholeTitle();
    void boxOffersNoMinimiseOrMaximise();

private:
    QProcess windowManager_;
};

void TestWindowManager::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY2(windowManager_.waitForStarted(), "openbox is missing (script/bootstrap installs it)");
    QTRY_VERIFY_WITH_TIMEOUT(WindowManagerRuns(), 10000);
}

void TestWindowManager::cleanupTestCase() {
    windowManager_.terminate();
    windowManager_.waitForFinished();
}

void TestWindowManager::trackingWindowOuterSize() {
    TUiFixture fixture(this);
    TForm2 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The frame that the window manager adds is part of the designed size.
    QTRY_VERIFY(form.frameGeometry() != form.geometry());
    QTRY_COMPARE(form.frameGeometry(), QRect(307, 206, 241, 129));
    const QRect clear = form.Button3->geometry();
    QVERIFY(form.rect().contains(clear));
}

void TestWindowManager::menuItemRestoresMinimisedTrackingWindow() {
    TUiFixture fixture(this);
    TForm1 main;
    TForm2 tracking;
    portena::Form2 = &tracking;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.N3->trigger();
    QVERIFY(QTest::qWaitForWindowActive(&tracking));

    tracking.showMinimized();
    QTRY_VERIFY(tracking.isMinimized());
    main.activateWindow();
    QTRY_VERIFY(main.isActiveWindow());

    main.N3->trigger();
    QTRY_VERIFY(!tracking.isMinimized());
    QTRY_VERIFY(tracking.isActiveWindow());
    QVERIFY(tracking.isVisible());
    portena::Form2 = nullptr;
}

// The tracking window stays out of the taskbar each time it is shown, also after it was hidden,
// when the window manager forgets its state; the main window has the program's entry.
void TestWindowManager::oneTaskbarEntry() {
    TUiFixture fixture(this);
    TForm1 main;
    TForm2 tracking;
    portena::Form2 = &tracking;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QString skip = QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR");
    for (int shown = 1; shown <= 2; ++shown) {
        main.N3->trigger();
        QVERIFY(QTest::qWaitForWindowActive(&tracking));
        QTRY_VERIFY2(NetWmState(&tracking).contains(skip), qPrintable(NetWmState(&tracking)));
        QVERIFY2(!NetWmState(&main).contains(skip), qPrintable(NetWmState(&main)));
        tracking.Button3->click(); // 閉じる hides it
        QTRY_VERIFY(!tracking.isVisible());
    }
    main.N3->trigger();
    tracking.showMinimized();
    QTRY_VERIFY(tracking.isMinimized());
    main.N3->trigger();
    QTRY_VERIFY(tracking.isActiveWindow());
    QVERIFY2(NetWmState(&tracking).contains(skip), qPrintable(NetWmState(&tracking)));
    portena::Form2 = nullptr;
}

// The window manager gives the focus back to the main window when the box closes, as the
// tracking window is out of the taskbar; the focus goes into the number all the same, so that
// digits typed next land there.
void TestWindowManager::focusBackInTheNumberAfterTheWarning() {
    TUiFixture fixture(this, TCueMode::Real);
    TForm1 main;
    TForm2 tracking;
    portena::Form2 = &tracking;
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // Typed as the user types it: ﾂｰﾙ → 簡単小包追跡, Tab to 追跡 and Enter with no number.
    const auto type = [](const QString& command) {
        return QProcess::execute(QStringLiteral("xdotool"), command.split(u' ')) == 0;
    };
    QVERIFY(type(QStringLiteral("key alt+t")));
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QVERIFY(type(QStringLiteral("key Return")));
    QTRY_VERIFY(tracking.isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), tracking.Edit1);
    QVERIFY(type(QStringLiteral("key Tab")));
    QTRY_COMPARE(QApplication::focusWidget(), tracking.Button1);
    bool boxUp = false;
    HandleNextModal(this, [&](QWidget* box) {
        boxUp = QTest::qWaitForWindowActive(box);
        // OK, typed into the box itself
        QTRY_VERIFY(type(QStringLiteral("windowfocus %1 key Return").arg(box->winId())));
    });
    QVERIFY(type(QStringLiteral("key Return")));
    QTRY_VERIFY(boxUp);
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    QTRY_VERIFY(tracking.isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), tracking.Edit1);
    QTest::qWait(300); // whatever the window manager does once the box has gone
    QVERIFY(tracking.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), tracking.Edit1);
    portena::Form2 = nullptr;
}

void TestWindowManager::closeRequestWhileTheQuestionIsUp_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("then No") << false;
    QTest::newRow("then Yes") << true;
}

// Ignored like any other input to the windows behind the question; its answer decides.
void TestWindowManager::closeRequestWhileTheQuestionIsUp() {
    QFETCH(bool, yes);
    TUiFixture fixture(this, portena::testing::TCueMode::Real);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    bool stayedUp = false;
    portena::testing::HandleNextModal(this, [&](QWidget* box) {
        QVERIFY(QTest::qWaitForWindowExposed(box));
        SendCloseRequest(&form);
        SendCloseRequest(&form);
        QTest::qWait(300);
        stayedUp = box->isVisible() && form.isVisible();
        for (QAbstractButton* button : qobject_cast<QMessageBox*>(box)->buttons()) {
            if (button->text() ==
                (yes ? QStringLiteral("はい(&Y)") : QStringLiteral("いいえ(&N)"))) {
                button->click();
            }
        }
    });
    form.Button2->click();
    QVERIFY(stayedUp);
    QCOMPARE(form.isVisible(), !yes);
    QTest::qWait(100);
    QCOMPARE(QApplication::activeModalWidget(), nullptr); // asked once, not again
}

// 200 digits pasted and 追跡 pressed: the warning wraps the number where it is painted.
void TestWindowManager::trackingWarningForALongNumber() {
    TUiFixture fixture(this, TCueMode::Real);
    TForm2 form;
    portena::Form2 = &form;
    form.show();
    form.activateWindow(); // as the menu item does: out of the taskbar, it is not focused on map
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QGuiApplication::clipboard()->setText(QString(200, QLatin1Char('8')));
    form.Edit1->setFocus();
    form.Edit1->paste();
    TBoxPixels seen;
    QString shown;
    HandleNextModal(this, [&](QWidget* box) {
        LookOnceDrawn(box, seen);
        shown = portena::testing::MessageBoxText(box);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    form.Button1->click();
    portena::Form2 = nullptr;
    QVERIFY(shown.startsWith(QString(200, QLatin1Char('8'))));
    QVERIFY(seen.ButtonsAsPainted);
    QVERIFY2(seen.TextLines >= 3, qPrintable(QString::number(seen.TextLines)));
    QVERIFY(!seen.InkAtTextRightEdge);
    QVERIFY(!seen.InkAtTextBottomEdge);
}

// A portena.ini of 300 digits: the start-up error box quotes them, wrapped where it is painted.
void TestWindowManager::startupErrorForALongOrigin() {
    TUiFixture fixture(this, TCueMode::Real);
    QFile file(fixture.WorkPath(QStringLiteral("portena.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(300, '8'));
    file.close();
    TBoxPixels seen;
    QString caption;
    HandleNextModal(this, [&](QWidget* box) {
        LookOnceDrawn(box, seen);
        caption = box->windowTitle();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    TForm1 form; // the box comes while the window is being built
    QCOMPARE(caption, QStringLiteral("ポルテナ"));
    QVERIFY(seen.ButtonsAsPainted);
    QVERIFY2(seen.TextLines >= 3, qPrintable(QString::number(seen.TextLines)));
    QVERIFY(!seen.InkAtTextRightEdge);
    QVERIFY(!seen.InkAtTextBottomEdge);
}

void TestWindowManager::boxesCentredByTheirFrame_data() {
    QTest::addColumn<bool>("overMainWindow");
    QTest::newRow("a warning over the main window") << true;
    QTest::newRow("an error box before any window") << false;
}

void TestWindowManager::boxesCentredByTheirFrame() {
    QFETCH(bool, overMainWindow);
    TUiFixture fixture(this, TCueMode::Real);
    std::unique_ptr<TForm1> main;
    if (overMainWindow) {
        main = std::make_unique<TForm1>();
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        QTRY_VERIFY(!main->windowHandle()->frameMargins().isNull());
    }
    QRect frame;
    QRect inside;
    QPoint centre;
    HandleNextModal(this, [&](QWidget* box) {
        centre = box->screen()->availableGeometry().center();
        // Framed by the window manager, and placed by that frame.
        static_cast<void>(QTest::qWaitFor([&] {
            const QRect framed = box->windowHandle()->frameGeometry();
            return framed != box->geometry() && (framed.center() - centre).manhattanLength() <= 1;
        }));
        frame = box->windowHandle()->frameGeometry();
        inside = box->geometry();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    if (overMainWindow) {
        portena::ShowCuedMessage(portena::TCueKind::cueWarning,
                                 QStringLiteral("「発送元」を選択して下さい。"));
    } else {
        portena::ShowErrorBox(QStringLiteral("I/O ｴﾗｰ (5)"));
    }
    QVERIFY(frame.height() > inside.height()); // a title bar above the inside
    QVERIFY2((frame.center() - centre).manhattanLength() <= 1,
             qPrintable(QStringLiteral("frame %1,%2 %3x%4, inside at %5,%6")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(inside.x())
                            .arg(inside.y())));
}

// A box narrower than its title bar needs has the title shortened by the window manager
// ("ポ…ナ"): the title bar of a narrow error box shows as much of it as that of a wide one.
void TestWindowManager::narrowBoxShowsItsWholeTitle() {
    TUiFixture fixture(this, TCueMode::Real);
    TFramedBox narrow;
    TFramedBox wide;
    HandleNextModal(this, [&](QWidget* box) {
        narrow = LookAtFrame(box);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    portena::ShowErrorBox(QStringLiteral("I/O ｴﾗｰ (5)"));
    HandleNextModal(this, [&](QWidget* box) {
        wide = LookAtFrame(box);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    portena::ShowErrorBox(QStringLiteral("ﾌｧｲﾙへのｱｸｾｽが拒否されました。もう一度お試し下さい"));
    QVERIFY(wide.Frame.width() > narrow.Frame.width() + 100);
    QVERIFY2(std::abs(narrow.TitleInk - wide.TitleInk) <= 2,
             qPrintable(QStringLiteral("%1 %2").arg(narrow.TitleInk).arg(wide.TitleInk)));
}

// The box asks for a title and a close box alone. openbox offers its minimise button all the
// same; minimised through it, the box comes back with the window it blocks.
void TestWindowManager::boxOffersNoMinimiseOrMaximise() {
    TUiFixture fixture(this, TCueMode::Real);
    TForm1 main;
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QString hints;
    QString allowed;
    bool minimised = false;
    bool back = false;
    HandleNextModal(this, [&](QWidget* box) {
        QVERIFY(QTest::qWaitForWindowActive(box));
        hints = XProperty(box, "_MOTIF_WM_HINTS");
        QTRY_VERIFY((allowed = XProperty(box, "_NET_WM_ALLOWED_ACTIONS")).contains("CLOSE"));
        connect(box->windowHandle(), &QWindow::windowStateChanged, box,
                [&](Qt::WindowState state) { minimised |= state == Qt::WindowMinimized; });
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowminimize"), QString::number(box->winId())});
        QTRY_VERIFY(minimised);
        QTRY_VERIFY(XProperty(box, "WM_STATE").contains("Normal"));
        QTRY_VERIFY(box->isActiveWindow());
        back = box->isVisible() && !box->isMinimized();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    portena::ShowCuedMessage(portena::TCueKind::cueWarning,
                             QStringLiteral("「発送元」を選択して下さい。"));
    // Functions: resize, move and close (2 | 4 | 32), without minimise (8) or maximise (16);
    // decorations: border, resize handles, title and menu (2 | 4 | 8 | 16), without minimise
    // (32) or maximise (64).
    QVERIFY2(hints.contains("0x3, 0x26, 0x1e,"), qPrintable(hints));
    QVERIFY2(!allowed.contains("MAXIMIZE"), qPrintable(allowed)); // a box of fixed size
    QVERIFY(back);
}

PORTENA_UITEST_MAIN(TestWindowManager)
#include "tst_wm.moc"
