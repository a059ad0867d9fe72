// The tracking window: layout, the track, clear and close commands and the keys; and the main
// window's commands for launchers, the readme, the web pages and the tracking window.

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QtTest>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "frame/Guard.h"
#include "frame/testing/UiTest.h"
#include "frame/testing/UrlCatcher.h"

using namespace portena;
using portena::testing::TUiFixture;
using portena::testing::TUrlCatcher;

namespace {

// The number is appended exactly as normalised, hyphens included: 1234-5678-901 ends the address
// as tr_num=1234-5678-901.
const QString RequestPrefix =
    QStringLiteral("http://trackings.post.japanpost.jp/cgi-bin/parcel-detail?tr_num=");
// Begins with a line break because the warning puts the normalised number on the line above; for
// an empty number that first line is blank.
const QString BadNumber = QStringLiteral("\n数値入力桁数が不正です。\nもう一度確認して下さい。");

// The tracking window shown and active, as after the menu item.
struct TShownForm2 {
    // Form2 is set before the window is shown, so code that goes through the global finds this
    // window from the start. Activation is only requested here and arrives later, so the tests
    // wait for it before they look at the focus.
    TShownForm2() {
        Form2 = &Form;
        Form.show();
        Form.activateWindow();
    }
    // Runs before the member Form is destroyed, also when a failed check returns early from a
    // test, so Form2 is not left pointing at a dead window.
    ~TShownForm2() { Form2 = nullptr; }
    // Form2 holds the address of this object's own Form; the destructor of a copy would clear it
    // while the first window is still in use.
    TShownForm2(const TShownForm2&) = delete;
    TShownForm2& operator=(const TShownForm2&) = delete;
    TForm2 Form;
};

using THandler = void (TForm1::*)();

// Looks only at children placed directly on the form, so that a control's geometry is in the
// form's own coordinates. The result is null when no child has the name.
QWidget* Control(TForm2& form, const QString& name) {
    return form.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

} // namespace

// Qt Test runs a slot once for each row of its _data partner. Each test makes its own fixture
// before any window, so the fixture outlives them. Outcomes are read from two lists: addresses
// opened, in TUrlCatcher::Opened, and sounds and message boxes, in fixture.Cues.Events, written as
// "kind:text" in the order they came.
class TestUnit2 : public QObject {
    Q_OBJECT
private slots:
    void windowAsDesigned();
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void track_data();
    void track();
    void keys_data();
    void keys();
    void clearEmptiesAndFocuses();
    void closingOnlyHides();
    void menuShowsTheOneWindow();
    void launchers_data();
    void launchers();
    void launcherFailureShowsTheErrorBox();
    void deleteLaunchers_data();
    void deleteLaunchers();
    void webPages_data();
    void webPages();
    void readme_data();
    void readme();
};

void TestUnit2::windowAsDesigned() {
    TUiFixture fixture(this);
    TForm2 form;
    QVERIFY(!form.isVisible());
    QVERIFY(form.isWindow());
    // With this off, Qt leaves the window out when it decides whether the last window has closed
    // and the program should end.
    QVERIFY(!form.testAttribute(Qt::WA_QuitOnClose));
    // Closing must keep the object, since the same window is shown again later with its text; here
    // it also lives on the stack, where Qt must not delete it.
    QVERIFY(!form.testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(form.windowTitle(), QStringLiteral("簡単小包追跡"));
    QCOMPARE(form.font().family(), QStringLiteral("IPAPGothic"));
    QCOMPARE(form.font().pixelSize(), 12);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The frame counts as part of this size, so the place is compared only once the window is
    // exposed. The controls reach 217 across and 89 down, inside 241 by 129.
    QCOMPARE(form.frameGeometry(), QRect(307, 206, 241, 129));
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.Edit1);

    // Tab order: the edit box, then the three buttons, round again.
    QStringList order;
    // The focus chain is a ring that also holds widgets which take no focus, such as a label. Each
    // step notes one stop and then skips ahead to the next widget that accepts focus.
    QWidget* w = form.Edit1;
    for (int i = 0; i < 4; ++i) {
        order << w->objectName();
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus) {
            w = w->nextInFocusChain();
        }
    }
    QCOMPARE(order, QStringList({"Edit1", "Button1", "Button2", "Button3"}));
    // Four steps lead back to the start, so there is no fifth stop hidden in the ring.
    QCOMPARE(w, form.Edit1);
    QCOMPARE(form.Label1->buddy(), form.Edit1);
    QCOMPARE(form.Edit1->text(), QString());
}

void TestUnit2::controlsAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("hand");

    QTest::newRow("Label1") << "Label1" << QRect(16, 8, 204, 12)
                            << "お問い合わせ小包番号を入力して下さい"
                            << "" << false;
    // The caption column is left empty because it is compared for buttons and labels only.
    QTest::newRow("Edit1") << "Edit1" << QRect(16, 32, 201, 20) << ""
                           << "" << false;
    // The buttons share top 64 and height 25. Across, 16 + 75 = 91 leaves a gap of 12 before 103,
    // 103 + 47 = 150 leaves 10 before 160, and 160 + 57 = 217 meets the right edge of the edit
    // box, 16 + 201.
    QTest::newRow("Button1") << "Button1" << QRect(16, 64, 75, 25) << "追跡"
                             << "入力した小包番号の追跡ﾎｰﾑﾍﾟｰｼﾞを開きます" << true;
    QTest::newRow("Button2") << "Button2" << QRect(103, 64, 47, 25) << "クリア"
                             << "" << true;
    QTest::newRow("Button3") << "Button3" << QRect(160, 64, 57, 25) << "閉じる"
                             << "" << true;
}

void TestUnit2::controlsAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(bool, hand);
    TUiFixture fixture(this);
    TForm2 form;
    QWidget* control = Control(form, name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), place);
    QCOMPARE(control->toolTip(), hint);
    // A row with false accepts any shape but the hand, so the edit box may keep its text cursor.
    QCOMPARE(control->cursor().shape() == Qt::PointingHandCursor, hand);
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->accessibleName(), caption);
        // In a dialog, a default or auto-default button is pressed by Enter from another control.
        // Both are off, in line with keys(), where Enter in the edit box does nothing.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), caption);
    }
}

void TestUnit2::track_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("number"); // the normalised form
    // True when exactly eleven digits are left after normalising; hyphens are kept but not
    // counted.
    QTest::addColumn<bool>("valid");

    QTest::newRow("eleven digits") << "12345678901"
                                   << "12345678901" << true;
    // Full-width digits and hyphens become their ASCII forms, and the grouping stays.
    QTest::newRow("full-width groups") << "１２３４－５６７８－９０１"
                                       << "1234-5678-901" << true;
    // Letters, the full stop and both the ordinary and the full-width space are dropped: 4 + 4 + 3
    // digits remain.
    QTest::newRow("letters, spaces, a full stop") << "No. 1234 5678　901"
                                                  << "12345678901" << true;
    // Hyphens may stand anywhere, even first, last or doubled: 1 and 2345678901 make eleven
    // digits.
    QTest::newRow("hyphens everywhere") << "-1-2345678901--"
                                        << "-1-2345678901--" << true;
    QTest::newRow("empty") << ""
                           << "" << false;
    QTest::newRow("hyphens only") << "--－"
                                  << "---" << false;
    // Two digits before the hyphen and eight after it make ten, one too few, although the typed
    // text is longer than eleven characters.
    QTest::newRow("ten digits among letters") << "ab12-3456 7890"
                                              << "12-34567890" << false;
    QTest::newRow("twelve digits") << "123456789012"
                                   << "123456789012" << false;
}

// A valid number is opened and written back to the edit box in its normalised form. An invalid one
// opens nothing, and the typed text stays for the user to correct.
void TestUnit2::track() {
    QFETCH(QString, typed);
    QFETCH(QString, number);
    QFETCH(bool, valid);
    TUiFixture fixture(this);
    TUrlCatcher urls;
    TShownForm2 shown;
    TForm2& form = shown.Form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Edit1->setText(typed);

    QTest::mouseClick(form.Button1, Qt::LeftButton);

    QVERIFY(form.isVisible());
    if (valid) {
        QCOMPARE(urls.Opened, QStringList({RequestPrefix + number}));
        QCOMPARE(form.Edit1->text(), number);
        QCOMPARE(fixture.Cues.Events, QStringList());
        // The shown form tracks to itself: the same request again.
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        // The second click starts from the text that the first one normalised, so this also shows
        // that normalising twice changes nothing.
        QCOMPARE(urls.Opened, QStringList({RequestPrefix + number, RequestPrefix + number}));
    } else {
        QCOMPARE(urls.Opened, QStringList());
        // The sound comes before the box, and the box quotes the normalised number, not the typed
        // text: "ab12-3456 7890" is reported as 12-34567890.
        QCOMPARE(fixture.Cues.Events,
                 QStringList({"sound:SystemQuestion", "warning:" + number + BadNumber}));
        QCOMPARE(form.Edit1->text(), typed);
        QCOMPARE(QApplication::focusWidget(), form.Edit1);
        // The whole text is selected, so that typing a new number replaces the wrong one.
        QCOMPARE(form.Edit1->selectedText(), typed);
    }
}

void TestUnit2::keys_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("opened");
    QTest::addColumn<QString>("text"); // the edit box afterwards

    // Valid but not yet normalised: if tracking runs, the text turns into 12345678901, so the text
    // column shows it as well as the count of opened addresses.
    const QString typed = QStringLiteral("1234 5678 901");
    QTest::newRow("Enter in the edit box") << "Edit1" << int(Qt::Key_Return) << true << 0 << typed;
    QTest::newRow("keypad Enter in the edit box")
        << "Edit1" << int(Qt::Key_Enter) << true << 0 << typed;
    QTest::newRow("Escape in the edit box")
        << "Edit1" << int(Qt::Key_Escape) << false << 0 << typed;
    QTest::newRow("Escape on 追跡") << "Button1" << int(Qt::Key_Escape) << false << 0 << typed;
    QTest::newRow("Escape on クリア") << "Button2" << int(Qt::Key_Escape) << false << 0 << typed;
    QTest::newRow("Enter on 追跡")
        << "Button1" << int(Qt::Key_Return) << true << 1 << "12345678901";
    QTest::newRow("Space on 追跡") << "Button1" << int(Qt::Key_Space) << true << 1 << "12345678901";
    QTest::newRow("Enter on クリア") << "Button2" << int(Qt::Key_Return) << true << 0 << "";
    // Hides the window as Escape does, and leaves the text as typed.
    QTest::newRow("Enter on 閉じる") << "Button3" << int(Qt::Key_Return) << false << 0 << typed;
}

void TestUnit2::keys() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, visible);
    QFETCH(int, opened);
    QFETCH(QString, text);
    TUiFixture fixture(this);
    TUrlCatcher urls;
    TShownForm2 shown;
    TForm2& form = shown.Form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Must be the same text as in keys_data(), whose rows expect it back unchanged when nothing
    // tracks or clears.
    form.Edit1->setText(QStringLiteral("1234 5678 901"));
    QWidget* target = Control(form, focus);
    target->setFocus(Qt::TabFocusReason);
    // Makes sure the control really took the focus, or the key would be tried from the wrong
    // place.
    QCOMPARE(QApplication::focusWidget(), target);

    QTest::keyClick(target, Qt::Key(key));

    QCOMPARE(form.isVisible(), visible);
    QCOMPARE(urls.Opened.size(), opened);
    QCOMPARE(form.Edit1->text(), text);
    // The number is valid, so a sound or warning here would mean that a key set off something
    // else.
    QCOMPARE(fixture.Cues.Events, QStringList());
}

void TestUnit2::clearEmptiesAndFocuses() {
    TUiFixture fixture(this);
    TShownForm2 shown;
    TForm2& form = shown.Form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Edit1->setText(QStringLiteral("1234"));
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(form.Edit1->text(), QString());
    // The click was on the button, so the command itself has to bring the focus back to the edit
    // box.
    QCOMPARE(QApplication::focusWidget(), form.Edit1);
}

void TestUnit2::closingOnlyHides() {
    TUiFixture fixture(this);
    TForm1 main;
    TShownForm2 shown;
    // Turns null by itself if the window is deleted, which lets the check after the second closing
    // tell hidden from destroyed.
    QPointer<TForm2> form = &shown.Form;
    QVERIFY(QTest::qWaitForWindowActive(form));
    form->Edit1->setText(QStringLiteral("12-34"));

    QVERIFY(form->close()); // the title bar's close box
    QVERIFY(!form->isVisible());
    // Goes through Form2, so the window that comes back is the one just closed, still with its
    // text.
    main.N3Click();
    QVERIFY(form->isVisible());
    QCOMPARE(form->Edit1->text(), QStringLiteral("12-34"));

    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QCOMPARE(form.isNull(), false);
    QVERIFY(!form->isVisible());
    main.N3Click();
    QCOMPARE(form->Edit1->text(), QStringLiteral("12-34"));
}

void TestUnit2::menuShowsTheOneWindow() {
    TUiFixture fixture(this);
    TForm1 main;
    TForm2 form;
    // Set by hand, not through TShownForm2, because the window must still be hidden when the menu
    // command runs. It is cleared again at the end, before the window is destroyed.
    Form2 = &form;
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QVERIFY(!form.isVisible());

    main.N3Click();
    QVERIFY(form.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.Edit1);

    // The main window stays usable; the menu again brings the same window back to the front.
    main.activateWindow();
    // The main window must really be active first; otherwise the later wait for the tracking
    // window would succeed without the command having done anything.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QVERIFY(main.isEnabled());
    main.N3Click();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // This list includes hidden windows, so a second tracking window would be counted even if it
    // were never shown.
    const auto windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](QWidget* w) { return qobject_cast<TForm2*>(w) != nullptr; }),
             1);
    Form2 = nullptr;
}

void TestUnit2::launchers_data() {
    QTest::addColumn<bool>("desktop"); // N1, else N2
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("confirmation");
    QTest::newRow("desktop") << true << "Desktop"
                             << "｢デスクトップ｣に登録しました";
    QTest::newRow("menu") << false << ".local/share/applications"
                          << "｢スタート｣→｢プログラム｣\nに登録しました";
}

void TestUnit2::launchers() {
    QFETCH(bool, desktop);
    QFETCH(QString, folder);
    QFETCH(QString, confirmation);
    TUiFixture fixture(this);
    TForm1 main;
    const QString file = fixture.HomeDir() + u'/' + folder + QStringLiteral("/ポルテナ.desktop");

    // The second round finds the launcher already there and must end the same way, with no error
    // or extra question.
    for (int round = 0; round < 2; ++round) {
        Guarded([&] { desktop ? main.N1Click() : main.N2Click(); });
        QVERIFY(QFile::exists(file));
        QCOMPARE(fixture.Cues.Events,
                 QStringList({"sound:SystemDefault", "confirmation:" + confirmation}));
        // Leaves the next round with only its own events to compare.
        fixture.Cues.Clear();
    }
}

void TestUnit2::launcherFailureShowsTheErrorBox() {
    TUiFixture fixture(this);
    TForm1 main;
    const QString file = fixture.DesktopDir() + QStringLiteral("/ポルテナ.desktop");
    // A folder with the launcher's own name stands in the way, so the file cannot be written,
    // whatever the user's rights.
    QVERIFY(QDir().mkpath(file));

    Guarded([&] { main.N1Click(); });

    // The error box is the only event: a failed write brings no confirmation and no confirmation
    // sound.
    QCOMPARE(fixture.Cues.Events.size(), 1);
    const QString shown = fixture.Cues.Events.first();
    // Only the beginning is compared, because the reason after the colon comes from the system and
    // can differ.
    QVERIFY2(shown.startsWith("error:「" + file + "」を書き込めません: "), qPrintable(shown));
    QVERIFY(QFileInfo(file).isDir());
}

void TestUnit2::deleteLaunchers_data() {
    QTest::addColumn<bool>("onDesktop");
    QTest::addColumn<bool>("inMenu");
    QTest::addColumn<QStringList>("cues");
    const QString done = QStringLiteral("\nの登録を削除しました");
    // With no launcher to remove, the command gives the question sound and a warning, not a
    // confirmation.
    QTest::newRow("none") << false << false
                          << QStringList({"sound:SystemQuestion", "warning:削除に失敗しました"});
    QTest::newRow("desktop only") << true << false
                                  << QStringList({"sound:SystemDefault",
                                                  "confirmation:「デスクトップ」" + done});
    QTest::newRow("menu only") << false << true
                               << QStringList({"sound:SystemDefault",
                                               "confirmation:「[スタート]メニュー」" + done});
    // One box names both places, the menu before the desktop, although the test registers the
    // desktop first.
    QTest::newRow("both") << true << true
                          << QStringList(
                                 {"sound:SystemDefault",
                                  "confirmation:「[スタート]メニュー」「デスクトップ」" + done});
}

void TestUnit2::deleteLaunchers() {
    QFETCH(bool, onDesktop);
    QFETCH(bool, inMenu);
    QFETCH(QStringList, cues);
    TUiFixture fixture(this);
    TForm1 main;
    // The launchers are made by the program's own commands, so deleting is tried on just what they
    // write. The cues of these steps are cleared before the delete.
    if (onDesktop) {
        Guarded([&] { main.N1Click(); });
    }
    if (inMenu) {
        Guarded([&] { main.N2Click(); });
    }
    fixture.Cues.Clear();

    Guarded([&] { main.Delete1Click(); });
    QCOMPARE(fixture.Cues.Events, cues);

    // Right after a delete there is nothing left to delete.
    fixture.Cues.Clear();
    Guarded([&] { main.Delete1Click(); });
    QCOMPARE(fixture.Cues.Events,
             QStringList({"sound:SystemQuestion", "warning:削除に失敗しました"}));
}

void TestUnit2::webPages_data() {
    QTest::addColumn<THandler>("handler");
    QTest::addColumn<QString>("address");
    // The handler column holds pointers to member functions, so one test body serves all three
    // commands.
    QTest::newRow("作者のﾎｰﾑﾍﾟｰｼﾞ") << &TForm1::Hide1Click << "http://portena.example/";
    QTest::newRow("ゆうびんﾎｰﾑﾍﾟｰｼﾞ")
        << &TForm1::Show1Click << "http://www.post.japanpost.jp/index.html";
    QTest::newRow("小包追跡のﾍﾟｰｼﾞ")
        << &TForm1::N7Click << "http://www.post.japanpost.jp/tsuiseki/parcel/index.html";
}

void TestUnit2::webPages() {
    QFETCH(THandler, handler);
    QFETCH(QString, address);
    TUiFixture fixture(this);
    TUrlCatcher urls;
    TForm1 main;
    // The brackets around main.*handler are needed because a call binds tighter than the member
    // pointer operator. The second call shows that a page is opened afresh each time.
    Guarded([&] { (main.*handler)(); });
    Guarded([&] { (main.*handler)(); });
    QCOMPARE(urls.Opened, QStringList({address, address}));
    QCOMPARE(fixture.Cues.Events, QStringList());
}

void TestUnit2::readme_data() {
    QTest::addColumn<bool>("present");
    QTest::newRow("beside the program") << true;
    QTest::newRow("none") << false;
}

void TestUnit2::readme() {
    QFETCH(bool, present);
    TUiFixture fixture(this);
    TUrlCatcher urls;
    TForm1 main;
    // The working folder is another one, with a readme.txt of its own.
    QFile decoy(fixture.WorkPath(QStringLiteral("readme.txt")));
    QVERIFY(decoy.open(QIODevice::WriteOnly));
    decoy.close();
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/readme.txt");
    // A copy left by an earlier run would make the row without a readme open it.
    QFile::remove(beside);
    if (present) {
        // An empty file is enough, since only its presence matters; it is closed at the end of the
        // block, before the command runs.
        QFile readme(beside);
        QVERIFY(readme.open(QIODevice::WriteOnly));
    }

    Guarded([&] { main.NewWindow1Click(); });

    // Removed before the comparisons, because a failed one returns at once and would leave the
    // file beside the program.
    QFile::remove(beside);
    // The path is turned into an encoded file address, so a space in the program's folder is
    // expected as %20. Without a readme nothing is opened, and no warning follows.
    QCOMPARE(urls.Opened,
             present ? QStringList({QUrl::fromLocalFile(beside).toString(QUrl::FullyEncoded)})
                     : QStringList());
    QCOMPARE(fixture.Cues.Events, QStringList());
}

PORTENA_UITEST_MAIN(TestUnit2)
#include "tst_unit2.moc"
