// On a real X server, through the desktop's own opener: the tracking request reaches the default
// browser and the readme the default text viewer. Both are a recording program, made the
// defaults by a temporary XDG configuration.

#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "frame/testing/UiTest.h"

using namespace portena;
using portena::testing::TUiFixture;

namespace {

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// A recording program registered as the handler of web addresses and text files in the
// fixture's XDG folders; what it is handed ends up in Record(), one line each.
class TRecordingOpener {
public:
    explicit TRecordingOpener(const TUiFixture& fixture) : record_(fixture.HomeDir() + "/opened") {
        const QString program = fixture.HomeDir() + QStringLiteral("/recorder");
        ok_ = WriteAll(program, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" +
                                    QFile::encodeName(record_) + "\"\n") &&
              QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
        const QString data = qEnvironmentVariable("XDG_DATA_HOME");
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        const QByteArray defaults = "[Default Applications]\n"
                                    "x-scheme-handler/http=portena-recorder.desktop\n"
                                    "x-scheme-handler/https=portena-recorder.desktop\n"
                                    "text/plain=portena-recorder.desktop\n";
        ok_ = ok_ && QDir().mkpath(data + "/applications") &&
              WriteAll(data + "/applications/portena-recorder.desktop",
                       "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" +
                           QFile::encodeName(program) +
                           " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;"
                           "text/plain;\n") &&
              WriteAll(config + "/mimeapps.list", defaults) &&
              WriteAll(data + "/applications/mimeapps.list", defaults);
        // No desktop session of a known kind: the opener uses the XDG defaults above.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "BROWSER"}) {
            qunsetenv(name);
        }
    }
    bool Ok() const { return ok_; }
    QString Record() const { return record_; }

private:
    QString record_;
    bool ok_ = false;
};

} // namespace

class TestUnit2Browser : public QObject {
    Q_OBJECT
private slots:
    void trackingRequestReachesTheBrowser();
    void readmeReachesTheViewer();
};

void TestUnit2Browser::trackingRequestReachesTheBrowser() {
    TUiFixture fixture(this);
    TRecordingOpener opener(fixture);
    QVERIFY(opener.Ok());
    TForm1 main;
    TForm2 form;
    Form2 = &form;
    main.N3Click();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.Edit1);

    // Typed in full width, as an input method hands it over.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("１２３４－５６７８－９０１"));
    QApplication::sendEvent(form.Edit1, &typed);
    QTest::keyClick(form.Edit1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Button1);
    QTest::keyClick(form.Button1, Qt::Key_Space);

    QCOMPARE(form.Edit1->text(), QStringLiteral("1234-5678-901"));
    QTRY_COMPARE(ReadLines(opener.Record()),
                 QStringList({"http://trackings.post.japanpost.jp/cgi-bin/"
                              "parcel-detail?tr_num=1234-5678-901"}));
    QVERIFY(form.isVisible());
    QCOMPARE(fixture.Cues.Events, QStringList());
    Form2 = nullptr;
}

void TestUnit2Browser::readmeReachesTheViewer() {
    TUiFixture fixture(this);
    TRecordingOpener opener(fixture);
    QVERIFY(opener.Ok());
    const QString readme = QCoreApplication::applicationDirPath() + QStringLiteral("/readme.txt");
    QVERIFY(WriteAll(readme, "ポルテナ\n"));
    TForm1 main;

    main.NewWindow1Click();

    QTRY_VERIFY(!ReadLines(opener.Record()).isEmpty());
    QFile::remove(readme);
    const QString opened = ReadLines(opener.Record()).first();
    QVERIFY2(opened == readme || QUrl(opened).toLocalFile() == readme, qPrintable(opened));
}

PORTENA_UITEST_MAIN(TestUnit2Browser)
#include "tst_unit2_browser.moc"
