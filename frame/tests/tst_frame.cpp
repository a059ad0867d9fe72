// The frame: error box text and guard, the real message boxes and the exit question, the
// session's end, hints and the choice of cue sounds.

#include <QClipboard>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "frame/BoxCopy.h"
#include "frame/BoxText.h"
#include "frame/CueSound.h"
#include "frame/Cues.h"
#include "frame/ExitQuestion.h"
#include "frame/Guard.h"
#include "frame/Hints.h"
#include "frame/ProgramStyle.h"
#include "frame/testing/UiTest.h"

using namespace portena;
using portena::testing::HandleNextModal;
using portena::testing::TCueMode;
using portena::testing::TRecordingCues;
using portena::testing::TUiFixture;

namespace {

// What a real box looked like when it came up.
struct TSeenBox {
    // These defaults are also what remains when no box came up or the widget was not a message
    // box, so a check on a caption, a button list or one of the flags then fails instead of
    // passing by chance.
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons; // left to right
    // The text of the button with the keyboard focus, access key mark included; empty when the
    // focus is elsewhere. It can differ from DefaultButton: the exit question has the focus on No
    // and Yes as its default.
    QString Focused;
    QString DefaultButton;
    bool FixedSize = false;
    bool Centred = false;
    int Width = 0;
    // Stays 0 when the box has no label by the name that Inspect looks for.
    int TextHeight = 0;
    bool ButtonsCentred = false; // below the text, in the middle of the box
};

// Reads everything while the box is still up and keeps only copies, because the tests check the
// record after the call that showed the box has returned. Run it in the HandleNextModal action,
// before End, while the geometry is that of the shown box.
TSeenBox Inspect(QWidget* widget) {
    TSeenBox seen;
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box == nullptr) {
        return seen;
    }
    seen.Caption = box->windowTitle();
    seen.Text = box->text();
    seen.Icon = box->icon();
    QList<QAbstractButton*> buttons = box->buttons();
    // The order of buttons() is not promised to be the order on screen, so they are sorted by
    // their x position. The tests of the button order on each desktop rest on this.
    std::sort(buttons.begin(), buttons.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
    for (QAbstractButton* button : buttons) {
        seen.Buttons << button->text();
    }
    // The box's own focus widget is asked rather than the application's, so the answer does not
    // depend on whether the window is active.
    if (auto* focused = qobject_cast<QAbstractButton*>(box->focusWidget())) {
        seen.Focused = focused->text();
    }
    if (box->defaultButton() != nullptr) {
        seen.DefaultButton = box->defaultButton()->text();
    }
    // A window whose smallest and largest sizes are equal cannot be resized by the user.
    seen.FixedSize = box->minimumSize() == box->maximumSize();
    const QRect screen = box->screen()->availableGeometry();
    // The frame counts as part of the box, and the screen is taken without panels. Integer halving
    // can put each coordinate one pixel off, which makes a distance of 2 in all.
    seen.Centred = (box->frameGeometry().center() - screen.center()).manhattanLength() <= 2;
    seen.Width = box->width();
    QRect row;
    for (QAbstractButton* button : buttons) {
        // A button's position is relative to its own parent, so it is mapped into the box first.
        // Starting from a null rectangle, the union grows to the span of all the buttons.
        row |= QRect(button->mapTo(box, QPoint()), button->size());
    }
    // Only the horizontal position is measured. In a box 400 wide, buttons from x 100 to 299 have
    // their middle at 199, the same as the box's, and pass. Without buttons the span is empty and
    // the answer is false.
    seen.ButtonsCentred =
        !row.isEmpty() && std::abs(row.center().x() - box->rect().center().x()) <= 1;
    // QMessageBox gives its text label this object name; the height is taken from the label
    // because the box itself also holds margins, the icon and buttons.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        seen.TextHeight = label->height();
    }
    return seen;
}

// Compares the whole text, access key mark included, so Yes is found as "はい(&Y)" and not as
// "はい(Y)". The widget has to be a message box. The answer is null when no button has the text, and
// End uses the result directly, so ask only for buttons that the box under test has.
QAbstractButton* ButtonNamed(QWidget* widget, const QString& text) {
    for (QAbstractButton* button : qobject_cast<QMessageBox*>(widget)->buttons()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// How a test ends a box that is up.
enum class TEnding { Enter, Escape, CloseBox, ClickOk, ClickYes, ClickNo, KeyY, KeyN, AltY };

// Called from the HandleNextModal action as its last step: once the box has ended, its modal loop
// returns and the test goes on after the call that showed it.
void End(QWidget* box, TEnding ending) {
    // Keys go to the widget with the focus, as from a real keyboard. This decides what Enter does
    // in the exit question, where the focused button is not the default one.
    QWidget* focus = box->focusWidget() != nullptr ? box->focusWidget() : box;
    switch (ending) {
    case TEnding::Enter:
        QTest::keyClick(focus, Qt::Key_Return);
        break;
    case TEnding::Escape:
        QTest::keyClick(focus, Qt::Key_Escape);
        break;
    case TEnding::CloseBox:
        // The same close event arrives as from the close button in the window's frame, which the
        // exit question answers differently from Escape.
        box->close();
        break;
    case TEnding::ClickOk:
        ButtonNamed(box, QStringLiteral("OK"))->click();
        break;
    case TEnding::ClickYes:
        ButtonNamed(box, QStringLiteral("はい(&Y)"))->click();
        break;
    case TEnding::ClickNo:
        ButtonNamed(box, QStringLiteral("いいえ(&N)"))->click();
        break;
    case TEnding::KeyY:
        // The bare letter, without Alt. The exit question is expected to take it like the button's
        // access key.
        QTest::keyClick(focus, Qt::Key_Y);
        break;
    case TEnding::KeyN:
        QTest::keyClick(focus, Qt::Key_N);
        break;
    case TEnding::AltY:
        // The access key that the mark in "はい(&Y)" declares.
        QTest::keyClick(focus, Qt::Key_Y, Qt::AltModifier);
        break;
    }
}

// The application's style, with the desktop's button order replaced.
class TButtonLayoutStyle : public QProxyStyle {
public:
    // Builds on the fusion style by name, so that apart from the replaced hint the look does not
    // depend on the desktop where the tests run.
    explicit TButtonLayoutStyle(int layout)
        : QProxyStyle(QStringLiteral("fusion")), layout_(layout) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Just this one hint is answered here; the rest goes to the base style, so a difference in
        // the box can come only from the button order.
        if (hint == SH_DialogButtonLayout) {
            return layout_;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    int layout_;
};

// A desktop style that puts the buttons of a message box at its right.
class TButtonsRightStyle : public QProxyStyle {
public:
    TButtonsRightStyle() : QProxyStyle(QStringLiteral("fusion")) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Zero tells QMessageBox not to centre its buttons. A box that relied on the style alone
        // would then fail ButtonsCentred.
        if (hint == SH_MessageBox_CenterButtons) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Everything written to the standard error stream while `run` runs.
template <class Run> QByteArray CaptureStderr(Run run) {
    // The redirection works on the file descriptor, not on Qt's message handler, so that what C
    // libraries print by themselves is caught too.
    QTemporaryFile capture;
    if (!capture.open()) {
        // Not empty on purpose of the comparison: a test that expects silence fails when nothing
        // could be captured.
        return "cannot capture";
    }
    // Text buffered before the call belongs to the old stream and must leave before the descriptor
    // changes.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(capture.handle(), STDERR_FILENO);
    run();
    // Flush again while the descriptor still points at the file; after the next line, buffered
    // text would go to the real error stream and be missing from the result.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    // The redirected descriptor shares its offset with the file, and the writes have left it at
    // the end, so reading has to start over from 0.
    capture.seek(0);
    return capture.readAll();
}

// A window in the screen's top left corner that raises the box, as a form would.
class TCallingWindow : public QWidget {
public:
    TCallingWindow() {
        // The window's middle is near (110, 60), far from that of an ordinary screen. A box
        // centred over its caller instead of on the screen would therefore fail the Centred check.
        setGeometry(10, 10, 200, 100);
        show();
        activateWindow();
        // Waits so that the box really comes up over an active window. A failure here ends only
        // the constructor and marks the test as failed; the test's own body still runs on.
        QVERIFY(QTest::qWaitForWindowActive(this));
    }
};

// A session request whose answers are recorded among the cues.
TSessionRequest SessionRequest(TRecordingCues& cues, bool endsSession, bool interaction) {
    // The two closing callbacks write into the same list as the sounds and questions, so one
    // comparison checks both what happened and in which order. They hold a reference to the
    // recorder, which must outlive the request.
    return {
        .EndsSession = endsSession,
        .AllowsInteraction = [interaction] { return interaction; },
        .Release = [&cues] { cues.Events << QStringLiteral("release"); },
        .Cancel = [&cues] { cues.Events << QStringLiteral("cancel"); },
    };
}

// A window whose close request asks the exit question, as the main window's does.
class TAskingWindow : public QWidget {
public:
    TAskingWindow() { show(); }

protected:
    // An answer of No leaves the event unaccepted, and the window stays open. Yes lets it close.
    void closeEvent(QCloseEvent* event) override { event->setAccepted(AskExitQuestion()); }
};

} // namespace

// Lets QTest carry TEnding values in data columns. It has to stand at global scope and ahead of
// the first addColumn or QFETCH with the type.
Q_DECLARE_METATYPE(TEnding)

class TestFrame : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all the tests, so the session tests share one installation on the
    // application object instead of adding one each.
    void initTestCase() { InstallSessionExitQuestion(*qApp); }

    // First, so that the canberra context and ALSA's configuration are made here.
    void realSoundOnTheNullDevice() {
        TUiFixture fixture(this, TCueMode::Real); // HOME's .asoundrc: ALSA's null device
        QElapsedTimer took;
        took.start();
        // The third name is one that no sound answers to; it too must pass without a word on the
        // error stream.
        const QByteArray errors = CaptureStderr([] {
            PlayCueSound("SystemQuestion");
            PlayCueSound("SystemDefault"); // cuts off the first
            PlayCueSound("NoSuchAlias");
        });
        // The time is reported, not checked, and only after the capture has ended, so this line
        // cannot count as an error message.
        qInfo("three cue sounds requested in %lld ms", static_cast<long long>(took.elapsed()));
        QCOMPARE(errors, QByteArray());
        TSeenBox seen;
        // The box comes up after the sounds to show that playing them leaves the program able to
        // show a box and take keys.
        HandleNextModal(this, [&](QWidget* box) {
            seen = Inspect(box);
            End(box, TEnding::Enter);
        });
        ShowCuedMessage(TCueKind::cueWarning, QStringLiteral("音のあとの箱"));
        QCOMPARE(seen.Caption, QStringLiteral("警告"));
    }

    void errorBoxText_data() {
        // The rows fix one rule: a full stop is added when the last character sorts after '.'
        // (0x2E). So '/' (0x2F), digits, letters and Japanese get one, while ',' (0x2C), ')'
        // (0x29), '!' (0x21) and '.' itself do not.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Japanese") << QStringLiteral("ﾌｧｲﾙへのｱｸｾｽが拒否されました")
                                  << QStringLiteral("ﾌｧｲﾙへのｱｸｾｽが拒否されました.");
        QTest::newRow("paren") << QStringLiteral("I/O ｴﾗｰ (5)") << QStringLiteral("I/O ｴﾗｰ (5)");
        QTest::newRow("dot") << QStringLiteral("Done.") << QStringLiteral("Done.");
        // There is no last character to look at, and no lone full stop may appear.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("letter") << QStringLiteral("Invalid argument")
                                << QStringLiteral("Invalid argument.");
        QTest::newRow("digit") << QStringLiteral("error 5") << QStringLiteral("error 5.");
        QTest::newRow("slash sorts after") << QStringLiteral("a/") << QStringLiteral("a/.");
        QTest::newRow("comma sorts before") << QStringLiteral("a,") << QStringLiteral("a,");
        QTest::newRow("bang") << QStringLiteral("oops!") << QStringLiteral("oops!");
    }
    void errorBoxText() {
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBoxText(failure), shown);
    }

    void guardShowsWhatEscapesAHandler_data() {
        // 1 throws a std::runtime_error, 2 throws an int, which has no message to show, and 0
        // throws nothing.
        QTest::addColumn<int>("thrown");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("runtime_error")
            << 1 << QStringList{QStringLiteral("error:ﾌｧｲﾙへのｱｸｾｽが拒否されました.")};
        QTest::newRow("other type") << 2 << QStringList{QStringLiteral("error:不明なｴﾗｰ.")};
        QTest::newRow("nothing") << 0 << QStringList{};
    }
    void guardShowsWhatEscapesAHandler() {
        QFETCH(int, thrown);
        QFETCH(QStringList, events);
        TUiFixture fixture(this);
        bool before = false;
        bool after = false;
        QPushButton button;
        // The guard sits inside the slot because an exception must not travel through Qt's signal
        // and event code.
        QObject::connect(&button, &QPushButton::clicked, &button, [&] {
            Guarded([&] {
                before = true;
                if (thrown == 1) {
                    throw std::runtime_error("ﾌｧｲﾙへのｱｸｾｽが拒否されました");
                }
                if (thrown == 2) {
                    throw 42;
                }
                after = true;
            });
        });
        button.click();
        button.click(); // the program goes on: the next event is handled as before
        // Two clicks, so the expected events come twice. A guard that worked only once, or a
        // program that stopped handling clicks, would give a shorter list.
        QCOMPARE(fixture.Cues.Events, events + events);
        QVERIFY(before);
        // The line after the throw must be skipped, and must be reached when nothing is thrown.
        QCOMPARE(after, thrown == 0);
    }

    void cuedMessageSoundsFirst_data() {
        // The kind travels as an int, since TCueKind is not declared as a metatype here; the test
        // casts it back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("warning") << int(TCueKind::cueWarning)
                                 << QStringList{QStringLiteral("sound:SystemQuestion"),
                                                QStringLiteral("warning:a\nb")};
        QTest::newRow("confirmation") << int(TCueKind::cueConfirmation)
                                      << QStringList{QStringLiteral("sound:SystemDefault"),
                                                     QStringLiteral("confirmation:a\nb")};
    }
    void cuedMessageSoundsFirst() {
        QFETCH(int, kind);
        QFETCH(QStringList, events);
        TUiFixture fixture(this);
        // The line feed must reach the backend unchanged, and the sound must be recorded ahead of
        // the box.
        ShowCuedMessage(static_cast<TCueKind>(kind), QStringLiteral("a\nb"));
        QCOMPARE(fixture.Cues.Events, events);
    }

    void realBoxes_data() {
        QTest::addColumn<int>("look"); // 0 warning, 1 confirmation, 2 error box
        QTest::addColumn<TEnding>("ending");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::newRow("warning, Enter")
            << 0 << TEnding::Enter << QStringLiteral("警告") << int(QMessageBox::Warning);
        QTest::newRow("warning, Escape")
            << 0 << TEnding::Escape << QStringLiteral("警告") << int(QMessageBox::Warning);
        QTest::newRow("warning, close box")
            << 0 << TEnding::CloseBox << QStringLiteral("警告") << int(QMessageBox::Warning);
        QTest::newRow("confirmation, OK")
            << 1 << TEnding::ClickOk << QStringLiteral("確認") << int(QMessageBox::Question);
        QTest::newRow("confirmation, close box")
            << 1 << TEnding::CloseBox << QStringLiteral("確認") << int(QMessageBox::Question);
        QTest::newRow("error, Escape")
            << 2 << TEnding::Escape << QStringLiteral("ポルテナ") << int(QMessageBox::Critical);
        QTest::newRow("error, close box")
            << 2 << TEnding::CloseBox << QStringLiteral("ポルテナ") << int(QMessageBox::Critical);
    }
    void realBoxes() {
        QFETCH(int, look);
        QFETCH(TEnding, ending);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        TUiFixture fixture(this, TCueMode::Real);
        TCallingWindow caller;
        TSeenBox seen;
        // The call that shows the box blocks in a modal event loop. The timer armed here fires
        // inside that loop, fills `seen` and ends the box, and only then does the call return, so
        // the checks below find the record complete.
        HandleNextModal(this, [&](QWidget* box) {
            seen = Inspect(box);
            End(box, ending);
        });
        const QString text = QStringLiteral("一行目\n二行目\n三行目");
        if (look == 2) {
            ShowErrorBox(QStringLiteral("一行目\n二行目\n三行目"));
        } else {
            ShowCuedMessage(look == 0 ? TCueKind::cueWarning : TCueKind::cueConfirmation, text);
        }
        // Returning at all is the point: every ending ends the call alike.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(seen.Caption, caption);
        QCOMPARE(int(seen.Icon), icon);
        QCOMPARE(seen.Buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(seen.DefaultButton, QStringLiteral("OK"));
        // The error box runs its text through the full stop rule; "目" sorts after '.', so one is
        // added. The cued boxes show the text as given.
        QCOMPARE(seen.Text, look == 2 ? text + QLatin1Char('.') : text);
        QVERIFY(seen.FixedSize);
        // Holds although the calling window sits in the screen's corner.
        QVERIFY(seen.Centred);
        QVERIFY(seen.ButtonsCentred);
    }

    void buttonsCentredOnEveryDesktop_data() {
        QTest::addColumn<int>("look"); // 0 warning, 1 confirmation, 2 error box, 3 exit question
        QTest::newRow("warning") << 0;
        QTest::newRow("confirmation") << 1;
        QTest::newRow("error") << 2;
        QTest::newRow("exit question") << 3;
    }
    void buttonsCentredOnEveryDesktop() {
        QFETCH(int, look);
        TUiFixture fixture(this, TCueMode::Real);
        // setStyle deletes the style it replaces, so the name is kept and not a pointer; the old
        // style is made anew from it afterwards.
        const QString before = QApplication::style()->name();
        QApplication::setStyle(new TButtonsRightStyle);
        TSeenBox seen;
        HandleNextModal(this, [&](QWidget* box) {
            seen = Inspect(box);
            End(box, TEnding::Escape);
        });
        switch (look) {
        case 0:
            ShowCuedMessage(TCueKind::cueWarning, QStringLiteral("警告の本文です"));
            break;
        case 1:
            ShowCuedMessage(TCueKind::cueConfirmation, QStringLiteral("確認の本文です"));
            break;
        case 2:
            ShowErrorBox(QStringLiteral("エラーの本文です"));
            break;
        default:
            AskExitQuestion();
        }
        // Put back before the check, because a failing QVERIFY leaves the function at once and
        // later tests would then run with the replaced style.
        QApplication::setStyle(before);
        QVERIFY(seen.ButtonsCentred);
    }

    void boxTextLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("one") << QStringLiteral("小包番号") << 1;
        QTest::newRow("three") << QStringLiteral("一\n二\n三") << 3;
        // A leading line feed must give an empty line of full height, not be trimmed away.
        QTest::newRow("empty first line") << QStringLiteral("\n小包番号") << 2;
    }
    void boxTextLines() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        TUiFixture fixture(this, TCueMode::Real);
        TSeenBox seen;
        int lineHeight = 0;
        HandleNextModal(this, [&](QWidget* box) {
            seen = Inspect(box);
            lineHeight = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))
                             ->fontMetrics()
                             .lineSpacing();
            End(box, TEnding::Enter);
        });
        ShowCuedMessage(TCueKind::cueWarning, text);
        QCOMPARE(seen.TextHeight / lineHeight, lines);
    }

    void longLineWrapsWithinHalfTheScreen() {
        TUiFixture fixture(this, TCueMode::Real);
        TSeenBox seen;
        HandleNextModal(this, [&](QWidget* box) {
            seen = Inspect(box);
            End(box, TEnding::Escape);
        });
        // One kanji 200 times over, without a space to break at, so that the box must break
        // between characters to stay within the limit.
        ShowCuedMessage(TCueKind::cueWarning, QString(200, QChar(0x90f5)));
        QVERIFY(seen.Width <= QGuiApplication::primaryScreen()->availableGeometry().width() / 2);
        QVERIFY(seen.Centred);
    }

    void copiedBoxText_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("copied");
        const QString rule = QStringLiteral("---------------------------\n");
        // Each button's text is followed by three spaces, the last one's too, and rules stand
        // before, between and after the parts.
        QTest::newRow("one button")
            << QStringLiteral("警告") << QStringLiteral("「発送元」を選択して下さい。")
            << QStringList{QStringLiteral("OK")}
            << rule + "警告\n" + rule + "「発送元」を選択して下さい。\n" + rule + "OK   \n" + rule;
        // The mark of an access key is dropped but its letter stays: "はい(&Y)" is copied as
        // "はい(Y)".
        QTest::newRow("access keys")
            << QStringLiteral("確認") << QStringLiteral("終了しますか?")
            << QStringList{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")}
            << rule + "確認\n" + rule + "終了しますか?\n" + rule + "はい(Y)   いいえ(N)   \n" +
                   rule;
        // In a button's text a single '&' marks the access key and "&&" stands for a shown one, so
        // "&Save && quit" becomes "Save & quit". The message text has no such marks and keeps its
        // '&'.
        QTest::newRow("a shown ampersand")
            << QStringLiteral("a") << QStringLiteral("b & c")
            << QStringList{QStringLiteral("&Save && quit")}
            << rule + "a\n" + rule + "b & c\n" + rule + "Save & quit   \n" + rule;
        QTest::newRow("lines kept")
            << QStringLiteral("警告") << QStringLiteral("\n小包番号")
            << QStringList{QStringLiteral("OK")}
            << rule + "警告\n" + rule + "\n小包番号\n" + rule + "OK   \n" + rule;
    }
    void copiedBoxText() {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QStringList, buttons);
        QFETCH(QString, copied);
        // The text is built from plain strings, so no box and no fixture are needed here.
        QCOMPARE(BoxCopyText(title, text, buttons), copied);
    }

    // Ctrl+C copies the box as it is shown and leaves it up; only the buttons end it.
    void ctrlCCopiesTheBox_data() {
        QTest::addColumn<int>("look"); // 0 warning, 2 error box, 3 exit question
        QTest::addColumn<QString>("copied");
        const QString rule = QStringLiteral("---------------------------\n");
        QTest::newRow("warning") << 0
                                 << rule + "警告\n" + rule + "一行目\n二行目\n" + rule + "OK   \n" +
                                        rule;
        // The copy has the full stop that the error box added, since it follows the box and not
        // the text handed in.
        QTest::newRow("error box")
            << 2 << rule + "ポルテナ\n" + rule + "一行目\n二行目.\n" + rule + "OK   \n" + rule;
        QTest::newRow("exit question") << 3
                                       << rule + "確認\n" + rule + "終了しますか?\n" + rule +
                                              "はい(Y)   いいえ(N)   \n" + rule;
    }
    void ctrlCCopiesTheBox() {
        QFETCH(int, look);
        QFETCH(QString, copied);
        TUiFixture fixture(this, TCueMode::Real);
        // A known value, so that a Ctrl+C that copies nothing shows up as "before" in the
        // comparison.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        bool stayedUp = false;
        HandleNextModal(this, [&](QWidget* box) {
            QWidget* focus = box->focusWidget() != nullptr ? box->focusWidget() : box;
            QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
            // Read between the copy and the Escape; later the box is gone in either case.
            stayedUp = box->isVisible();
            End(box, TEnding::Escape);
        });
        const QString text = QStringLiteral("一行目\n二行目");
        switch (look) {
        case 0:
            ShowCuedMessage(TCueKind::cueWarning, text);
            break;
        case 2:
            ShowErrorBox(text);
            break;
        default:
            // Also shows that copying does not change the answer: Escape still means No
            // afterwards.
            QCOMPARE(AskExitQuestion(), false);
        }
        QVERIFY(stayedUp);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    // Lines break at line feeds, between words, and inside a word longer than the width.
    void boxTextLayout_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("widthInChars"); // 0: no limit
        QTest::addColumn<int>("lines");
        QTest::newRow("no limit") << QString(200, QLatin1Char('8')) << 0 << 1;
        // 100 digits at 30 to a line make 30 + 30 + 30 + 10, so 4 lines.
        QTest::newRow("a word broken anywhere") << QString(100, QLatin1Char('8')) << 30 << 4;
        // Two words with their space need more than six digits' width, over the limit of 5, so
        // each of the four words gets its own line.
        QTest::newRow("words kept whole") << QStringLiteral("888 888 888 888") << 5 << 4;
        // The empty line between the two line feeds counts.
        QTest::newRow("line feeds") << QStringLiteral("8\n\n8") << 30 << 3;
        // Even an empty text is one line high.
        QTest::newRow("empty") << QString() << 30 << 1;
    }
    void boxTextLayout() {
        QFETCH(QString, text);
        QFETCH(int, widthInChars);
        QFETCH(int, lines);
        const QFont font = QApplication::font("QMessageBox");
        const QFontMetrics metrics(font);
        // The limit is measured in widths of '8', so the expected line counts hold for whatever
        // font the application has. With 0 characters the width is 0, which means no limit.
        const int width = widthInChars * metrics.horizontalAdvance(QLatin1Char('8'));
        const QSize size = TBoxText(text, font, width).Size();
        if (width > 0) {
            QVERIFY(size.width() <= width);
        }
        QCOMPARE(size.height() / metrics.lineSpacing(), lines);
    }

    // A number longer than the line, broken inside: the break moves back rather than start a
    // line with a character that may not start one.
    void boxTextLineStartRule_data() {
        QTest::addColumn<QString>("after");
        QTest::newRow("closing bracket") << QStringLiteral("」");
        QTest::newRow("full stop") << QStringLiteral("。");
        QTest::newRow("comma") << QStringLiteral("、");
        QTest::newRow("closing parenthesis") << QStringLiteral("）");
        QTest::newRow("two of them") << QStringLiteral("」。");
    }
    void boxTextLineStartRule() {
        QFETCH(QString, after);
        const QFont font = QApplication::font("QMessageBox");
        const QFontMetrics metrics(font);
        const int width = 30 * metrics.horizontalAdvance(QLatin1Char('8'));
        for (int digits = 28; digits <= 32; ++digits) {
            const QString text = QString(digits, QLatin1Char('8')) + after + QStringLiteral("88");
            const QStringList lines = TBoxText(text, font, width).Lines();
            // Even the shortest text has 28 + 2 digits and the mark, which is more than 30 digits'
            // width, so there is a break to look at in each round.
            QVERIFY2(lines.size() >= 2, qPrintable(lines.join(u'|')));
            // Breaking inside a number may neither drop nor add characters.
            QCOMPARE(lines.join(QString()), text);
            // The first line is left out, as no break comes before it.
            for (const QString& line : lines.mid(1)) {
                QVERIFY2(!line.startsWith(after.front()), qPrintable(lines.join(u'|')));
            }
        }
    }

    void tabsExpanded() {
        const QFont font = QApplication::font("QMessageBox");
        const QFontMetrics metrics(font);
        const int tab = TBoxText(QStringLiteral("a\tb"), font, 0).Size().width();
        // The tab after "a" leads to a stop eight average characters from the start, where "b"
        // begins. The width is thus about 8 averages plus "b", and the next line allows less than
        // one average more for rounding.
        QVERIFY(tab >= 8 * metrics.averageCharWidth());
        QVERIFY(tab < 9 * metrics.averageCharWidth() + metrics.horizontalAdvance(QLatin1Char('b')));
    }

    void exitQuestion_data() {
        QTest::addColumn<TEnding>("ending");
        QTest::addColumn<bool>("mayEnd");
        // Enter presses the focused button, which is No, although Yes is the default button.
        QTest::newRow("Enter right away") << TEnding::Enter << false;
        QTest::newRow("Escape") << TEnding::Escape << false;
        QTest::newRow("No") << TEnding::ClickNo << false;
        QTest::newRow("N") << TEnding::KeyN << false;
        QTest::newRow("Yes") << TEnding::ClickYes << true;
        QTest::newRow("Y") << TEnding::KeyY << true;
        QTest::newRow("Alt+Y") << TEnding::AltY << true;
        // Closing the box by its frame counts as Yes, unlike Escape, which counts as No.
        QTest::newRow("close box") << TEnding::CloseBox << true;
    }
    void exitQuestion() {
        QFETCH(TEnding, ending);
        QFETCH(bool, mayEnd);
        TUiFixture fixture(this, TCueMode::Real);
        TCallingWindow caller;
        TSeenBox seen;
        HandleNextModal(this, [&](QWidget* box) {
            seen = Inspect(box);
            End(box, ending);
        });
        QCOMPARE(AskExitQuestion(), mayEnd);
        QCOMPARE(seen.Caption, QStringLiteral("確認"));
        QCOMPARE(int(seen.Icon), int(QMessageBox::Question));
        QCOMPARE(seen.Text, QStringLiteral("終了しますか?"));
        QCOMPARE(seen.Buttons,
                 QStringList({QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")}));
        // This pair of checks keeps the focus and the default apart: setting the focus to the
        // default button would turn an immediate Enter into a Yes.
        QCOMPARE(seen.Focused, QStringLiteral("いいえ(&N)"));
        QCOMPARE(seen.DefaultButton, QStringLiteral("はい(&Y)"));
        QVERIFY(seen.Centred);
        QVERIFY(seen.ButtonsCentred);
    }

    void exitQuestionButtonOrderOnEveryDesktop_data() {
        QTest::addColumn<int>("layout");
        QTest::newRow("Windows") << int(QDialogButtonBox::WinLayout);
        QTest::newRow("GNOME") << int(QDialogButtonBox::GnomeLayout);
        QTest::newRow("KDE") << int(QDialogButtonBox::KdeLayout);
        QTest::newRow("macOS") << int(QDialogButtonBox::MacLayout);
        QTest::newRow("Android") << int(QDialogButtonBox::AndroidLayout);
    }
    void exitQuestionButtonOrderOnEveryDesktop() {
        QFETCH(int, layout);
        TUiFixture fixture(this, TCueMode::Real);
        const QString before = QApplication::style()->name();
        QApplication::setStyle(new TButtonLayoutStyle(layout));
        TSeenBox seen;
        HandleNextModal(this, [&](QWidget* box) {
            seen = Inspect(box);
            End(box, TEnding::Escape);
        });
        AskExitQuestion();
        QApplication::setStyle(before);
        // Yes stays on the left in every row, although the layouts would by themselves order the
        // two roles differently.
        QCOMPARE(seen.Buttons,
                 QStringList({QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")}));
    }

    void exitQuestionSoundsFirst() {
        TUiFixture fixture(this);
        fixture.Cues.ExitAnswer = false;
        QCOMPARE(AskExitQuestion(), false);
        QCOMPARE(AskExitQuestion(), false);
        const QStringList once{QStringLiteral("sound:SystemDefault"), QStringLiteral("exit?")};
        // Asked twice to show that one answer of No leaves nothing behind: the second call sounds
        // and asks again.
        QCOMPARE(fixture.Cues.Events, once + once);
    }

    void sessionEnd_data() {
        QTest::addColumn<bool>("endsSession");
        QTest::addColumn<bool>("interaction");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("events");
        const QStringList asked{QStringLiteral("sound:SystemDefault"), QStringLiteral("exit?")};
        QTest::newRow("log-out, Yes") << true << true << true << (asked + QStringList{"release"});
        QTest::newRow("log-out, No cancels")
            << true << true << false << (asked + QStringList{"cancel"});
        // Without interaction nothing may be asked, and neither release nor cancel may be called,
        // as there was no dialogue with the session to finish.
        QTest::newRow("log-out without interaction") << true << false << false << QStringList{};
        // Interaction is allowed here, so the empty list shows that it is the missing end of the
        // session that keeps the question away.
        QTest::newRow("checkpoint asks nothing") << false << true << false << QStringList{};
    }
    void sessionEnd() {
        QFETCH(bool, endsSession);
        QFETCH(bool, interaction);
        QFETCH(bool, answer);
        QFETCH(QStringList, events);
        TUiFixture fixture(this);
        fixture.Cues.ExitAnswer = answer;
        AnswerSessionRequest(SessionRequest(fixture.Cues, endsSession, interaction));
        QCOMPARE(fixture.Cues.Events, events);
    }

    // The session's quit after Yes closes the windows without a second question.
    void sessionQuitAfterYes() {
        TUiFixture fixture(this);
        fixture.Cues.ExitAnswer = true;
        TAskingWindow window;
        AnswerSessionRequest(SessionRequest(fixture.Cues, true, true));
        // Forgets the question just answered, so that the list below holds only what the quit
        // itself causes.
        fixture.Cues.Clear();
        QEvent quit(QEvent::Quit);
        // QApplication answers a quit event by closing its windows, which brings the window's
        // closeEvent and through it AskExitQuestion.
        QCoreApplication::sendEvent(qApp, &quit);
        QVERIFY(!window.isVisible());
        // The recorder would answer Yes to a second question as well, and the window would close
        // just the same; only the empty list shows that none was asked.
        QCOMPARE(fixture.Cues.Events, QStringList{});
        // The agreement to end the session must not outlast the quit that used it.
        QVERIFY(!SessionEndUnderway());
    }

    // A log-out that the session cancels after Yes: every later close asks again, with its
    // sound, and so does the next log-out.
    void cancelledLogOutAsksAgain() {
        TUiFixture fixture(this);
        fixture.Cues.ExitAnswer = true;
        AnswerSessionRequest(SessionRequest(fixture.Cues, true, true));
        fixture.Cues.Clear();
        const QStringList asked{QStringLiteral("sound:SystemDefault"), QStringLiteral("exit?")};

        // The answer changes to No, so that a Yes left over from the log-out would show at once as
        // a true result and as missing events.
        fixture.Cues.ExitAnswer = false;
        QVERIFY(!AskExitQuestion());
        QCOMPARE(fixture.Cues.Events, asked);
        fixture.Cues.Clear();
        AnswerSessionRequest(SessionRequest(fixture.Cues, true, true));
        // The next log-out is asked about like the first, and the No now cancels it.
        QCOMPARE(fixture.Cues.Events, asked + QStringList{"cancel"});
    }

    void hints_data() {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<int>("duration");
        QTest::newRow("two lines") << QStringLiteral("お届先を\n選んでください")
                                   << QStringLiteral("お届先を\n選んでください") << 30000;
        // Minus one is QWidget's own default, with which Qt works out the duration from the text's
        // length.
        QTest::newRow("none") << QString() << QString() << -1;
        // Qt would show a tool tip with tags as rich text. The characters are therefore escaped,
        // and the paragraph keeps white space as typed.
        QTest::newRow("markup shown as typed")
            << QStringLiteral("<b>重さ</b>")
            << QStringLiteral("<p style='white-space:pre'>&lt;b&gt;重さ&lt;/b&gt;</p>") << 30000;
    }
    void hints() {
        QFETCH(QString, hint);
        QFETCH(QString, toolTip);
        QFETCH(int, duration);
        QWidget control;
        // An earlier hint is set first, so the row without a hint shows that text and duration are
        // both taken back.
        SetHint(&control, QStringLiteral("earlier hint"));
        SetHint(&control, hint);
        QCOMPARE(control.toolTip(), toolTip);
        QCOMPARE(control.toolTipDuration(), duration);
    }

    // The application's style answers the program's hints whatever the desktop's style.
    void programStyleHints_data() {
        QTest::addColumn<int>("hint");
        QTest::addColumn<int>("answer");
        QTest::newRow("hint delay") << int(QStyle::SH_ToolTip_WakeUpDelay) << 500;
        QTest::newRow("buttons in the order added")
            << int(QStyle::SH_DialogButtonLayout) << int(QDialogButtonBox::WinLayout);
        // Zero asks the combo box to drop its list below itself instead of laying it over the box
        // as a menu.
        QTest::newRow("list below its box") << int(QStyle::SH_ComboBox_Popup) << 0;
    }
    void programStyleHints() {
        QFETCH(int, hint);
        QFETCH(int, answer);
        const QString before = QApplication::style()->name();
        InstallProgramStyle(*qApp);
        QCOMPARE(QApplication::style()->styleHint(static_cast<QStyle::StyleHint>(hint)), answer);
        QApplication::setStyle(before);
    }

    void soundChoice_data() {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QStringList>("themeFiles"); // under sounds/freedesktop/
        QTest::addColumn<QStringList>("workFiles");  // in the working folder
        // The sound's name in the theme; empty when a file is to be played instead.
        QTest::addColumn<QString>("eventId");
        QTest::addColumn<bool>("playsFile");
        QTest::newRow("question, Debian's theme")
            << "SystemQuestion" << QStringList{"stereo/window-question.oga", "stereo/bell.oga"}
            << QStringList{} << "window-question" << false;
        QTest::newRow("question, dialog-question first")
            << "SystemQuestion"
            << QStringList{"stereo/dialog-question.oga", "stereo/window-question.oga"}
            << QStringList{} << "dialog-question" << false;
        // The sound is found by its name alone, with another extension and directly in the theme's
        // folder.
        QTest::newRow("question, wav outside stereo")
            << "SystemQuestion" << QStringList{"window-question.wav"} << QStringList{}
            << "window-question" << false;
        QTest::newRow("default") << "SystemDefault" << QStringList{"stereo/bell.oga"}
                                 << QStringList{} << "bell" << false;
        QTest::newRow("no theme, alias as file")
            << "SystemQuestion" << QStringList{} << QStringList{"SystemQuestion"} << QString()
            << true;
        // With nothing to be found the choice still names "bell", so the caller has an event to
        // ask for.
        QTest::newRow("no theme, no file")
            << "SystemQuestion" << QStringList{} << QStringList{} << "bell" << false;
        QTest::newRow("theme before file") << "SystemDefault" << QStringList{"stereo/bell.oga"}
                                           << QStringList{"SystemDefault"} << "bell" << false;
    }
    void soundChoice() {
        QFETCH(QString, alias);
        QFETCH(QStringList, themeFiles);
        QFETCH(QStringList, workFiles);
        QFETCH(QString, eventId);
        QFETCH(bool, playsFile);
        TUiFixture fixture(this);
        const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
        const QString dataDir = fixture.HomeDir() + QStringLiteral("/system-share");
        // The fixture replaces only the user's own folders. The system's data folders are moved as
        // well, so that sound themes installed on the machine cannot change the result.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(dataDir));
        // Makes an empty file and the folders above it. Empty is enough, since the choice goes by
        // names and places and not by content.
        auto touch = [](const QString& path) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        for (const QString& name : themeFiles) {
            touch(dataDir + QStringLiteral("/sounds/freedesktop/") + name);
        }
        for (const QString& name : workFiles) {
            touch(fixture.WorkPath(name));
        }
        const TSoundChoice choice = ChooseSound(alias.toLatin1().constData());
        // Put back before the comparisons, which leave the function when they fail.
        qputenv("XDG_DATA_DIRS", dataDirs);
        QCOMPARE(choice.EventId, eventId);
        // A file is expected under its absolute path, so that it stays the same file if the
        // working folder changes later.
        QCOMPARE(choice.FileName,
                 playsFile ? QFileInfo(fixture.WorkPath(alias)).absoluteFilePath() : QString());
    }

    void fixtureGivesEachTestItsOwnFolders() {
        const QString before = QDir::currentPath();
        QStringList desktops;
        // Two rounds, each with a fixture that ends with the round; the folders of both are
        // compared afterwards.
        for (int i = 0; i < 2; ++i) {
            TUiFixture fixture(this);
            QCOMPARE(QDir::currentPath(), fixture.WorkDir());
            QCOMPARE(QDir::homePath(), fixture.HomeDir());
            // Shows that Qt reads the fixture's user-dirs.dirs anew and has not kept the folder of
            // an earlier fixture.
            QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                     fixture.DesktopDir());
            QVERIFY(QDir(fixture.DesktopDir()).exists());
            QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation),
                     fixture.HomeDir() + QStringLiteral("/.local/share/applications"));
            desktops << fixture.DesktopDir();
        }
        QVERIFY(desktops.at(0) != desktops.at(1));
        // The destructor has to return to the folder where the process was before.
        QCOMPARE(QDir::currentPath(), before);
    }

    void watchdogClosesUnexpectedBox() {
        TUiFixture fixture(this, TCueMode::Real);
        // Turns the failure that the watchdog reports into an expected one. It must stand before
        // the call, since it applies to the next check that runs, and Continue lets the test go on
        // to the count.
        QEXPECT_FAIL("", "the box is unexpected", Continue);
        // No HandleNextModal is armed, so this call returns only because the watchdog closes the
        // box.
        ShowCuedMessage(TCueKind::cueWarning, QStringLiteral("unexpected"));
        QCOMPARE(fixture.UnexpectedModals().size(), 1);
    }
};

// The macro prepares the platform and the temporary HOME before QApplication starts. The moc file
// is included below because a Q_OBJECT class defined in a source file needs its generated code in
// the same translation unit.
PORTENA_UITEST_MAIN(TestFrame)
#include "tst_frame.moc"
