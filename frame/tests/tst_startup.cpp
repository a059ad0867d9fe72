// The application as the program starts it: the window system it asks for, its own style
// whatever the desktop asks for, Qt's own texts in Japanese in every locale, boxes without
// minimise and maximise, and cues that say nothing on standard error without a sound device.
//
// Run with QT_STYLE_OVERRIDE=Windows and LANG=C, as a desktop with its own style and an English
// session would start the program.

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <memory>

#include "frame/CueSound.h"
#include "frame/Cues.h"
#include "frame/Startup.h"
#include "frame/testing/UiTest.h"

using namespace portena;
using portena::testing::HandleNextModal;
using portena::testing::TCueMode;
using portena::testing::TUiFixture;

namespace {

// The child's part of cueQuietWithoutSoundDevice.
constexpr const char* PlayCueOption = "--play-cue";

// A caption without its mnemonic and shortcut: "元に戻す(&U)\tCtrl+Z" gives "元に戻す".
QString Bare(QString caption) {
    caption = caption.section(QLatin1Char('\t'), 0, 0);
    const qsizetype mnemonic = caption.indexOf(QStringLiteral("(&"));
    if (mnemonic >= 0) {
        caption.truncate(mnemonic);
    }
    return caption.remove(QLatin1Char('&'));
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void platformToAsk_data() {
        QTest::addColumn<QByteArray>("userPlatform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("asked");
        QTest::newRow("X11 or XWayland")
            << QByteArray() << QByteArray(":0") << QByteArray("xcb;wayland");
        QTest::newRow("Wayland without X")
            << QByteArray() << QByteArray() << QByteArray("wayland;xcb");
        QTest::newRow("the user's choice wins")
            << QByteArray("wayland") << QByteArray(":0") << QByteArray();
        QTest::newRow("the user's choice without X")
            << QByteArray("offscreen") << QByteArray() << QByteArray();
    }
    void platformToAsk() {
        QFETCH(QByteArray, userPlatform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, asked);
        QCOMPARE(PlatformToAsk(userPlatform, display), asked);
    }

    // The whole command line that Qt gets: the program's name, its style, and the window
    // system unless the user chose one; nothing of the user's own command line.
    void qtArguments_data() {
        QTest::addColumn<QByteArray>("programName");
        QTest::addColumn<QByteArray>("userPlatform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("X11 or XWayland")
            << QByteArray("/usr/bin/portena") << QByteArray() << QByteArray(":0")
            << QStringList{"/usr/bin/portena", "-style", "fusion", "-platform", "xcb;wayland"};
        QTest::newRow("Wayland without X")
            << QByteArray("portena") << QByteArray() << QByteArray()
            << QStringList{"portena", "-style", "fusion", "-platform", "wayland;xcb"};
        QTest::newRow("the user's window system")
            << QByteArray("portena") << QByteArray("wayland") << QByteArray(":0")
            << QStringList{"portena", "-style", "fusion"};
        QTest::newRow("no program name") << QByteArray() << QByteArray("xcb") << QByteArray(":1")
                                         << QStringList{"portena", "-style", "fusion"};
    }
    void qtArguments() {
        QFETCH(QByteArray, programName);
        QFETCH(QByteArray, userPlatform);
        QFETCH(QByteArray, display);
        QFETCH(QStringList, arguments);
        const QByteArray savedPlatform = qgetenv("QT_QPA_PLATFORM");
        const QByteArray savedDisplay = qgetenv("DISPLAY");
        const auto setOrUnset = [](const char* name, const QByteArray& value) {
            if (value.isEmpty()) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        };
        setOrUnset("QT_QPA_PLATFORM", userPlatform);
        setOrUnset("DISPLAY", display);
        TQtArguments qtArguments(programName.isNull() ? nullptr : programName.constData());
        setOrUnset("QT_QPA_PLATFORM", savedPlatform);
        setOrUnset("DISPLAY", savedDisplay);

        QStringList given;
        for (int i = 0; i < qtArguments.Count(); ++i) {
            given << QString::fromLocal8Bit(qtArguments.Values()[i]);
        }
        QCOMPARE(given, arguments);
        QCOMPARE(qtArguments.Values()[qtArguments.Count()], nullptr); // as argv ends
    }

    void ownStyleWhateverTheDesktopAsks() {
        QCOMPARE(qgetenv("QT_STYLE_OVERRIDE"), QByteArray("Windows"));
        auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(style != nullptr);
        QCOMPARE(style->baseStyle()->name(), QStringLiteral("fusion"));
        // A box's buttons and a list are drawn by the same style.
        QLineEdit edit;
        QCOMPARE(edit.style(), QApplication::style());
    }

    void qtTextsInJapanese() {
        QCOMPARE(qgetenv("LANG"), QByteArray("C"));
        QLineEdit edit;
        edit.setText(QStringLiteral("12345678901"));
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList captions;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                captions << Bare(action->text());
            }
        }
        for (const char* japanese :
             {"元に戻す", "やり直す", "切り取り", "コピー", "貼り付け", "削除", "すべてを選択"}) {
            QVERIFY2(captions.contains(QString::fromUtf8(japanese)),
                     qPrintable(captions.join(QLatin1Char(','))));
        }
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(Bare(buttons.button(QDialogButtonBox::Cancel)->text()),
                 QStringLiteral("キャンセル"));
    }

    void boxesNeitherMinimiseNorMaximise() {
        TUiFixture fixture(this, TCueMode::Real);
        Qt::WindowFlags flags;
        HandleNextModal(this, [&](QWidget* box) {
            flags = box->windowFlags();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        ShowCuedMessage(TCueKind::cueWarning, QStringLiteral("重さを選んでください"));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }

    void cueQuietWithoutSoundDevice_data() {
        QTest::addColumn<QString>("alias");
        QTest::newRow("question") << "SystemQuestion";
        QTest::newRow("default") << "SystemDefault";
    }
    void cueQuietWithoutSoundDevice() {
        QFETCH(QString, alias);
        // A HOME without .asoundrc: ALSA looks for its default device, which a machine without
        // a sound card does not have.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("ALSA_CONFIG_PATH"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(PlayCueOption), alias});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(child.readAllStandardError()), QString());
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], PlayCueOption) == 0) {
        // Two cues, the second cutting the first off, then time for the sound to be tried.
        QCoreApplication app(argc, argv);
        PlayDesktopSound(argv[2]);
        PlayDesktopSound(argv[2]);
        QThread::msleep(500);
        return 0;
    }
    portena::testing::PrepareUiTestEnvironment();
    TQtArguments qtArguments(argc > 0 ? argv[0] : nullptr);
    QApplication app(qtArguments.Count(), qtArguments.Values());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    PrepareApplication(app);
    TestStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
