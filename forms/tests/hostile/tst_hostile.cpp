// The windows on the offscreen platform against what a user or a disk can throw at them: a
// megabyte pasted into the tracking box, ill-formed text and control characters in every text
// the program takes in, and saves of the origin or a launcher that the file system refuses.
// Each case ends in a result or in a message; a refused save leaves every file as it was.

#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QtTest>

#include <functional>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "frame/testing/TestFiles.h"
#include "frame/testing/UiTest.h"
#include "frame/testing/UrlCatcher.h"
#include "shell/Launchers.h"
#include "testsupport/ChildAnswer.h"
#include "testsupport/FillDisk.h"
#include "testsupport/SmallTmpfs.h"

using portena::TForm1;
using portena::TForm2;
using portena::TLauncherPlace;
using portena::testing::ReadFile;
using portena::testing::TUiFixture;
using portena::testing::TUrlCatcher;
using portena::testing::WriteFile;

namespace {

// A valid number must open exactly this text with the normalised number appended, and no other
// address.
const QString RequestPrefix =
    QStringLiteral("http://trackings.post.japanpost.jp/cgi-bin/parcel-detail?tr_num=");
// Follows the normalised number in the warning; the leading line break keeps the number on a line
// of its own, even when that line is empty.
const QString BadNumber = QStringLiteral("\n数値入力桁数が不正です。\nもう一度確認して下さい。");
const QString WarningSound = QStringLiteral("sound:SystemQuestion");
const QString AccessDenied = QStringLiteral("ﾌｧｲﾙへのｱｸｾｽが拒否されました");
constexpr int Megabyte = 1 << 20;
// Serves as both user and group id when a child started as root gives up its privileges.
constexpr uid_t UnprivilegedId = 65534;

// Every entry under a folder, hidden ones included, with its type, permissions and the bytes
// of a file or the target of a link; the filler of a full disk by its name only.
QString Snapshot(const QString& folder) {
    QStringList entries;
    // QDir::System is needed for links whose target does not exist: without it Qt leaves them out,
    // and the dangling portena.ini would be missing from both snapshots.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // lstat describes a link itself, where stat would follow it and fail on a dangling one.
        struct stat status {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        // The mode is written in octal and holds type and permissions together: a regular file
        // with permissions 0644 gives "100644". A save that only altered permissions would
        // therefore show as a change.
        QString entry = path.mid(folder.size()) + QStringLiteral(" %1").arg(status.st_mode, 0, 8);
        // Links are tested first because isFile() follows them and is true for a link to a file.
        if (info.isSymLink()) {
            entry += QStringLiteral(" -> ") + info.symLinkTarget();
        } else if (info.isFile() && info.fileName() != QStringLiteral("filler")) {
            // Hex keeps NUL and line break bytes from disturbing the text, in which a line break
            // separates entries.
            entry += QStringLiteral(": ") + QString::fromLatin1(ReadFile(path).toHex());
        }
        entries << entry;
    }
    // The iterator promises no order, so without sorting two snapshots of the same folder could
    // differ.
    entries.sort();
    return entries.join(u'\n');
}

// How a child process is set up before it saves.
enum class TChildPlace {
    AsIs,         // nothing more
    Unprivileged, // as a user without privileges, owning the working folder
    FullDisk,     // the folder is a tmpfs of a few pages, filled up after `prepare`
    ReadOnlyDisk, // the folder is a read-only bind mount of itself
};

// One reason covers three failures: entering the namespace, mounting the tmpfs and making the bind
// mount. The caller turns it into a skipped row, not a failed one.
constexpr const char* NoNamespace = "no mount namespace here";

// Sets the child up as `place` says; an empty answer when it is ready, else why not.
QString SetUpChild(TChildPlace place, const QString& folder, const std::function<void()>& prepare) {
    const QByteArray path = QFile::encodeName(folder);
    // Must come before the mounts below, which are meant for the child alone.
    if (place == TChildPlace::FullDisk || place == TChildPlace::ReadOnlyDisk) {
        if (!portena::testsupport::EnterOwnMountNamespace()) {
            return QString::fromLatin1(NoNamespace);
        }
    }
    // The order is fixed: a mount hides what the folder held before, so the files are prepared
    // after it, and they need space, so they are prepared before the disk is filled.
    if (place == TChildPlace::FullDisk) {
        if (!portena::testsupport::MountSmallTmpfs(path.toStdString())) {
            return QString::fromLatin1(NoNamespace);
        }
        // The working folder may be the mount point: enter the new file system.
        ::chdir(QFile::encodeName(QDir::currentPath()).constData());
        prepare();
        if (!portena::testsupport::FillDisk(path.toStdString())) {
            return QStringLiteral("the disk did not fill");
        }
        // Returning here keeps `prepare` from running a second time on the full disk.
        return {};
    }
    // The other places are prepared while the folder can still be written and the child still has
    // the rights it started with.
    prepare();
    if (place == TChildPlace::ReadOnlyDisk) {
        // Two calls are needed because Linux ignores the read-only flag when a bind mount is first
        // made; the remount applies it.
        if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                    nullptr) != 0) {
            return QString::fromLatin1(NoNamespace);
        }
    }
    // Root passes over permission bits, so a read-only file would not refuse its save. A test run
    // started by an ordinary user needs no change and skips this block.
    if (place == TChildPlace::Unprivileged && ::geteuid() == 0) {
        // Ownership moves while the child is still root. The prepared permissions grant access to
        // the owner alone, so the new user must own the entries to read them; lchown changes a
        // link and not its target.
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        ::lchown(path.constData(), UnprivilegedId, UnprivilegedId);
        while (it.hasNext()) {
            ::lchown(QFile::encodeName(it.next()).constData(), UnprivilegedId, UnprivilegedId);
        }
        // The user id goes last: once it is given up, the process may no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedId) != 0 ||
            ::setuid(UnprivilegedId) != 0) {
            return QStringLiteral("cannot drop privileges");
        }
    }
    return {};
}

// Runs `save` in a child process set up as `place` says and answers with the cues it gave and
// whether `folder` changed: "<cues>\n--\nunchanged", or what the folder held before and after.
// A child that cannot be set up answers "skip: <why>".
QString SaveInChild(TUiFixture& fixture, TChildPlace place, const QString& folder,
                    const std::function<void()>& prepare, const std::function<void()>& save) {
    // Runs wholly in the child. Its cues and snapshots stay in that process, so the outcome
    // travels back as one text.
    const auto inChild = [&]() -> QString {
        QString answer = SetUpChild(place, folder, prepare);
        if (!answer.isEmpty()) {
            return QStringLiteral("skip: ") + answer;
        }
        // A user without privileges may not pass the folders above the working folder.
        const QString seen = folder == QDir::currentPath() ? QStringLiteral(".") : folder;
        // Drops cues from before the save, so the answer holds those of `save` alone.
        fixture.Cues.Clear();
        // Taken after the set-up, so prepared files and the filler do not count as changes.
        const QString before = Snapshot(seen);
        save();
        const QString after = Snapshot(seen);
        // An unreadable folder would give two empty snapshots, which would compare as "unchanged";
        // this test comes first to rule that out.
        return !QDir(seen).isReadable()
                   ? QStringLiteral("the folder cannot be seen")
                   : fixture.Cues.Events.join(u'\n') + QStringLiteral("\n--\n") +
                         (before == after ? QStringLiteral("unchanged")
                                          : before + QStringLiteral("\n=> \n") + after);
    };
    const portena::testsupport::TChildAnswer child =
        portena::testsupport::AnswerFromChild([&] { return inChild().toStdString(); });
    return QString::fromStdString(child.TextOrWhyNot());
}

// A text of about a megabyte: `unit` repeated, then `tail`.
QString Repeated(const QString& unit, const QString& tail = {}) {
    // Counts UTF-8 bytes, not characters, and rounds down: "あ" takes 3 bytes, so 1048576 / 3 gives
    // 349525 repeats. An empty unit would divide by zero.
    return unit.repeated(Megabyte / static_cast<int>(unit.toUtf8().size())) + tail;
}

} // namespace

// Qt Test calls each _data slot to fill a table, then runs the slot of the same name once per row,
// with init values fetched by column name.
class TestHostile : public QObject {
    Q_OBJECT
private slots:
    void trackingBox_data();
    void trackingBox();
    void originFileAtStart_data();
    void originFileAtStart();
    void originSaveRefused_data();
    void originSaveRefused();
    void launcherRefused_data();
    void launcherRefused();
};

void TestHostile::trackingBox_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("number"); // the normalised number
    QTest::addColumn<bool>("valid");     // handed over, else the warning

    const QString digits = QStringLiteral("12345678901");
    const auto row = [](const char* name, const QString& pasted, const QString& number,
                        bool valid) { QTest::newRow(name) << pasted << number << valid; };
    // Also shows that the box has no length limit: with QLineEdit's default of 32767 characters
    // the paste would be cut and the digits at the end lost.
    row("a megabyte of letters, the number at its end", Repeated(QStringLiteral("x"), digits),
        digits, true);
    row("a megabyte of letters, the number at its start", digits + Repeated(QStringLiteral("あ")),
        digits, true);
    // The digits come through normalising whole and are refused afterwards; the warning then
    // carries the full megabyte.
    row("a megabyte of digits", Repeated(QStringLiteral("1")), Repeated(QStringLiteral("1")),
        false);
    // Each full-width hyphen becomes one ASCII hyphen and is kept, hence the expected count of
    // Megabyte / 3, the same 349525 that Repeated gives for a 3-byte character.
    row("a megabyte of hyphens", Repeated(QStringLiteral("－")), QString(Megabyte / 3, u'-'),
        false);
    // The escape sequence's "[" and "K" must go as well as the control characters. The literal is
    // split after \x7f because a hex escape would otherwise swallow the digit 6 that follows.
    row("control characters among the digits",
        QStringLiteral("\t1\r2\n3") + QChar(0) +
            QStringLiteral("4\x1b[K5\x7f"
                           "6\u0085"
                           "7\u2028"
                           "8\u200e9\u202e0\ufeff1\b"),
        digits, true);
    // Covers a high half before a digit, a low half alone and a high half at the end of the text;
    // none may take a neighbouring digit with it.
    row("lone surrogates among the digits",
        QStringLiteral("1234") + QChar(0xD800) + QStringLiteral("5678") + QChar(0xDC00) +
            QStringLiteral("901") + QChar(0xDBFF),
        digits, true);
    // The bytes C0 B1 are an overlong form of "1". A lenient decoder would add that digit and make
    // twelve; as replacement characters they drop out, leaving 1234, 5678 and 901.
    row("replacement characters from ill-formed UTF-8",
        QString::fromUtf8("\xE6\x97"
                          "1234\xC0\xB1"
                          "5678\xFF\xFE"
                          "901\xF0\x9F"),
        digits, true);
    row("characters beyond the first plane", QStringLiteral("1😀2😀3😀4😀5😀6😀7😀8😀9😀0😀1"), digits, true);
    // Nothing is left after normalising, so the warning starts directly with its line break.
    row("only control characters", QStringLiteral("\t\r\n\x1b\x7f\u2028"), QString(), false);
}

void TestHostile::trackingBox() {
    QFETCH(QString, pasted);
    QFETCH(QString, number);
    QFETCH(bool, valid);
    TUiFixture fixture(this);
    TUrlCatcher urls;
    TForm2 form;
    form.show();

    // Pasting sends the text through the edit box's own input handling, which setText would not do
    // in the same way.
    QGuiApplication::clipboard()->setText(pasted);
    form.Edit1->paste();
    form.Button1->click();

    if (valid) {
        QCOMPARE(fixture.Cues.Events, QStringList());
        QCOMPARE(urls.Opened, QStringList({RequestPrefix + number}));
        // The box now shows the normalised number in place of what was pasted.
        QCOMPARE(form.Edit1->text(), number);
    } else {
        // The order counts: the sound is recorded before the message.
        QCOMPARE(fixture.Cues.Events,
                 QStringList({WarningSound, QStringLiteral("warning:") + number + BadNumber}));
        QCOMPARE(urls.Opened, QStringList());
    }
}

void TestHostile::originFileAtStart_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("origin"); // the prefecture selected
    QTest::addColumn<QString>("error");  // the error box's text, or empty for none

    const auto row = [](const char* name, const QByteArray& bytes, const QString& origin,
                        const QString& error) { QTest::newRow(name) << bytes << origin << error; };
    // Adds the closing quote; the caller's text brings the opening one, so a row can also end in
    // the "…" of a shortened text.
    const auto notNumber = [](const QString& text) {
        return text + QStringLiteral("' は整数ではありません.");
    };
    // The cut-off sequence E6 97 becomes one replacement character, while C0, B7 and FF become one
    // each. The overlong C0 B7 must not be read as a second 7.
    row("ill-formed UTF-8",
        QByteArray("\xE6\x97"
                   "7\xC0\xB7\xFF"),
        QString(), notNumber(QStringLiteral("'\uFFFD7\uFFFD\uFFFD\uFFFD")));
    row("control characters", QByteArray("\x01\x1b[2J\t7\x7f\n"), QString(),
        notNumber(QStringLiteral("'\x01\x1b[2J\t7\x7f\n")));
    // The message quotes the first 200 characters and then "…", so the error box stays bounded
    // whatever the file holds.
    row("a megabyte on the first line", QByteArray(Megabyte, 'x'), QString(),
        notNumber(QStringLiteral("'") + QString(200, u'x') + QStringLiteral("…")));
    // The explicit length 3 keeps the NUL, which ends the number. The bytes after it are ignored,
    // and 13 selects index 12 of the list.
    row("a megabyte after the number", QByteArray("13\0", 3) + QByteArray(Megabyte, '\xFF'),
        QStringLiteral("東京"), QString());
    // Leading spaces are skipped however many there are; 7 selects index 6.
    row("a megabyte of spaces before the number", QByteArray(Megabyte, ' ') + "7",
        QStringLiteral("福島"), QString());
}

void TestHostile::originFileAtStart() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, origin);
    QFETCH(QString, error);
    TUiFixture fixture(this);
    // Must be written before the form is built, since construction is what reads it.
    WriteFile(fixture.WorkPath(QStringLiteral("portena.ini")), bytes);

    TForm1 form;

    QCOMPARE(fixture.Cues.Events,
             error.isEmpty() ? QStringList() : QStringList({QStringLiteral("error:") + error}));
    QCOMPARE(form.ComboBox1->currentText(), origin);
}

void TestHostile::originSaveRefused_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("error");

    const auto row = [](const char* name, TChildPlace place, const QString& error) {
        QTest::newRow(name) << static_cast<int>(place) << error;
    };
    row("read-only folder without portena.ini", TChildPlace::Unprivileged, AccessDenied + u'.');
    row("read-only portena.ini", TChildPlace::Unprivileged, AccessDenied + u'.');
    row("full disk", TChildPlace::FullDisk, QStringLiteral("I/O ｴﾗｰ (28)"));
    row("portena.ini is a folder", TChildPlace::AsIs, QStringLiteral("I/O ｴﾗｰ (21)"));
    // In a folder shared as /tmp is, another user's link may lead to any file of the user's.
    row("portena.ini is another user's link, shared like /tmp", TChildPlace::AsIs,
        QStringLiteral(
            "「portena.ini」は共有フォルダにある他のユーザーのリンクなので、たどりません."));
}

void TestHostile::originSaveRefused() {
    QFETCH(int, place);
    QFETCH(QString, error);
    TUiFixture fixture(this);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString folder = fixture.WorkDir();
    const QString file = fixture.WorkPath(QStringLiteral("portena.ini"));
    if (tag.contains(QStringLiteral("another user's")) && ::geteuid() != 0) {
        QSKIP("only root can give a link to another user");
    }
    TForm1 form;
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("沖縄")));

    const auto prepare = [&] {
        if (tag.contains(QStringLiteral("folder")) && !tag.startsWith(QStringLiteral("read"))) {
            QDir().mkpath(file + QStringLiteral("/kept"));
        } else if (tag.contains(QStringLiteral("link"))) {
            WriteFile(fixture.WorkPath(QStringLiteral("victim.ini")), QByteArray("13\0", 3));
            QFile::link(QStringLiteral("victim.ini"), file);
            ::chmod(QFile::encodeName(folder).constData(), 01777);
            ::lchown(QFile::encodeName(file).constData(), 65534, 65534);
        } else if (!tag.contains(QStringLiteral("without"))) {
            WriteFile(file, QByteArray("13\0", 3));
        }
        if (tag.startsWith(QStringLiteral("read-only folder"))) {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        } else if (tag == QStringLiteral("read-only portena.ini")) {
            QFile::setPermissions(file, QFileDevice::ReadOwner);
        }
    };
    const QString answer = SaveInChild(fixture, static_cast<TChildPlace>(place), folder, prepare,
                                       [&] { form.New1->trigger(); });
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (answer.startsWith(QStringLiteral("skip: "))) {
        QSKIP(qPrintable(answer));
    }
    QCOMPARE(answer, QStringLiteral("error:") + error + QStringLiteral("\n--\nunchanged"));
}

void TestHostile::launcherRefused_data() {
    QTest::addColumn<int>("where");
    QTest::addColumn<int>("place");
    QTest::addColumn<bool>("earlier"); // an earlier launcher lies there
    QTest::addColumn<QString>("reason");

    const auto row = [](const char* name, TLauncherPlace where, TChildPlace place, bool earlier,
                        const QString& reason) {
        QTest::newRow(name) << static_cast<int>(where) << static_cast<int>(place) << earlier
                            << reason;
    };
    const QString noSpace = QStringLiteral("I/O ｴﾗｰ (28)");
    const QString refused = QStringLiteral("ﾌｧｲﾙへのｱｸｾｽが拒否されました");
    row("full desktop, earlier launcher", TLauncherPlace::Desktop, TChildPlace::FullDisk, true,
        noSpace);
    row("full desktop", TLauncherPlace::Desktop, TChildPlace::FullDisk, false, noSpace);
    row("full applications folder", TLauncherPlace::Applications, TChildPlace::FullDisk, true,
        noSpace);
    // A read-only disk is expected to give the same wording as a refused access, without an errno
    // number.
    row("read-only desktop, earlier launcher", TLauncherPlace::Desktop, TChildPlace::ReadOnlyDisk,
        true, refused);
    row("read-only applications folder", TLauncherPlace::Applications, TChildPlace::ReadOnlyDisk,
        false, refused);
}

void TestHostile::launcherRefused() {
    QFETCH(int, where);
    QFETCH(int, place);
    QFETCH(bool, earlier);
    QFETCH(QString, reason);
    TUiFixture fixture(this);
    TForm1 form;
    const auto launcherPlace = static_cast<TLauncherPlace>(where);
    const QString file = portena::LauncherPath(launcherPlace);
    const QString folder = QFileInfo(file).absolutePath();
    // Made in the parent because the child mounts on this folder, and a mount point must exist.
    QVERIFY(QDir().mkpath(folder));

    const auto prepare = [&] {
        if (earlier) {
            // A complete older launcher: a save that emptied or cut it before failing would show
            // in the snapshot.
            WriteFile(file, "[Desktop Entry]\nType=Application\nName=old\nExec=/bin/true\n");
        }
    };
    const QString answer =
        SaveInChild(fixture, static_cast<TChildPlace>(place), folder, prepare, [&] {
            (launcherPlace == TLauncherPlace::Desktop ? form.N1 : form.N2)->trigger();
        });
    if (answer.startsWith(QStringLiteral("skip: "))) {
        QSKIP(qPrintable(answer));
    }
    const QString refused =
        QStringLiteral("error:「") + file + QStringLiteral("」を書き込めません: ");
    // The three checks go from general to exact: the message names this launcher's path, the
    // folder is unchanged, and the answer has the two line breaks of a single one-line cue.
    QVERIFY2(answer.startsWith(refused), qPrintable(answer));
    QVERIFY2(answer.endsWith(QStringLiteral("\n--\nunchanged")), qPrintable(answer));
    QVERIFY2(answer.count(u'\n') == 2, qPrintable(answer)); // one cue, no confirmation
    // The error box's "." follows a reason that ends in a Japanese character, not one in ")".
    const QString shown = reason.endsWith(u')') ? reason : reason + u'.';
    // The line break at the end makes the reason the whole rest of the message, so a longer text
    // that merely begins with it fails.
    QVERIFY2(answer.startsWith(refused + shown + u'\n'), qPrintable(answer));
}

PORTENA_UITEST_MAIN(TestHostile)
#include "tst_hostile.moc"
