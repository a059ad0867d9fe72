// The frame on a real X server: window titles as the desktop shows them, and keys typed through
// the X server into a form with the keyboard layer.

#include <QClipboard>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QToolTip>
#include <QtTest>

#include "frame/Cues.h"
#include "frame/Hints.h"
#include "frame/Startup.h"
#include "frame/testing/BoxPixels.h"
#include "frame/testing/UiTest.h"
#include "frame/tests/TestForm.h"

using namespace portena;
using portena::testing::HandleNextModal;
using portena::testing::LookAtBox;
using portena::testing::TBoxPixels;
using portena::testing::TCueMode;
using portena::testing::TTestForm;
using portena::testing::TUiFixture;

namespace {

// The window's title as the X server holds it for the desktop.
QString NetWmName(const QWidget* window) {
    // A separate program reads the property, so the answer is what the X server holds and not what
    // Qt believes it has set.
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                          QStringLiteral("_NET_WM_NAME")});
    // This text equals no expected title, so the caller's comparison fails and shows the reason.
    if (!xprop.waitForFinished()) {
        return QStringLiteral("(xprop failed)");
    }
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype quote = line.indexOf(QLatin1Char('"'));
    // Takes what stands between the first quote and the closing one at the end of the line. In a =
    // "bc" the size is 8 and the quote is at 4, so 2 characters from position 5 give bc. A line
    // without a quote comes back whole.
    return quote < 0 ? line : line.mid(quote + 1, line.size() - quote - 2);
}

// Counts the resizes of a window while it is watched.
class TResizeCounter : public QObject {
public:
    explicit TResizeCounter(QWidget* window) { window->installEventFilter(this); }
    int Resizes = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            ++Resizes;
        }
        // The base class returns false, so the window still handles its resize.
        return QObject::eventFilter(watched, event);
    }
};

// Sends one key or chord, since the text is passed as a single argument. The key goes to the
// window that has the input focus, so the caller must have activated its own first. False when
// xdotool cannot run or reports an error.
bool Type(const QString& keys) {
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}

} // namespace

// Checks titles, boxes, hints and keys on a live display. The tests with boxes use TCueMode::Real,
// as the recorder would show nothing. They arm HandleNextModal before the call that shows the box,
// because that call returns only once the box is closed; the action looks at the box and sees to
// its closing.
class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            // A skip in initTestCase skips all tests of the class.
            QSKIP("needs an X server (run under with_xvfb.sh with QT_QPA_PLATFORM=xcb)");
        }
        // The main function of the test does not call this, so it is done here, once and ahead of
        // the first window.
        PrepareApplication(*qApp);
    }

    void titles_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        // Qt on X11 appends the application's display name to a window's title; here the title is
        // expected to stand alone.
        QTest::newRow("box caption") << QStringLiteral("警告") << QStringLiteral("警告");
        QTest::newRow("program") << QStringLiteral("ポルテナ") << QStringLiteral("ポルテナ");
        // A window without a title is expected to carry the program's name.
        QTest::newRow("untitled") << QString() << QStringLiteral("ポルテナ");
    }
    void titles() {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QWidget window;
        window.setWindowTitle(title);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(NetWmName(&window), shown);
        // The display name must still be set, so that bare titles do not come from its having been
        // dropped.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("ポルテナ"));
    }

    void boxCaptionAsShown() {
        TUiFixture fixture(this, TCueMode::Real);
        QString shown;
        HandleNextModal(this, [&](QWidget* box) {
            // A QVERIFY in here leaves the action, not the test function. The Escape below is what
            // lets ShowCuedMessage return.
            QVERIFY(QTest::qWaitForWindowExposed(box));
            shown = NetWmName(box);
            QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
        });
        ShowCuedMessage(TCueKind::cueConfirmation, QStringLiteral("登録しました"));
        QCOMPARE(shown, QStringLiteral("確認"));
    }

    // On a screen wide enough for Qt's own limit to let the box grow past half of it.
    void longLineWrapsWithinHalfTheScreen_data() {
        QTest::addColumn<QString>("text");
        // The rows differ in where a line may break: between any two characters, at spaces, or
        // nowhere in the word.
        QTest::newRow("Japanese") << QString(300, QChar(0x90f5));
        QTest::newRow("words") << QStringLiteral("ﾌｧｲﾙ ").repeated(100);
        QTest::newRow("one long word") << QString(200, QLatin1Char('x'));
    }
    void longLineWrapsWithinHalfTheScreen() {
        QFETCH(QString, text);
        TUiFixture fixture(this, TCueMode::Real);
        QRect frame;
        QRect label;
        QString shown;
        int lines = 0;
        HandleNextModal(this, [&](QWidget* box) {
            // Measured while the box is up; the checks wait until the call below has returned.
            frame = box->frameGeometry();
            auto* textLabel = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            label = QRect(textLabel->mapTo(box, QPoint()), textLabel->size());
            // Whole line heights that fit in the label: 50 pixels at a spacing of 16 give 3.
            lines = textLabel->height() / textLabel->fontMetrics().lineSpacing();
            shown = qobject_cast<QMessageBox*>(box)->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        ShowCuedMessage(TCueKind::cueWarning, text);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The frame's width includes the window manager's borders. On an area 1920 wide the limit
        // is 960.
        QVERIFY2(frame.width() <= screen.width() / 2, qPrintable(QString::number(frame.width())));
        // Halving odd sizes may put the centre off by a pixel each way, which makes a length of 2.
        QVERIFY((frame.center() - screen.center()).manhattanLength() <= 2);
        // The lower bound rejects a wrap that squeezes the text into a narrow column.
        QVERIFY(label.width() > screen.width() / 4);
        QVERIFY(lines >= 2); // wrapped, not cut off
        // Wrapping must not show in the box's text, which is still the one passed in.
        QCOMPARE(shown, text);
    }

    // What reaches the screen: every line of the text inside its place, none cut off at its
    // right or bottom edge, and the buttons drawn below it.
    void longTextPaintedWithinTheBox_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minLines");
        QTest::newRow("200 digits") << QString(200, QLatin1Char('8')) << 2;
        QTest::newRow("one long word") << QString(200, QLatin1Char('x')) << 2;
        QTest::newRow("Japanese") << QString(300, QChar(0x90f5)) << 2;
        QTest::newRow("words") << QStringLiteral("ﾌｧｲﾙ ").repeated(100) << 2;
        // Two short lines, then a word that needs at least two more, make 4.
        QTest::newRow("a long word after line feeds")
            << QStringLiteral("一\n二\n") + QString(200, QLatin1Char('0')) << 4;
        // One short line shows that the count also finds ink where nothing wraps.
        QTest::newRow("short") << QStringLiteral("小包番号") << 1;
    }
    void longTextPaintedWithinTheBox() {
        QFETCH(QString, text);
        QFETCH(int, minLines);
        TUiFixture fixture(this, TCueMode::Real);
        TBoxPixels seen;
        // Stays -1 if the action ends before it has counted, and then the comparison with 0 fails.
        int laterResizes = -1;
        HandleNextModal(this, [&](QWidget* box) {
            QVERIFY(QTest::qWaitForWindowExposed(box));
            // An exposed window may not have all its pixels on the screen yet, so the look is
            // repeated until the buttons match. The last look is kept, so text and buttons are
            // judged on the same picture.
            QTRY_VERIFY((seen = LookAtBox(box)).ButtonsAsPainted);
            // Shown at its size, the box keeps it: no sizing back and forth.
            TResizeCounter counter(box);
            // qWait runs the event loop, so a resize still under way reaches the counter.
            QTest::qWait(200);
            laterResizes = counter.Resizes;
            QTest::keyClick(box, Qt::Key_Escape);
        });
        ShowCuedMessage(TCueKind::cueWarning, text);
        // A lower bound only, because a bare row inside a line of characters splits it into two
        // runs.
        QVERIFY2(seen.TextLines >= minLines, qPrintable(QString::number(seen.TextLines)));
        QVERIFY(!seen.InkAtTextRightEdge);
        QVERIFY(!seen.InkAtTextBottomEdge);
        QCOMPARE(laterResizes, 0);
    }

    void exitQuestionTyped_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("mayEnd");
        // Enter with nothing else pressed must answer No, so the focus has to start on that
        // button.
        QTest::newRow("Enter right away") << "Return" << false;
        QTest::newRow("Escape") << "Escape" << false;
        QTest::newRow("n") << "n" << false;
        QTest::newRow("y") << "y" << true;
        QTest::newRow("Alt+N") << "alt+n" << false;
        QTest::newRow("Alt+Y") << "alt+y" << true;
        // One Tab has to reach Yes, and Enter then presses the focused button instead of the
        // default one.
        QTest::newRow("Tab to Yes, Enter") << "Tab Return" << true;
    }
    void exitQuestionTyped() {
        QFETCH(QString, keys);
        QFETCH(bool, mayEnd);
        TUiFixture fixture(this, TCueMode::Real);
        HandleNextModal(this, [&](QWidget* box) {
            // xdotool types into the active window, so the box must be that before the keys are
            // sent.
            box->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(box));
            // The keys are split into separate arguments of one xdotool call: "Tab Return" is
            // typed as Tab, then Return. The action does not close the box itself, because the
            // typed keys have to end the question.
            QVERIFY(QProcess::execute(QStringLiteral("xdotool"),
                                      QStringList{QStringLiteral("key")} +
                                          keys.split(QLatin1Char(' '))) == 0);
        });
        QCOMPARE(AskExitQuestion(), mayEnd);
    }

    // Typed through the X server, Ctrl+C puts the box on the desktop's clipboard and leaves it up.
    void ctrlCTyped() {
        TUiFixture fixture(this, TCueMode::Real);
        bool stayedUp = false;
        QString copied;
        HandleNextModal(this, [&](QWidget* box) {
            box->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(box));
            QVERIFY(Type(QStringLiteral("ctrl+c")));
            // The key comes back through the X server some time later, hence the repeated look.
            // The clipboard was emptied beforehand, so text in it means that the copy has
            // happened.
            QTRY_VERIFY(!(copied = QGuiApplication::clipboard()->text()).isEmpty());
            // Read after the copy and before the Escape, which closes the box in any case.
            stayedUp = box->isVisible();
            QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
        });
        // Runs before the action above, which waits for the box that the next call shows.
        QGuiApplication::clipboard()->clear();
        ShowCuedMessage(TCueKind::cueWarning, QStringLiteral("「発送元」を選択して下さい。"));
        const QString rule = QStringLiteral("---------------------------\n");
        // The copy is caption, text and buttons, with a rule before, between and after them. Three
        // spaces follow the button's name.
        QCOMPARE(copied, rule + QStringLiteral("警告\n") + rule +
                             QStringLiteral("「発送元」を選択して下さい。\n") + rule +
                             QStringLiteral("OK   \n") + rule);
        QVERIFY(stayedUp);
    }

    void hintsShowOnlyWhereSet_data() {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("shown");
        QTest::newRow("two lines") << QStringLiteral("お届先を\n選んでください") << true;
        QTest::newRow("none") << QString() << false;
    }
    void hintsShowOnlyWhereSet() {
        QFETCH(QString, hint);
        QFETCH(bool, shown);
        // The tooltip belongs to the whole application, so one left by an earlier row would count
        // as shown here.
        QToolTip::hideText();
        QWidget control;
        control.resize(100, 30);
        SetHint(&control, hint);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        // Stands in for a pointer at rest over the control. sendEvent delivers it at once, so the
        // result can be read on the next line without waiting.
        QHelpEvent rest(QEvent::ToolTip, QPoint(10, 10), control.mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(&control, &rest);
        QCOMPARE(QToolTip::isVisible(), shown);
        if (shown) {
            // The line feed has to survive in the hint's text.
            QCOMPARE(QToolTip::text(), hint);
        }
        QToolTip::hideText();
    }

    void typedKeys_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("keys"); // as xdotool names them
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("focusAfter");
        // Enter and Escape press their buttons without a "down:" or "saw:" entry: neither the
        // handler nor the box gets the key.
        QTest::newRow("Enter") << "box1"
                               << "Return" << QStringList{"click:okButton"} << "box1";
        QTest::newRow("Escape") << "box1"
                                << "Escape" << QStringList{"click:quitButton"} << "box1";
        // A modifier alone counts as a key: the handler runs first, then the box sees it.
        QTest::newRow("Shift alone")
            << "box1"
            << "shift" << QStringList{"down:box1", "saw:box1:Shift"} << "box1";
        // The handler runs for Shift and not for the Tab that follows, which the box sees as
        // Backtab. Going back from box4 passes over the disabled and the hidden box.
        QTest::newRow("Shift+Tab leaves after the handler")
            << "box4"
            << "shift+Tab" << QStringList{"down:box4", "saw:box4:Shift", "saw:box4:Backtab"}
            << "box1";
        QTest::newRow("letter") << "box1"
                                << "a" << QStringList{"down:box1", "saw:box1:A"} << "box1";
        // The check box toggles when the space bar is released, so that entry comes last.
        QTest::newRow("space") << "box1"
                               << "space"
                               << QStringList{"down:box1", "saw:box1:Space", "toggled:box1"}
                               << "box1";
        // An arrow moves the focus without a trace in the log, past box2 and box3. Tab, in the
        // next row, goes the same way but is seen by the box.
        QTest::newRow("Right") << "box1"
                               << "Right" << QStringList{} << "box4";
        QTest::newRow("Tab") << "box1"
                             << "Tab" << QStringList{"saw:box1:Tab"} << "box4";
        // The focused quit button takes Enter although okButton is the default.
        QTest::newRow("Enter on the quit button")
            << "quitButton"
            << "Return" << QStringList{"click:quitButton"} << "quitButton";
    }
    void typedKeys() {
        QFETCH(QString, focus);
        QFETCH(QString, keys);
        QFETCH(QStringList, log);
        QFETCH(QString, focusAfter);
        TUiFixture fixture(this);
        TTestForm form;
        form.show();
        form.activateWindow();
        // Keys typed before the form is active would go to another window.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.findChild<QWidget*>(focus)->setFocus();
        QVERIFY(Type(keys));
        // F12 after the keys marks the end of what they did.
        QVERIFY(Type(QStringLiteral("F12")));
        // The X server delivers keys in order, so once F12 is logged the keys before it have been
        // dealt with.
        QTRY_VERIFY(!form.Log.Entries.isEmpty() && form.Log.Entries.last().endsWith(":F12"));
        QStringList got = form.Log.Entries;
        got.removeLast();
        // On a check box F12 also runs the handler. Escape on box1 logs click:quitButton,
        // down:box1, saw:box1:F12; dropping the last two leaves the click. The quit button has no
        // handler, so there only the F12 entry goes.
        if (!got.isEmpty() && got.last() == QStringLiteral("down:") + focusAfter) {
            got.removeLast();
        }
        QCOMPARE(got, log);
        QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    }
};

PORTENA_UITEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
