// Launchers written onto a full disk: a tmpfs of a few pages, mounted in a mount namespace of a
// child process and filled before the write. The write must fail with the disk's reason and
// leave the folder as it was: an earlier launcher byte for byte, no temporary file.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <stdexcept>

#include "shell/Launchers.h"
#include "testsupport/ChildAnswer.h"
#include "testsupport/FillDisk.h"
#include "testsupport/SmallTmpfs.h"

using namespace portena;

Q_DECLARE_METATYPE(TLauncherPlace)

namespace {

const QByteArray OldLauncher = "[Desktop Entry]\nType=Application\nName=old\nExec=/bin/true\n";
constexpr const char* NoNamespace = "skip: no mount namespace here";

// The folder's files with their bytes, hidden ones included, the filler by its name only.
QString Listing(const QString& folder) {
    QString listing;
    for (const QFileInfo& info : QDir(folder).entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        listing += info.fileName();
        if (info.fileName() != QStringLiteral("filler")) {
            QFile file(info.filePath());
            listing += QStringLiteral(": ") + QString::fromLatin1(file.open(QIODevice::ReadOnly)
                                                                      ? file.readAll().toHex()
                                                                      : "<unreadable>");
        }
        listing += u'\n';
    }
    return listing;
}

// In the child: the full tmpfs over `folder`, then the write. Answers the failure's text (or
// "written") and whether the folder changed.
QString WriteOntoFullDisk(const QString& folder, bool earlier, TLauncherPlace place) {
    const std::string path = QFile::encodeName(folder).toStdString();
    if (!testsupport::EnterOwnMountNamespace() || !testsupport::MountSmallTmpfs(path)) {
        return QString::fromLatin1(NoNamespace);
    }
    const QString file = folder + QStringLiteral("/ポルテナ.desktop");
    if (earlier) {
        QFile old(file);
        if (!old.open(QIODevice::WriteOnly) || old.write(OldLauncher) != OldLauncher.size()) {
            return QStringLiteral("cannot write the earlier launcher");
        }
    }
    if (!testsupport::FillDisk(path)) {
        return QStringLiteral("the disk did not fill");
    }
    const QString before = Listing(folder);
    QString answer = QStringLiteral("written");
    try {
        WriteLauncher(file, QStringLiteral("/usr/bin/portena"), place);
    } catch (const std::runtime_error& error) {
        answer = QString::fromUtf8(error.what());
    }
    const QString after = Listing(folder);
    return answer + (before == after
                         ? QStringLiteral("\nunchanged")
                         : QStringLiteral("\n") + before + QStringLiteral("=>\n") + after);
}

} // namespace

class TestLauncherFullDisk : public QObject {
    Q_OBJECT
private slots:
    void failsAndKeepsTheFolder_data();
    void failsAndKeepsTheFolder();
};

void TestLauncherFullDisk::failsAndKeepsTheFolder_data() {
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<TLauncherPlace>("place");
    QTest::newRow("desktop, earlier launcher") << true << TLauncherPlace::Desktop;
    QTest::newRow("desktop, none before") << false << TLauncherPlace::Desktop;
    QTest::newRow("applications, earlier launcher") << true << TLauncherPlace::Applications;
}

void TestLauncherFullDisk::failsAndKeepsTheFolder() {
    QFETCH(bool, earlier);
    QFETCH(TLauncherPlace, place);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.path() + QStringLiteral("/launchers");
    QVERIFY(QDir().mkpath(folder));

    const testsupport::TChildAnswer child = testsupport::AnswerFromChild(
        [&] { return WriteOntoFullDisk(folder, earlier, place).toStdString(); });
    const QString answer = QString::fromStdString(child.TextOrWhyNot());
    if (answer == QString::fromLatin1(NoNamespace)) {
        QSKIP(NoNamespace);
    }
    const QString file = folder + QStringLiteral("/ポルテナ.desktop");
    QCOMPARE(answer, QStringLiteral("「") + file + QStringLiteral("」を書き込めません: ") +
                         QStringLiteral("I/O ｴﾗｰ (28)") + QStringLiteral("\nunchanged"));
}

QTEST_GUILESS_MAIN(TestLauncherFullDisk)
#include "tst_launcher_full.moc"
