// Fixed-size windows under the frame that Qt draws itself on Wayland: maximising them, as the
// frame's maximise button does, must not end the program.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include "frame/Minimise.h"
#include "frame/QtFrameMaximise.h"

namespace portena {

class TestQtFrame : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        InstallQtFrameMaximiseGuard(*qApp);
    }

    // Without the guard the compositor drops the connection at the maximise, and Qt ends the
    // process with "Protocol error" before the checks below run.
    void FixedWindowMaximisedGrowsAroundItsControls() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* client = new QLabel(QStringLiteral("発送元"));
        client->setFixedSize(343, 174);
        layout->addWidget(client);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.windowHandle()->frameMargins().isNull()); // Qt draws the frame

        window.windowHandle()->setWindowStates(Qt::WindowMaximized);
        QTRY_VERIFY(window.isMaximized());
        QTRY_VERIFY(window.width() > 343);
        QTest::qWait(300); // the compositor's answer to the maximised size
        QCOMPARE(client->size(), QSize(343, 174));
        QVERIFY(window.isVisible());
        window.windowHandle()->setWindowStates(Qt::WindowNoState);
        QTRY_VERIFY(!window.isMaximized());
    }

    // Minimised through Qt's frame, which the compositor never undoes, a window is shown anew:
    // it is mapped again, and drawn.
    void MinimisedWindowShownAnew() {
        QWidget window;
        window.resize(241, 129);
        ShowInFront(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int maps = 0;
        connect(window.windowHandle(), &QWindow::visibleChanged, this,
                [&](bool visible) { maps += visible ? 1 : 0; });
        ShowInFront(&window); // already in front: not shown anew
        QTest::qWait(100);
        QCOMPARE(maps, 0);
        window.windowHandle()->setWindowState(Qt::WindowMinimized); // as the frame's button
        QTest::qWait(300);
        ShowInFront(&window);
        QTRY_COMPARE(maps, 1);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(300);
        QVERIFY(window.isVisible());
    }

    void MessageBoxMaximised() {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("警告"), QStringLiteral("テスト"),
                        QMessageBox::Ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.windowHandle()->setWindowStates(Qt::WindowMaximized);
        QTRY_VERIFY(box.isMaximized());
        QTest::qWait(300);
        QVERIFY(box.isVisible());
    }
};

} // namespace portena

QTEST_MAIN(portena::TestQtFrame)
#include "tst_qtframe.moc"
