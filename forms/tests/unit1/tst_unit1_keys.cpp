// The calculator window on a real X server: the focus at start, Tab and the arrow keys, Enter and
// Escape, the check boxes' key-down rules as keys go down and up, the menus' access keys and the
// hints under a resting mouse.

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

#include "forms/Unit1.h"
#include "frame/Hints.h"
#include "frame/ProgramStyle.h"
#include "frame/testing/UiTest.h"

using portena::TForm1;
using portena::testing::TUiFixture;

namespace {

// The full text of the cue that a calculation leaves when none of the three lists has a choice.
// Cues are compared verbatim, so the half-width brackets, the line break and the "warning:" prefix
// all have to match.
const QString NothingPicked =
    QStringLiteral("warning:｢発送元｣｢お届先｣｢重さ｣\nが選択されていません");

// Gives one character per box, CheckBox1 first, so "00100" means that just CheckBox3 is checked.
// Comparing all five at once also catches a rule that changed a box other than the focused one.
QString BoxStates(TForm1& form) {
    QString states;
    for (QCheckBox* box :
         {form.CheckBox1, form.CheckBox2, form.CheckBox3, form.CheckBox4, form.CheckBox5}) {
        states += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    }
    return states;
}

QString FocusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName() : QStringLiteral("<none>");
}

// Sets the boxes from a "01001" pattern, CheckBox1 first, through the rules.
void SetBoxes(TForm1& form, const QString& states) {
    QCheckBox* const boxes[] = {form.CheckBox1, form.CheckBox2, form.CheckBox3, form.CheckBox4,
                                form.CheckBox5};
    // The boxes are set in order while their rules run, so checking a later box may clear an
    // earlier one. A pattern therefore has to be a state the rules allow, and it needs at least
    // five characters.
    for (int n = 0; n < 5; ++n) {
        boxes[n]->setChecked(states.at(n) == QLatin1Char('1'));
    }
}

// Sends a single press or release, where QTest::keyClick sends both, so a test can look at the
// boxes while the key is still down. The focus is looked up on every call: after a Tab press has
// moved it, the release goes to the newly focused widget.
void SendKey(QEvent::Type type, Qt::Key key, bool autoRepeat = false) {
    QWidget* focus = QApplication::focusWidget();
    // On failure QVERIFY marks the test as failed but returns from this helper only; the calling
    // test runs on.
    QVERIFY(focus != nullptr);
    // Letters carry lower-case text, worked out from their distance to Key_A: Key_C is 2 further
    // on and gives "c". Shift, F5 and Tab carry no text.
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ")
                         : key >= Qt::Key_A && key <= Qt::Key_Z
                             ? QString(QChar(static_cast<char16_t>(u'a' + (key - Qt::Key_A))))
                             : QString();
    QKeyEvent event(type, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(focus, &event);
}

} // namespace

// QtTest runs the private slots in the order of their declaration, after initTestCase. A slot
// ending in _data fills the table for the test of the same name, which then runs once per row and
// reads the columns by name with QFETCH. The tests build their own fixture and form, so boxes,
// focus and recorded cues don't carry over from one row to the next.
class TestUnit1Keys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void focusAtStart();
    void tabOrder_data();
    void tabOrder();
    void arrowKeys_data();
    void arrowKeys();
    void arrowsReachTheShownGoodsValueList();
    void altArrowMovesNoFocus_data();
    void altArrowMovesNoFocus();
    void altAloneGivesTheMenuBarTheKeyboard_data();
    void altAloneGivesTheMenuBarTheKeyboard();
    void enterAndEscape_data();
    void enterAndEscape();
    void openDropDownTakesEnterAndEscape();
    void dropDownRows_data();
    void dropDownRows();
    void keyDownRules_data();
    void keyDownRules();
    void heldSpaceRepeatsTheRule();
    void accessKeysOpenMenus_data();
    void accessKeysOpenMenus();
    void hints_data();
    void hints();

private:
    // Shows the form and makes it the active window, as the window manager would.
    static void Activate(TForm1& form);
};

void TestUnit1Keys::initTestCase() {
    // A failure here makes QtTest skip the tests that follow. They depend on real window
    // activation, and one sends its keys through the X server with xdotool, which an offscreen
    // platform can't serve.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    portena::InstallProgramStyle(*qApp);
}

// Has to come before any use of the focus: QApplication::focusWidget() is null while no window of
// the program is active. The wait runs the event loop until the X server has reported the
// activation. If it times out, the test is marked as failed, but the caller still continues.
void TestUnit1Keys::Activate(TForm1& form) {
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

void TestUnit1Keys::focusAtStart() {
    // Declared before the form, so it is destroyed after it and is still there while the form
    // closes. The other tests keep the same order.
    TUiFixture fixture(this);
    TForm1 form;
    Activate(form);
    QCOMPARE(FocusName(), QStringLiteral("ComboBox1"));
}

void TestUnit1Keys::tabOrder_data() {
    QTest::addColumn<bool>("cash");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("order");

    // The names are the focus after each key press, with ComboBox1 as the starting point and not
    // listed first. Eleven presses lead through the ten other controls and back to ComboBox1,
    // which closes the circle. CheckBox4 and CheckBox5 come before CheckBox1.
    const QStringList forwards{"ComboBox2", "ComboBox3", "CheckBox4", "CheckBox5",
                               "CheckBox1", "CheckBox2", "CheckBox3", "Button1",
                               "Button2",   "Button3",   "ComboBox1"};
    QStringList withGoods = forwards;
    // Index 4 is the place right after CheckBox5, which stands at index 3, so the goods list
    // follows the box that shows it.
    withGoods.insert(4, QStringLiteral("ComboBox6"));
    QStringList back{"Button3",   "Button2",   "Button1",   "CheckBox3", "CheckBox2", "CheckBox1",
                     "CheckBox5", "CheckBox4", "ComboBox3", "ComboBox2", "ComboBox1"};

    QTest::newRow("Tab, goods list hidden") << false << false << forwards;
    QTest::newRow("Tab, goods list shown") << true << false << withGoods;
    QTest::newRow("Shift+Tab") << false << true << back;
}

void TestUnit1Keys::tabOrder() {
    QFETCH(bool, cash);
    QFETCH(bool, backwards);
    QFETCH(QStringList, order);

    TUiFixture fixture(this);
    TForm1 form;
    Activate(form);
    if (cash) {
        form.CheckBox5->setChecked(true);
    }
    // Sets the starting point explicitly, so the expected order holds whatever checking the box
    // did to the focus.
    form.ComboBox1->setFocus();
    QStringList visited;
    for (qsizetype i = 0; i < order.size(); ++i) {
        // The key goes to whichever widget has the focus now, so each round continues from where
        // the previous one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        visited << FocusName();
    }
    QCOMPARE(visited, order);
    // Passing over the boxes with Tab must not switch them; with cash on delivery, CheckBox5 stays
    // the only one checked.
    QCOMPARE(BoxStates(form), cash ? QStringLiteral("00001") : QStringLiteral("00000"));
}

void TestUnit1Keys::arrowKeys_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");

    // The rows show that arrows stay within the group of boxes and wrap round in it, CheckBox3
    // leading to CheckBox4, whereas from the buttons they can also leave for the lists.
    QTest::newRow("right in the group") << "CheckBox4" << int(Qt::Key_Right) << "CheckBox5";
    QTest::newRow("down past the hidden list") << "CheckBox5" << int(Qt::Key_Down) << "CheckBox1";
    QTest::newRow("left in the group") << "CheckBox1" << int(Qt::Key_Left) << "CheckBox5";
    QTest::newRow("round the group") << "CheckBox3" << int(Qt::Key_Right) << "CheckBox4";
    QTest::newRow("down the buttons") << "Button1" << int(Qt::Key_Down) << "Button2";
    QTest::newRow("up the buttons") << "Button2" << int(Qt::Key_Up) << "Button1";
    QTest::newRow("left from calculate to the weight list")
        << "Button1" << int(Qt::Key_Left) << "ComboBox3";
    QTest::newRow("right from clear round to the origin list")
        << "Button3" << int(Qt::Key_Right) << "ComboBox1";
    // A closed list keeps the arrow for itself, so the focus stays and the choice changes instead.
    QTest::newRow("down in a closed list picks") << "ComboBox3" << int(Qt::Key_Down) << "ComboBox3";
}

void TestUnit1Keys::arrowKeys() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);

    TUiFixture fixture(this);
    TForm1 form;
    Activate(form);
    // CheckBox3 serves as a tell-tale: a key-down rule on CheckBox1 or CheckBox2 would clear it,
    // turning "00100" into "00000" in the check below.
    form.CheckBox3->setChecked(true);
    form.findChild<QWidget*>(from)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    QCOMPARE(FocusName(), to);
    // Applies to rows that start in a list; for a box or button the cast gives null. The list
    // starts without a choice at -1, and one Down moves it to the first item, index 0.
    if (auto* list = qobject_cast<QComboBox*>(form.findChild<QWidget*>(from))) {
        QCOMPARE(list->currentIndex(), 0);
    }
    // The window takes the arrows: no key-down rule runs, and no box switches.
    QCOMPARE(BoxStates(form), QStringLiteral("00100"));
    QVERIFY(fixture.Cues.Events.isEmpty());
}

// Counterpart to the "hidden list" row of arrowKeys: with CheckBox5 checked, the goods list is
// visible and becomes a stop between CheckBox5 and CheckBox1, from either side.
void TestUnit1Keys::arrowsReachTheShownGoodsValueList() {
    TUiFixture fixture(this);
    TForm1 form;
    Activate(form);
    form.CheckBox5->setChecked(true);
    form.CheckBox5->setFocus();
    QTest::keyClick(form.CheckBox5, Qt::Key_Right);
    QCOMPARE(FocusName(), QStringLiteral("ComboBox6"));
    form.CheckBox1->setFocus();
    QTest::keyClick(form.CheckBox1, Qt::Key_Up);
    QCOMPARE(FocusName(), QStringLiteral("ComboBox6"));
    // The arrow that brings the focus into the list must not also pick an item there.
    QCOMPARE(form.ComboBox6->currentIndex(), -1);
}

void TestUnit1Keys::altArrowMovesNoFocus_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("boxes"); // after the box's key-down rule

    QTest::newRow("Alt+Right on 速達") << "CheckBox1" << int(Qt::Key_Right) << "10000";
    QTest::newRow("Alt+Down on 配達日指定") << "CheckBox3" << int(Qt::Key_Down) << "00100";
    QTest::newRow("Alt+Left on 計算") << "Button1" << int(Qt::Key_Left) << "00100";
    QTest::newRow("Alt+Up on クリア") << "Button3" << int(Qt::Key_Up) << "00100";
}

void TestUnit1Keys::altArrowMovesNoFocus() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, boxes);

    TUiFixture fixture(this);
    TForm1 form;
    Activate(form);
    form.CheckBox3->setChecked(true);
    // Makes this row start at "10000" instead of "00100", so the key has to leave the box itself
    // checked.
    if (from == QStringLiteral("CheckBox1")) {
        form.CheckBox1->setChecked(true); // its rule clears 配達日指定
    }
    form.findChild<QWidget*>(from)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), Qt::AltModifier);
    QCOMPARE(FocusName(), from);
    QCOMPARE(BoxStates(form), boxes);
    QVERIFY(fixture.Cues.Events.isEmpty());
}

void TestUnit1Keys::altAloneGivesTheMenuBarTheKeyboard_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("give"); // the key that gives the menu bar the keyboard
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("menu"); // the menu open afterwards, if any

    QTest::newRow("Enter opens ﾌｧｲﾙ") << "CheckBox2"
                                      << "alt"
                                      << "Return"
                                      << "File1";
    QTest::newRow("Escape leaves the menu bar") << "ComboBox3"
                                                << "alt"
                                                << "Escape"
                                                << "";
    QTest::newRow("Enter from a button") << "Button3"
                                         << "alt"
                                         << "Return"
                                         << "File1";
    QTest::newRow("F10, then Enter") << "ComboBox1"
                                     << "F10"
                                     << "Return"
                                     << "File1";
    QTest::newRow("F10 from a box, then Escape") << "CheckBox4"
                                                 << "F10"
                                                 << "Escape"
                                                 << "";
    // The third column may hold several keys separated by spaces; they are typed one after the
    // other.
    QTest::newRow("F10, Right, Enter opens ショートカット") << "Button1"
                                                            << "F10"
                                                            << "Right Return"
                                                            << "S1";
}

// Typed through the X server, as the menu bar watches the Alt key's own press and release.
void TestUnit1Keys::altAloneGivesTheMenuBarTheKeyboard() {
    QFETCH(QString, from);
    QFETCH(QString, give);
    QFETCH(QString, key);
    QFETCH(QString, menu);

    TUiFixture fixture(this);
    // Answers the exit question with no, so if an Escape did reach the window, it would stay open
    // and the cue check at the end would report it.
    fixture.Cues.ExitAnswer = false;
    TForm1 form;
    Activate(form);
    form.findChild<QWidget*>(from)->setFocus();
    QCOMPARE(FocusName(), from);
    // Splits the keys into separate xdotool arguments, so "Right Return" becomes key, Right,
    // Return. The result is true only for exit code 0; a tool that can't be started gives a
    // negative code and fails the test.
    const auto type = [](const QString& keys) {
        return QProcess::execute(QStringLiteral("xdotool"),
                                 QStringList{QStringLiteral("key")} + keys.split(u' ')) == 0;
    };
    QVERIFY(type(give));
    // The keys arrive as X events some time after xdotool has ended, hence the retrying check. The
    // next key may be typed only once the menu bar has the focus, or it would go to the control
    // that had it before.
    QTRY_COMPARE(FocusName(), QStringLiteral("MainMenu1"));
    QVERIFY(type(key));
    if (menu.isEmpty()) {
        QTRY_COMPARE(FocusName(), from);
        // Leaves time for a menu that opens late, since a check made at once would pass before it
        // appeared.
        QTest::qWait(100);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    } else {
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        QCOMPARE(QApplication::activePopupWidget()->objectName(), menu);
        QApplication::activePopupWidget()->close();
    }
    QVERIFY(form.isVisible());
    // Enter must have been taken by the menu bar. Had it also reached the window, a calculation
    // would have left a warning among the cues, and Escape would have left the exit question.
    QCOMPARE(form.Label3->text(), QString()); // nothing calculated
    QVERIFY2(fixture.Cues.Events.isEmpty(), qPrintable(fixture.Cues.Events.join(u'|')));
}

void TestUnit1Keys::enterAndEscape_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("cues");
    QTest::addColumn<QString>("focusAfter");

    // No list has a choice in these rows, so a calculation ends in a sound and the warning. These
    // two cues, in this order, prove that Enter started it.
    const QStringList calculated{QStringLiteral("sound:SystemQuestion"), NothingPicked};
    const QStringList asked{QStringLiteral("sound:SystemDefault"), QStringLiteral("exit?")};
    const int none = Qt::NoModifier;
    const int enter = Qt::Key_Return;
    const int escape = Qt::Key_Escape;

    // clang-format off
    QTest::newRow("Enter in a closed list") << "ComboBox3" << enter << none << calculated << "ComboBox3";
    QTest::newRow("keypad Enter in a box") << "CheckBox2" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << calculated << "CheckBox2";
    QTest::newRow("Enter on calculate") << "Button1" << enter << none << calculated << "Button1";
    QTest::newRow("Enter on exit") << "Button2" << enter << none << asked << "Button2";
    // Clearing leaves no cue; it shows in the focus, which moves from the button to ComboBox2.
    QTest::newRow("Enter on clear") << "Button3" << enter << none << QStringList() << "ComboBox2";
    QTest::newRow("Escape in a list") << "ComboBox1" << escape << none << asked << "ComboBox1";
    QTest::newRow("Escape in a box") << "CheckBox4" << escape << none << asked << "CheckBox4";
    // With a modifier held, Enter and Escape must do nothing: no cue, and the focus stays where it
    // was.
    QTest::newRow("Shift+Enter") << "ComboBox3" << enter << int(Qt::ShiftModifier) << QStringList() << "ComboBox3";
    QTest::newRow("Ctrl+Enter") << "CheckBox1" << enter << int(Qt::ControlModifier) << QStringList() << "CheckBox1";
    QTest::newRow("Alt+Escape") << "Button1" << escape << int(Qt::AltModifier) << QStringList() << "Button1";
    // clang-format on
}

void TestUnit1Keys::enterAndEscape() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, cues);
    QFETCH(QString, focusAfter);

    TUiFixture fixture(this);
    // With the answer no, the rows that ask about leaving keep the form open, as the visibility
    // check at the end expects.
    fixture.Cues.ExitAnswer = false;
    TForm1 form;
    Activate(form);
    form.findChild<QWidget*>(focus)->setFocus();
    QCOMPARE(FocusName(), focus);

    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key),
                    Qt::KeyboardModifiers(modifiers));

    QCOMPARE(fixture.Cues.Events, cues);
    QCOMPARE(FocusName(), focusAfter);
    QVERIFY(form.isVisible());
}

void TestUnit1Keys::openDropDownTakesEnterAndEscape() {
    TUiFixture fixture(this);
    TForm1 form;
    Activate(form);
    // Both keys run on the same form, so the second round also shows that the first left the list
    // closed, without a choice and still usable.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        form.ComboBox3->setFocus();
        form.ComboBox3->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        QWidget* popup = QApplication::activePopupWidget();
        // The open drop-down is a window of its own, so the key is sent to its focused child, or
        // to the popup itself if it has none.
        QTest::keyClick(popup->focusWidget() != nullptr ? popup->focusWidget() : popup, key);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        // The popup must use up the key: Enter passed on would calculate and Escape would ask
        // about leaving, and either would be recorded here.
        QVERIFY(fixture.Cues.Events.isEmpty());
        QCOMPARE(FocusName(), QStringLiteral("ComboBox3"));
        QCOMPARE(form.ComboBox3->currentIndex(), -1); // no item was moved to: none is picked
    }
    // Closed again, the list hands Enter to the window.
    QTest::keyClick(form.ComboBox3, Qt::Key_Return);
    // The sound and the warning of a calculation with nothing picked.
    QCOMPARE(fixture.Cues.Events.size(), 2);
}

void TestUnit1Keys::dropDownRows_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("rows");

    QTest::newRow("origin") << "ComboBox1" << 21;
    QTest::newRow("destination") << "ComboBox2" << 21;
    QTest::newRow("weight scrolls") << "ComboBox3" << 11;
    QTest::newRow("goods value") << "ComboBox6" << 11;
}

void TestUnit1Keys::dropDownRows() {
    QFETCH(QString, list);
    QFETCH(int, rows);

    TUiFixture fixture(this);
    TForm1 form;
    Activate(form);
    // Shows the goods list, which is hidden otherwise and is needed for its own row; the other
    // lists are measured in the same state.
    form.CheckBox5->setChecked(true);
    auto* combo = form.findChild<QComboBox*>(list);
    combo->showPopup();
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QAbstractItemView* view = combo->view();
    // Counts the rows that fit completely, taking the first row's height for all of them. The
    // integer division drops a partly visible row: at 16 pixels a row, a height of 180 gives 11.
    QCOMPARE(view->viewport()->height() / view->sizeHintForRow(0), rows);
    combo->hidePopup();
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
}

// Keys: "+X" presses X, "-X" releases it, with X a letter, "Space", "Shift", "F5", "Tab" or
// "Backtab" (Shift+Tab). After each step the boxes are compared with the next pattern.
void TestUnit1Keys::keyDownRules_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("states");

    // clang-format off
    QTest::newRow("letter on express") << "CheckBox1" << "00100" << QStringList{"+A", "-A"} << QStringList{"00000", "00000"};
    QTest::newRow("Shift on express") << "CheckBox1" << "00100" << QStringList{"+Shift", "-Shift"} << QStringList{"00000", "00000"};
    QTest::newRow("F5 on chilled") << "CheckBox2" << "00100" << QStringList{"+F5", "-F5"} << QStringList{"00000", "00000"};
    // Separates the two effects of the space bar: the press runs the rule, "00100" to "00000", and
    // the release switches the box, giving "10000".
    QTest::newRow("space on express") << "CheckBox1" << "00100" << QStringList{"+Space", "-Space"} << QStringList{"00000", "10000"};
    QTest::newRow("letter on checked chilled") << "CheckBox2" << "11000" << QStringList{"+Z", "-Z"} << QStringList{"11000", "11000"};
    QTest::newRow("letter on date") << "CheckBox3" << "00100" << QStringList{"+A", "-A"} << QStringList{"00100", "00100"};
    QTest::newRow("space on date") << "CheckBox3" << "00100" << QStringList{"+Space", "-Space"} << QStringList{"00100", "00000"};
    // The press leaves the boxes alone here. CheckBox5 goes off when the release checks CheckBox4,
    // so "00001" becomes "00010" in one step.
    QTest::newRow("space on collect over cash") << "CheckBox4" << "00001" << QStringList{"+Space", "-Space"} << QStringList{"00001", "00010"};
    // Tab moves on without running the rule, so CheckBox3 stays checked. In the next row Shift
    // goes down first, while CheckBox1 still has the focus, and that press clears CheckBox3.
    QTest::newRow("Tab out of express") << "CheckBox1" << "00100" << QStringList{"+Tab", "-Tab"} << QStringList{"00100", "00100"};
    QTest::newRow("Shift+Tab out of express") << "CheckBox1" << "00100" << QStringList{"+Backtab"} << QStringList{"00000"};
    QTest::newRow("Shift+Tab out of date") << "CheckBox3" << "00100" << QStringList{"+Backtab"} << QStringList{"00100"};
    // clang-format on
}

void TestUnit1Keys::keyDownRules() {
    QFETCH(QString, focus);
    QFETCH(QString, start);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, states);

    TUiFixture fixture(this);
    TForm1 form;
    Activate(form);
    SetBoxes(form, start);
    // Makes sure the rules accepted the starting pattern, so that later differences come from the
    // keys.
    QCOMPARE(BoxStates(form), start);
    form.findChild<QWidget*>(focus)->setFocus();

    const std::pair<const char*, Qt::Key> named[] = {{"Space", Qt::Key_Space},
                                                     {"Shift", Qt::Key_Shift},
                                                     {"F5", Qt::Key_F5},
                                                     {"Tab", Qt::Key_Tab}};
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const bool press = keys[i].startsWith(QLatin1Char('+'));
        const QString name = keys[i].mid(1);
        // Read again at each step, as Tab moves the focus in the middle of a row.
        QWidget* target = QApplication::focusWidget();
        if (name == QLatin1String("Backtab")) {
            // Press and release happen in a single step, so "+Backtab" has one expected pattern
            // and no matching "-Backtab". SendKey would not do, because it sends no modifiers.
            QTest::keyClick(target, Qt::Key_Tab, Qt::ShiftModifier); // Shift goes down first
        } else {
            // Qt's codes for the letter keys equal the capital letters' character codes, so "A"
            // converts directly. Longer names start at 0 and are looked up in the table; one
            // missing there would be sent as key 0.
            Qt::Key key = name.size() == 1 ? static_cast<Qt::Key>(name.at(0).unicode()) : Qt::Key{};
            for (const auto& [text, code] : named) {
                if (name == QLatin1String(text)) {
                    key = code;
                }
            }
            SendKey(press ? QEvent::KeyPress : QEvent::KeyRelease, key);
        }
        // Every entry in keys needs its own entry in states, or this index runs past the end.
        QCOMPARE(BoxStates(form), states[i]);
    }
    QVERIFY(fixture.Cues.Events.isEmpty());
}

void TestUnit1Keys::heldSpaceRepeatsTheRule() {
    TUiFixture fixture(this);
    TForm1 form;
    Activate(form);
    form.CheckBox3->setChecked(true);
    form.CheckBox1->setFocus();

    SendKey(QEvent::KeyPress, Qt::Key_Space);
    QCOMPARE(BoxStates(form), QStringLiteral("00000"));
    form.CheckBox3->setChecked(true); // checked again while the key is held
    // Sent as an automatic repeat. The rule has to run again and clear CheckBox3 a second time,
    // while CheckBox1 itself is still unchecked.
    SendKey(QEvent::KeyPress, Qt::Key_Space, true);
    QCOMPARE(BoxStates(form), QStringLiteral("00000"));
    SendKey(QEvent::KeyPress, Qt::Key_Space, true);
    SendKey(QEvent::KeyRelease, Qt::Key_Space);
    QCOMPARE(BoxStates(form), QStringLiteral("10000")); // switched once, on release
}

void TestUnit1Keys::accessKeysOpenMenus_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");

    QTest::newRow("Alt+F") << int(Qt::Key_F) << "File1";
    QTest::newRow("Alt+S") << int(Qt::Key_S) << "S1";
    QTest::newRow("Alt+H") << int(Qt::Key_H) << "Window1";
    QTest::newRow("Alt+T") << int(Qt::Key_T) << "K1";
}

void TestUnit1Keys::accessKeysOpenMenus() {
    QFETCH(int, key);
    QFETCH(QString, menu);

    TUiFixture fixture(this);
    TForm1 form;
    Activate(form);
    // Sent to the focused control, not to the menu bar, to show that the access keys work from
    // anywhere in the window that has the focus.
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QCOMPARE(QApplication::activePopupWidget()->objectName(), menu);
    QApplication::activePopupWidget()->close();
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    QVERIFY(fixture.Cues.Events.isEmpty());
}

void TestUnit1Keys::hints_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");

    // The label and its list share one hint, so resting on either must show the same text.
    const QString destination = QStringLiteral("「市内」とは同一市町村内、東京23区内又は\n"
                                               "同一の郵便局の配達区内で発着するものをいいます");
    QTest::newRow("destination label") << "Label5" << destination;
    QTest::newRow("destination list") << "ComboBox2" << destination;
    QTest::newRow("clear") << "Button3"
                           << "｢発送元｣を除く全ての項目を初期状態に戻します";
    // An empty text stands for a control over which no hint may appear.
    QTest::newRow("exit has none") << "Button2"
                                   << "";
    QTest::newRow("charge has none") << "Label3"
                                     << "";
    QTest::newRow("group has none") << "GroupBox1"
                                    << "";
}

void TestUnit1Keys::hints() {
    QFETCH(QString, control);
    QFETCH(QString, hint);

    TUiFixture fixture(this);
    TForm1 form;
    Activate(form);
    QWidget* target = form.findChild<QWidget*>(control);
    QVERIFY(target != nullptr);
    // Parks the pointer in a corner of the form first, so the move onto the control is a real
    // entry even if the pointer was already resting there from an earlier row.
    QTest::mouseMove(&form, QPoint(1, 1));
    QTest::qWait(100);
    // A point of the control that no child covers.
    const QPoint inside = target == form.GroupBox1 ? QPoint(223, 45) : target->rect().center();
    QTest::mouseMove(target, inside);
    if (hint.isEmpty()) {
        // The absence of a hint can only be shown by waiting, and the time has to be longer than
        // the delay before a hint appears.
        QTest::qWait(1500);
        QVERIFY(!QToolTip::isVisible());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
        QCOMPARE(QToolTip::text(), hint);
        QCOMPARE(target->toolTipDuration(), portena::HintHidePauseMs);
    }
    // The tooltip belongs to the whole program, not to the form, so one left open could make the
    // next row's visibility check pass or fail wrongly.
    QToolTip::hideText();
}

PORTENA_UITEST_MAIN(TestUnit1Keys)
#include "tst_unit1_keys.moc"
