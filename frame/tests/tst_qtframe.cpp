// Fixed-size windows under the frame that Qt draws itself on Wayland: maximising them, as the
// frame's maximise button does, must not end the program.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include "frame/CueBox.h"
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

    void MessageBoxKeepsItsState_data() {
        QTest::addColumn<int>("asked");
        QTest::newRow("maximised") << int(Qt::WindowMaximized);
        QTest::newRow("minimised") << int(Qt::WindowMinimized);
    }

    // Qt's frame offers maximise and minimise on the program's message boxes too. Maximised, a
    // box would fill the screen; minimised, the compositor would hide it for good while the
    // windows behind it wait for its answer. It stays as it was, on the screen, and its call
    // carries on until the box is answered.
    void MessageBoxKeepsItsState() {
        QFETCH(int, asked);
        QSize shown;
        QSize after;
        bool normal = false;
        bool visible = false;
        bool answered = false;
        int maps = 0;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(QTest::qWaitForWindowExposed(box));
            QTest::qWait(200); // configured by the compositor
            shown = box->size();
            connect(box->windowHandle(), &QWindow::visibleChanged, this,
                    [&](bool nowVisible) { maps += nowVisible ? 1 : 0; });
            // As the frame's buttons do.
            box->windowHandle()->setWindowStates(static_cast<Qt::WindowStates>(asked));
            QTest::qWait(500); // the compositor's answers
            after = box->size();
            normal = box->windowHandle()->windowStates() == Qt::WindowNoState;
            visible = box->isVisible() && box->windowHandle()->isExposed();
            answered = true;
            QTest::keyClick(box, Qt::Key_Escape);
        });
        ShowMessageBox(TBoxLook::Warning, QStringLiteral("「発送元」を選択して下さい。"));
        QVERIFY2(answered, "the box closed before it was answered");
        QCOMPARE(after, shown);
        QVERIFY(normal);
        QVERIFY(visible);
        if (asked == Qt::WindowMinimized) {
            QCOMPARE(maps, 1); // shown anew, which the compositor cannot leave minimised
        }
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
