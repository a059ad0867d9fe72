// The keyboard layer on a small form: default and cancel buttons, the focused button, an open
// drop-down, the arrow keys among boxes and buttons, and the boxes' key-down handlers.

#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <stdexcept>

#include "frame/ProgramStyle.h"
#include "frame/testing/UiTest.h"
#include "frame/tests/TestForm.h"

using namespace portena;
using portena::testing::TTestForm;
using portena::testing::TUiFixture;

namespace {

// A key as the window system delivers it: to the focused control, through the application.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
    // The focus is looked up at the moment of the call and is not checked for null, so a test has
    // to activate its window and focus a control first.
    QWidget* focus = QApplication::focusWidget();
    // The event carries a key code and no text.
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    // sendEvent returns only after the key has been handled, so callers can compare the log
    // straight away. It sends just the key press, with no ShortcutOverride ahead of it.
    QApplication::sendEvent(focus, &event);
}

// Looks the focus up afresh, so when the press has moved the focus the release goes to the new
// control. After Right on box1, for example, the release arrives at box4.
void Release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QKeyEvent event(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(focus, &event);
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own fixture and then its own form, so no log, focus
// or selection carries over and the form is destroyed while the fixture still exists. Before
// pressing keys a test shows and activates a window and waits until it is active, because the
// application has no focus widget until then.
class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    // One row is one keystroke, press and release, made on the control named in the first column.
    // The log is compared whole and in order, so a row also states what must not happen: an empty
    // list means no button click, no handler call and no key seen by a control.
    void keys_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        // Key and modifiers travel as int, and the rows cast each enum, because QtTest requires a
        // value to have exactly the type of its column.
        QTest::addColumn<int>("modifiers");
        // "down" is a box's key-down handler, "saw" the control receiving the key itself, "click"
        // a button pressed and "toggled" a box switched.
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("focusAfter");
        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        const int alt = Qt::AltModifier;
        // Enter and Escape, taken by the form
        QTest::newRow("Enter on a box")
            << "box1" << int(Qt::Key_Return) << none << QStringList{"click:okButton"} << "box1";
        // The keypad key has its own code and carries KeypadModifier. That modifier must not count
        // as Shift, Ctrl or Alt do below, or the key would stop pressing the default button.
        QTest::newRow("keypad Enter") << "box1" << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                      << QStringList{"click:okButton"} << "box1";
        QTest::newRow("Enter in a closed list")
            << "list" << int(Qt::Key_Return) << none << QStringList{"click:okButton"} << "list";
        // Here the focused button wins over the default one, so okButton is not clicked.
        QTest::newRow("Enter on the focused quit button")
            << "quitButton" << int(Qt::Key_Return) << none << QStringList{"click:quitButton"}
            << "quitButton";
        // Focus alone does not give a button the Enter key: plainButton has it, yet okButton is
        // the one clicked.
        QTest::newRow("Enter on another button") << "plainButton" << int(Qt::Key_Return) << none
                                                 << QStringList{"click:okButton"} << "plainButton";
        QTest::newRow("Escape on a box")
            << "box1" << int(Qt::Key_Escape) << none << QStringList{"click:quitButton"} << "box1";
        QTest::newRow("Escape in a list")
            << "list" << int(Qt::Key_Escape) << none << QStringList{"click:quitButton"} << "list";
        // with Shift, Ctrl or Alt they are ordinary keys
        QTest::newRow("Shift+Enter") << "box1" << int(Qt::Key_Return) << shift
                                     << QStringList{"down:box1", "saw:box1:Return"} << "box1";
        QTest::newRow("Ctrl+Enter") << "box1" << int(Qt::Key_Return) << ctrl
                                    << QStringList{"down:box1", "saw:box1:Return"} << "box1";
        QTest::newRow("Alt+Escape") << "box1" << int(Qt::Key_Escape) << alt
                                    << QStringList{"down:box1", "saw:box1:Esc"} << "box1";
        // No "down" entry here: the handlers in the log belong to boxes, so a button only sees the
        // key.
        QTest::newRow("Shift+Enter on a button")
            << "plainButton" << int(Qt::Key_Return) << shift
            << QStringList{"saw:plainButton:Return"} << "plainButton";
        // arrows among the boxes and buttons of one parent
        QTest::newRow("Right skips hidden and disabled")
            << "box1" << int(Qt::Key_Right) << none << QStringList{} << "box4";
        QTest::newRow("Down") << "box1" << int(Qt::Key_Down) << none << QStringList{} << "box4";
        QTest::newRow("Right reaches the list")
            << "box4" << int(Qt::Key_Right) << none << QStringList{} << "list";
        // The arrows go round in a ring of box1, box4 and the list, so a step back from box1 lands
        // on the list.
        QTest::newRow("Left wraps round to the list")
            << "box1" << int(Qt::Key_Left) << none << QStringList{} << "list";
        // Arrows can bring the focus into a list but not out of it, since there they change the
        // selection. closedListArrows checks which item they pick.
        QTest::newRow("Right in a list picks")
            << "list" << int(Qt::Key_Right) << none << QStringList{} << "list";
        QTest::newRow("Up") << "box4" << int(Qt::Key_Up) << none << QStringList{} << "box1";
        // Shift turns Enter into an ordinary key but makes no difference to an arrow.
        QTest::newRow("Shift+Right")
            << "box1" << int(Qt::Key_Right) << shift << QStringList{} << "box4";
        QTest::newRow("buttons, Right")
            << "okButton" << int(Qt::Key_Right) << none << QStringList{} << "quitButton";
        // The buttons form a ring of their own with the list "choice", separate from the boxes,
        // because they have another parent.
        QTest::newRow("buttons, Left wraps round to the list")
            << "okButton" << int(Qt::Key_Left) << none << QStringList{} << "choice";
        QTest::newRow("buttons, Right reaches the list")
            << "plainButton" << int(Qt::Key_Right) << none << QStringList{} << "choice";
        // with Alt an arrow moves nothing; a box's handler still runs
        QTest::newRow("Alt+Right on a box")
            << "box1" << int(Qt::Key_Right) << alt << QStringList{"down:box1"} << "box1";
        // Neither a handler nor the button itself logs the key, and the focus stays where it is.
        QTest::newRow("Alt+Up on a button")
            << "okButton" << int(Qt::Key_Up) << alt << QStringList{} << "okButton";
        // Tab is Qt's and never reaches a handler
        QTest::newRow("Tab") << "box1" << int(Qt::Key_Tab) << none << QStringList{"saw:box1:Tab"}
                             << "box4";
        // Qt reports Shift+Tab as Key_Backtab with Shift still set. The control sees the key
        // first, then Qt moves the focus.
        QTest::newRow("Backtab") << "box4" << int(Qt::Key_Backtab) << shift
                                 << QStringList{"saw:box4:Backtab"} << "box1";
        // Qt moves the focus on Tab only without Ctrl or Alt, so with Ctrl the key is like any
        // other and the handler runs.
        QTest::newRow("Ctrl+Tab is the box's")
            << "box1" << int(Qt::Key_Tab) << ctrl << QStringList{"down:box1", "saw:box1:Tab"}
            << "box1";
        // every other key runs the handler before the box sees it
        QTest::newRow("Shift alone") << "box1" << int(Qt::Key_Shift) << shift
                                     << QStringList{"down:box1", "saw:box1:Shift"} << "box1";
        QTest::newRow("Ctrl alone") << "box4" << int(Qt::Key_Control) << ctrl
                                    << QStringList{"down:box4", "saw:box4:Control"} << "box4";
        QTest::newRow("Alt alone") << "box1" << int(Qt::Key_Alt) << alt
                                   << QStringList{"down:box1", "saw:box1:Alt"} << "box1";
        QTest::newRow("letter") << "box1" << int(Qt::Key_A) << none
                                << QStringList{"down:box1", "saw:box1:A"} << "box1";
        QTest::newRow("digit") << "box1" << int(Qt::Key_5) << none
                               << QStringList{"down:box1", "saw:box1:5"} << "box1";
        QTest::newRow("function key") << "box1" << int(Qt::Key_F5) << none
                                      << QStringList{"down:box1", "saw:box1:F5"} << "box1";
        // With no menu bar to go to, F10 is an ordinary key. The f10 tests below add a menu bar.
        QTest::newRow("F10 without a menu bar")
            << "box1" << int(Qt::Key_F10) << none << QStringList{"down:box1", "saw:box1:F10"}
            << "box1";
        // The last entry comes from the Release in keys(); the press alone logs only the first
        // two.
        QTest::newRow("space switches on release")
            << "box1" << int(Qt::Key_Space) << none
            << QStringList{"down:box1", "saw:box1:Space", "toggled:box1"} << "box1";
        QTest::newRow("letter on a button") << "plainButton" << int(Qt::Key_A) << none
                                            << QStringList{"saw:plainButton:A"} << "plainButton";
    }
    // Plays one row of keys_data on a fresh form. The names in the rows are object names, used
    // both to find the starting control and to check where the focus ends.
    void keys() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, log);
        QFETCH(QString, focusAfter);
        TUiFixture fixture(this);
        TTestForm form;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* start = form.findChild<QWidget*>(focus);
        start->setFocus();
        // Makes sure the control really took the focus; otherwise the key would go elsewhere and
        // the log would describe another control.
        QCOMPARE(QApplication::focusWidget(), start);
        const auto mods = Qt::KeyboardModifiers::fromInt(modifiers);
        Press(key, mods);
        Release(key, mods);
        QCOMPARE(form.Log.Entries, log);
        QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    }

    // Auto-repeat presses count as full presses for the handler, while the box switches once, on
    // the release. Three presses give three pairs of entries and the single release adds
    // "toggled", seven entries in all.
    void heldSpaceRunsTheHandlerOnEveryRepeat() {
        TUiFixture fixture(this);
        TTestForm form;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.Box1->setFocus();
        Press(Qt::Key_Space);
        Press(Qt::Key_Space, Qt::NoModifier, true);
        Press(Qt::Key_Space, Qt::NoModifier, true);
        Release(Qt::Key_Space);
        const QStringList down{"down:box1", "saw:box1:Space"};
        QCOMPARE(form.Log.Entries, down + down + down + QStringList{"toggled:box1"});
    }

    // Start and after are indexes into a list whose last item is 2; -1 means nothing is selected.
    void closedListArrows_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("opened");
        const int none = Qt::NoModifier;
        const int alt = Qt::AltModifier;
        QTest::newRow("Down") << 0 << int(Qt::Key_Down) << none << 1 << false;
        QTest::newRow("Up") << 2 << int(Qt::Key_Up) << none << 1 << false;
        QTest::newRow("Right as Down") << 0 << int(Qt::Key_Right) << none << 1 << false;
        QTest::newRow("Left as Up") << 2 << int(Qt::Key_Left) << none << 1 << false;
        // A step forward from -1 gives 0, so the first item is picked and not skipped.
        QTest::newRow("Right with nothing picked")
            << -1 << int(Qt::Key_Right) << none << 0 << false;
        // The selection stops at both ends, unlike the focus, which wraps round among the boxes.
        QTest::newRow("Left on the first item") << 0 << int(Qt::Key_Left) << none << 0 << false;
        QTest::newRow("Right on the last item") << 2 << int(Qt::Key_Right) << none << 2 << false;
        QTest::newRow("Shift+Right")
            << 0 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << 1 << false;
        // With Alt, Up and Down open the list and leave the selection alone, so index 1 stays 1.
        QTest::newRow("Alt+Down opens") << 1 << int(Qt::Key_Down) << alt << 1 << true;
        QTest::newRow("Alt+Up opens") << 1 << int(Qt::Key_Up) << alt << 1 << true;
        QTest::newRow("Alt+Right neither moves nor opens")
            << 1 << int(Qt::Key_Right) << alt << 1 << false;
    }
    void closedListArrows() {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, after);
        QFETCH(bool, opened);
        TUiFixture fixture(this);
        TTestForm form;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.List->setCurrentIndex(start);
        form.List->setFocus();
        Press(key, Qt::KeyboardModifiers::fromInt(modifiers));
        QCOMPARE(form.List->currentIndex(), after);
        QCOMPARE(QApplication::activePopupWidget() != nullptr, opened);
        if (opened) {
            // Closes the drop-down again so that it is not left open when the form is destroyed.
            form.List->hidePopup();
        }
        // An open drop-down may hold the focus itself, so the list's own focus is checked only in
        // the rows that do not open it.
        QCOMPARE(form.List->hasFocus() || opened, true);
        QCOMPARE(form.Log.Entries, QStringList{});
    }

    void openDropDownTakesEnterAndEscape_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    // The counterpart of the closed-list rows in keys_data: while the drop-down is open, Enter and
    // Escape only close it, and neither okButton nor quitButton may be clicked.
    void openDropDownTakesEnterAndEscape() {
        QFETCH(int, key);
        TUiFixture fixture(this);
        TTestForm form;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.List->setFocus();
        form.List->showPopup();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        // The cast chooses the widget overload of keyClick, since a bare nullptr would fit the
        // window overload as well.
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key(key)); // to the drop-down
        QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        QCOMPARE(form.Log.Entries, QStringList{});
    }

    void altArrowsCloseAnOpenList_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Alt+Up") << int(Qt::Key_Up);
        QTest::newRow("Alt+Down") << int(Qt::Key_Down);
    }
    // The same keys that open a closed list close an open one. Item 1 is selected beforehand so
    // that a step in either direction would show up as 0 or 2.
    void altArrowsCloseAnOpenList() {
        QFETCH(int, key);
        TUiFixture fixture(this);
        TTestForm form;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.List->setCurrentIndex(1);
        form.List->setFocus();
        form.List->showPopup();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key(key), Qt::AltModifier);
        QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        QCOMPARE(form.List->currentIndex(), 1);
        QCOMPARE(form.Log.Entries, QStringList{});
    }

    // On Wayland the compositor sends keys to the window that the drop-down belongs to. The
    // drop-down closes on Enter or Escape as Qt asks who takes the key, and the key press itself
    // then comes to the form's window, where the list has the focus again.
    void dropDownClosingOnTheKeyKeepsIt_data() {
        QTest::addColumn<int>("before"); // the list's selection as it opens
        QTest::addColumn<bool>("moved"); // Down in the drop-down before the key
        QTest::addColumn<int>("key");
        // The index expected once the drop-down has closed; the keystroke that closed it must not
        // change it any further.
        QTest::addColumn<int>("picked");
        // The click expected from a second press of the same key, which shows that only the
        // closing keystroke is withheld from the form.
        QTest::addColumn<QString>("nextPress");
        const int enter = Qt::Key_Return;
        // clang-format off
        QTest::newRow("Enter on no item keeps no selection") << -1 << false << enter << -1 << "click:okButton";
        QTest::newRow("keypad Enter on no item") << -1 << false << int(Qt::Key_Enter) << -1 << "click:okButton";
        QTest::newRow("Enter keeps the selection") << 2 << false << enter << 2 << "click:okButton";
        // Down moves the mark in the drop-down from 0 to 1 and Enter makes 1 the selection.
        QTest::newRow("Down, Enter picks") << 0 << true << enter << 1 << "click:okButton";
        QTest::newRow("Down from no item, Enter picks the first") << -1 << true << enter << 0 << "click:okButton";
        QTest::newRow("Escape") << -1 << false << int(Qt::Key_Escape) << -1 << "click:quitButton";
        // Down marks item 1, but Escape drops the mark and the selection stays at 0.
        QTest::newRow("Down, Escape keeps the selection") << 0 << true << int(Qt::Key_Escape) << 0 << "click:quitButton";
        // clang-format on
    }
    void dropDownClosingOnTheKeyKeepsIt() {
        QFETCH(int, before);
        QFETCH(bool, moved);
        QFETCH(int, key);
        QFETCH(int, picked);
        QFETCH(QString, nextPress);
        TUiFixture fixture(this);
        TTestForm form;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.List->setCurrentIndex(before);
        form.List->setFocus();
        form.List->showPopup();
        QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        // The popup is only a container; the widget with the focus inside it is the one that
        // handles keys.
        QWidget* dropDown = QApplication::activePopupWidget()->focusWidget();
        QVERIFY(dropDown != nullptr);

        // Sends a single event to a chosen widget, with a timestamp set by hand. The override and
        // the press of one keystroke share 1000, and the next keystroke has 1200.
        const auto send = [](QWidget* to, QEvent::Type type, int code, quint64 timestamp) {
            QKeyEvent event(type, code, Qt::NoModifier);
            event.setTimestamp(timestamp);
            QApplication::sendEvent(to, &event);
        };
        if (moved) {
            send(dropDown, QEvent::KeyPress, Qt::Key_Down, 900);
        }
        // Qt sends ShortcutOverride ahead of a key press to ask whether the focused widget wants
        // the key. The drop-down must close within this call, as the next check does not wait.
        send(dropDown, QEvent::ShortcutOverride, key, 1000);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        // The second half of the same keystroke reaches the list when it is already closed.
        // Treated as a fresh key it would click okButton or quitButton, so the log has to stay
        // empty.
        send(form.List, QEvent::KeyPress, key, 1000);
        QCOMPARE(form.Log.Entries, QStringList{});
        QCOMPARE(form.List->currentIndex(), picked);

        // The next press of the same key, with the list closed, is the form's again.
        send(form.List, QEvent::KeyPress, key, 1200);
        QCOMPARE(form.Log.Entries, QStringList{nextPress});
    }

    void f10TakesTheKeyboardToTheMenuBar_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("log");
        // A box's handler still runs before F10 leaves for the menu bar, but the box itself does
        // not see the key, so there is no "saw" entry.
        QTest::newRow("from a box") << "box1" << QStringList{"down:box1"};
        QTest::newRow("from a list") << "list" << QStringList{};
        QTest::newRow("from a button") << "plainButton" << QStringList{};
    }
    void f10TakesTheKeyboardToTheMenuBar() {
        QFETCH(QString, focus);
        QFETCH(QStringList, log);
        TUiFixture fixture(this);
        TTestForm form;
        auto* menuBar = new QMenuBar(&form);
        menuBar->setGeometry(0, 250, 400, 24);
        QMenu* first = menuBar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
        first->addAction(QStringLiteral("発送元登録"));
        menuBar->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"))->addAction(QStringLiteral("readme.txtを読む"));
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* start = form.findChild<QWidget*>(focus);
        start->setFocus();

        Press(Qt::Key_F10);
        // By now the menu bar has the focus, so the release goes there. It must not undo what the
        // press did.
        Release(Qt::Key_F10);
        QCOMPARE(QApplication::focusWidget(), menuBar);
        QCOMPARE(menuBar->activeAction(), first->menuAction());
        QCOMPARE(QApplication::activePopupWidget(), nullptr); // marked, not opened
        // The menu bar's keys are its own: Right marks the next menu, Escape gives the keyboard
        // back without pressing the cancel button.
        Press(Qt::Key_Right);
        QVERIFY(menuBar->activeAction() != first->menuAction());
        Press(Qt::Key_Escape);
        // The focus returns to the control that had it before F10, whichever row is running.
        QCOMPARE(QApplication::focusWidget(), start);
        // Still only what F10 itself logged: Right and Escape ran no handler and clicked no
        // button.
        QCOMPARE(form.Log.Entries, log);
    }

    // Marked as a Windows menu bar marks it: highlighted, though not open.
    void f10HighlightsTheFirstMenu() {
        // Draws the menu bar with TProgramStyle and looks at the pixels, since an active action
        // alone does not prove that the mark is visible.
        TUiFixture fixture(this);
        TTestForm form;
        TProgramStyle style;
        auto* menuBar = new QMenuBar(&form);
        menuBar->setStyle(&style);
        menuBar->setGeometry(0, 250, 400, 24);
        QMenu* first = menuBar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
        first->addAction(QStringLiteral("発送元登録"));
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.Box1->setFocus();
        // The rectangle of the first menu's title, so only that part of the bar is drawn and
        // counted.
        const QRect item = menuBar->actionGeometry(first->menuAction());
        const QColor highlight = menuBar->palette().color(QPalette::Active, QPalette::Highlight);
        // Renders the title anew on each call and counts the pixels that have exactly the
        // highlight colour.
        const auto highlighted = [&] {
            const QImage pixels = menuBar->grab(item).toImage();
            int count = 0;
            for (int y = 0; y < pixels.height(); ++y) {
                for (int x = 0; x < pixels.width(); ++x) {
                    count += pixels.pixelColor(x, y) == highlight ? 1 : 0;
                }
            }
            return count;
        };
        // The colour must be absent beforehand, or the later count would prove nothing.
        QCOMPARE(highlighted(), 0);
        Press(Qt::Key_F10);
        Release(Qt::Key_F10);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        // The text and any edges take up some of the area, so more than half is enough. A title of
        // 60 by 24 would need over 720 highlighted pixels.
        QVERIFY2(highlighted() > item.width() * item.height() / 2,
                 qPrintable(QString::number(highlighted())));
        Press(Qt::Key_Escape);
        QCOMPARE(highlighted(), 0);
    }

    // Shift+F10 stays with the control even though a menu bar exists: the focus does not move, the
    // handler runs and the box sees the key.
    void f10WithShiftIsTheControls() {
        TUiFixture fixture(this);
        TTestForm form;
        auto* menuBar = new QMenuBar(&form);
        menuBar->setGeometry(0, 250, 400, 24);
        menuBar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"))->addAction(QStringLiteral("発送元登録"));
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.Box1->setFocus();
        Press(Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form.Box1);
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(form.Log.Entries, (QStringList{"down:box1", "saw:box1:F10"}));
    }

    // An exception from a key-down handler must neither escape through Qt's event delivery nor
    // swallow the key.
    void failingHandlerIsReportedAndTheKeyGoesOn() {
        TUiFixture fixture(this);
        TTestForm form;
        form.Keyboard->SetKeyDownHandler(
            form.Box4, [] { throw std::runtime_error("ﾌｧｲﾙへのｱｸｾｽが拒否されました"); });
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.Box4->setFocus();
        Press(Qt::Key_Space);
        Release(Qt::Key_Space);
        // One report for the whole keystroke, as the release does not run the handler. The report
        // ends in a full stop that the thrown text does not have.
        QCOMPARE(fixture.Cues.Events,
                 QStringList{QStringLiteral("error:ﾌｧｲﾙへのｱｸｾｽが拒否されました.")});
        // Space switches a box only if the box gets both press and release, so the key did go on
        // after the exception.
        QVERIFY(form.Box4->isChecked());
    }

    // Two forms exist at once, each with its own keyboard layer. Enter in one must act on that
    // form's buttons and leave the other's log empty.
    void otherWindowsAreLeftAlone() {
        TUiFixture fixture(this);
        TTestForm form;
        TTestForm other;
        // Taken from one form only; the other must still have okButton as its default.
        form.Keyboard->SetDefaultButton(nullptr);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.Box1->setFocus();
        Press(Qt::Key_Return);
        QCOMPARE(form.Log.Entries, QStringList{});
        QCOMPARE(other.Log.Entries, QStringList{"click:okButton"});
    }
};

// The test class is defined in a .cpp, so its moc output has to be included after it. That holds
// the meta-object through which QtTest finds the slots, and the program would not link without it.
PORTENA_UITEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
