// The windows under a real window manager: the tracking window's frame and its return from the
// taskbar, and close requests that reach the main window while the exit question is up.

#include <QProcess>
#include <QPushButton>
#include <QtTest>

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

} // namespace

class TestWindowManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void trackingWindowOuterSize();
    void menuItemRestoresMinimisedTrackingWindow();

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

PORTENA_UITEST_MAIN(TestWindowManager)
#include "tst_wm.moc"
