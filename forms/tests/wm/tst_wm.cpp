// The windows under a real window manager: the tracking window's frame and its return from the
// taskbar, and close requests that reach the main window while the exit question is up.

#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstring>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "frame/testing/UiTest.h"

using portena::TForm1;
using portena::TForm2;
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

} // namespace

class TestWindowManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void trackingWindowOuterSize();
    void menuItemRestoresMinimisedTrackingWindow();
    void closeRequestWhileTheQuestionIsUp_data();
    void closeRequestWhileTheQuestionIsUp();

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

PORTENA_UITEST_MAIN(TestWindowManager)
#include "tst_wm.moc"
