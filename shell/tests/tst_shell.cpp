// Launchers written into temporary XDG folders and read back the way desktops read them; the
// readme found from the program's folder; the web addresses.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "shell/Launchers.h"
#include "shell/ProgramPath.h"
#include "shell/Shell.h"
#include "testsupport/ChildAnswer.h"
#include "testsupport/FailingSyscall.h"

using namespace portena;

namespace {

// A temporary HOME with its own user-dirs.dirs (a Japanese desktop folder, as a Japanese
// session names it) and XDG folders; the environment is restored afterwards.
class TTempHome {
public:
    // Saves the three variables before changing them, then builds the home folder from the inside
    // out: home_ first, since Desktop() and NameDesktop() work from it, then .config, without
    // which NameDesktop() could not open its file. The applications folder is not made here.
    TTempHome() {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            // For an unset variable qgetenv gives a null array, for one set to nothing an empty
            // but non-null one; the destructor needs that difference.
            saved_.insert(name, qgetenv(name));
        }
        home_ = dir_.path() + QStringLiteral("/home");
        QDir().mkpath(home_ + QStringLiteral("/.config"));
        QDir().mkpath(Desktop());
        NameDesktop("$HOME/デスクトップ");
        qputenv("HOME", QFile::encodeName(home_));
        // With this one unset, Qt reads user-dirs.dirs from .config below HOME, which is the file
        // written above. A value left over from the session would lead it to the tester's own
        // settings.
        qunsetenv("XDG_CONFIG_HOME");
        // LauncherPath() then falls back to .local/share/applications below HOME, which is what
        // Applications() returns.
        qunsetenv("XDG_DATA_HOME");
    }
    // Runs before the members are destroyed, so the environment points back to the real home
    // before dir_ removes the temporary tree.
    ~TTempHome() {
        for (auto it = saved_.cbegin(); it != saved_.cend(); ++it) {
            // Null means the variable was not set at all. Putting back an empty value instead
            // would leave it set, which is a different state for code that asks.
            if (it.value().isNull()) {
                qunsetenv(it.key());
            } else {
                qputenv(it.key(), it.value());
            }
        }
    }
    TTempHome(const TTempHome&) = delete;
    TTempHome& operator=(const TTempHome&) = delete;

    // The desktop folder's value in user-dirs.dirs, as written there.
    void NameDesktop(const QByteArray& value) const {
        // Opening for writing empties the file, so a second call replaces the value that the
        // constructor wrote. The value comes as bytes and goes out unchanged between the quotes,
        // which lets a test put a NUL into it.
        QFile dirs(home_ + QStringLiteral("/.config/user-dirs.dirs"));
        if (dirs.open(QIODevice::WriteOnly)) {
            dirs.write("XDG_DESKTOP_DIR=\"" + value + "\"\n");
        }
    }

    QString Root() const { return dir_.path(); }
    QString Home() const { return home_; }
    // The folder that the constructor makes and names. It does not follow later calls of
    // NameDesktop(); a test that names another folder works out that path itself.
    QString Desktop() const { return home_ + QStringLiteral("/デスクトップ"); }
    QString Applications() const { return home_ + QStringLiteral("/.local/share/applications"); }

private:
    QTemporaryDir dir_;
    QString home_;
    // The keys are compared as pointers, not as text. That is enough here, because they are string
    // literals that outlive the map and are only walked through, not looked up.
    QMap<const char*, QByteArray> saved_;
};

// Takes the right to write into a folder away, for root as well (through the immutable
// attribute, where the file system has it), and gives it back at the end.
class TReadOnlyFolder {
public:
    // First takes the write bits away, which leaves the owner reading and entering (0500). Root
    // may still write after that, so Writable() is asked, and only then is the immutable attribute
    // tried. A chattr that is missing or fails gives a result other than 0 and leaves immutable_
    // false; callers that need the lock must ask Writable() themselves.
    explicit TReadOnlyFolder(const QString& folder) : folder_(folder) {
        QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadUser | QFileDevice::ExeUser);
        if (Writable()) {
            immutable_ = QProcess::execute(QStringLiteral("chattr"), {"+i", folder_}) == 0;
        }
    }
    // The attribute must go first: the permissions of an immutable folder cannot be changed. The
    // folder ends with full rights for its owner (0700) whatever it had before, so that the
    // temporary tree around it can be removed. An object of this class must therefore be destroyed
    // before the TTempHome that holds its folder.
    ~TReadOnlyFolder() {
        if (immutable_) {
            QProcess::execute(QStringLiteral("chattr"), {"-i", folder_});
        }
        QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                           QFileDevice::WriteUser | QFileDevice::ExeUser);
    }
    // A copy's destructor would give the rights back while the original is still meant to hold
    // them.
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

    // Asks the system instead of looking at the mode bits, so that root's override and the
    // immutable attribute are both taken into account. A folder that does not exist also counts as
    // not writable.
    bool Writable() const { return ::access(QFile::encodeName(folder_).constData(), W_OK) == 0; }

private:
    QString folder_;
    bool immutable_ = false;
};

// A file that is missing or cannot be opened reads as empty, so a comparison with expected bytes
// fails without a separate check.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the file or empties an existing one; its folder must already exist.
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The keys of a desktop entry's one group, with the string escapes undone.
std::optional<QMap<QString, QString>> ReadEntry(const QString& path) {
    // A missing file gives no lines and is refused below. Skipping empty parts drops the piece
    // after the last line break, and blank lines with it.
    const QStringList lines = QString::fromUtf8(ReadAll(path)).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines.first() != QStringLiteral("[Desktop Entry]")) {
        return std::nullopt;
    }
    QMap<QString, QString> keys;
    for (const QString& line : lines.mid(1)) {
        const qsizetype equals = line.indexOf(u'=');
        // Without "=" the index is -1 and with an empty key it is 0; both are refused, and so is a
        // second group's header. A repeated key is refused too, since the map would otherwise keep
        // one value and hide the other. Only the first "=" divides: "Exec=a=b" gives the key
        // "Exec" and the value "a=b".
        if (equals <= 0 || keys.contains(line.left(equals))) {
            return std::nullopt;
        }
        QString value;
        const QString raw = line.mid(equals + 1);
        // Undoes EscapeStringValue(), the outer of the two layers on an Exec line. A quote in a
        // path is written as \\" in the file: the first layer read here leaves \", and SplitExec()
        // then makes " of it.
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != u'\\') {
                value += raw[i];
                continue;
            }
            // Steps from the backslash to the character it escapes. A backslash at the end of the
            // line has none, and the entry is refused.
            if (++i == raw.size()) {
                return std::nullopt;
            }
            switch (raw[i].unicode()) {
            // An escape that entries may hold although EscapeStringValue() does not write it.
            case u's':
                value += u' ';
                break;
            case u'n':
                value += u'\n';
                break;
            case u't':
                value += u'\t';
                break;
            case u'r':
                value += u'\r';
                break;
            case u'\\':
                value += u'\\';
                break;
            // Refusing unknown escapes catches an Exec value that was quoted but not escaped a
            // second time: its \" would arrive here as it stands.
            default:
                return std::nullopt;
            }
        }
        keys.insert(line.left(equals), value);
    }
    return keys;
}

// Splits an Exec value into its arguments by the quoting rules of desktop entries: arguments
// apart by spaces; inside double quotes a backslash keeps the next of ", `, $ and \; "%%" is a
// percent sign. Anything else (an unquoted reserved character, a lone backslash, a field code)
// is refused.
std::optional<QStringList> SplitExec(const QString& exec) {
    QStringList arguments;
    // One index runs through the whole value. At the top of the outer loop it stands on a space or
    // on the opening quote of an argument, and the inner loop leaves it just behind the closing
    // quote.
    qsizetype i = 0;
    while (i < exec.size()) {
        if (exec[i] == u' ') {
            ++i;
            continue;
        }
        if (exec[i] != u'"') {
            return std::nullopt; // every argument the program writes is quoted
        }
        QString argument;
        // Starts behind the opening quote and ends only at the closing one. An empty pair of
        // quotes gives an empty argument; a quote that is never closed is refused.
        for (++i;; ++i) {
            if (i == exec.size()) {
                return std::nullopt;
            }
            const QChar c = exec[i];
            if (c == u'"') {
                // The break skips the loop's own step, so the closing quote is passed here.
                ++i;
                break;
            }
            // Inside the quotes these two must carry a backslash, so meeting one bare means that
            // the writer forgot to escape it.
            if (c == u'`' || c == u'$') {
                return std::nullopt;
            }
            if (c == u'\\') {
                // One backslash in a path is two in the quoted argument and four in the file.
                // ReadEntry() has already turned the four into two, and this turns the two into
                // one.
                if (++i == exec.size() || !QStringLiteral("\"`$\\").contains(exec[i])) {
                    return std::nullopt;
                }
                argument += exec[i];
            } else if (c == u'%') {
                // A percent sign followed by anything but another one would be a field code, which
                // a desktop replaces. The path part "100%" has to arrive as "100%%".
                if (++i == exec.size() || exec[i] != u'%') {
                    return std::nullopt;
                }
                argument += u'%';
            } else {
                argument += c;
            }
        }
        // The closing quote must be followed by a space or the end of the value. Text glued to it,
        // as in "a"b, is refused instead of being read as a second argument.
        if (i < exec.size() && exec[i] != u' ') {
            return std::nullopt;
        }
        arguments << argument;
    }
    return arguments;
}

// A program that writes what it was started with: its own path, its arguments, its folder.
const QByteArray RecorderScript = "#!/bin/sh\n"
                                  "{ printf '%s\\0' \"$0\" \"$#\"\n"
                                  "  for a in \"$@\"; do printf '%s\\0' \"$a\"; done\n"
                                  "  pwd; } > \"$PORTENA_RECORD.part\"\n"
                                  "mv \"$PORTENA_RECORD.part\" \"$PORTENA_RECORD\"\n";

// The failure's text, or nothing when the launcher was written.
QString CreateAndAnswer(TLauncherPlace place) {
    // An empty answer stands for success, so tests compare it with QString() and a failed
    // comparison shows the failure's text. Exceptions that are not std::runtime_error pass
    // through.
    try {
        CreateLauncher(place);
        return {};
    } catch (const std::runtime_error& error) {
        return QString::fromUtf8(error.what());
    }
}

// The launcher in the applications folder sits in the menu where the packaged entry does.
QString PackagedCategories() {
    const auto packaged = ReadEntry(QStringLiteral(PORTENA_SOURCE_DIR "/data/portena.desktop"));
    // The substitute text differs from what the launcher writes, so an unreadable packaged entry
    // makes the comparison fail.
    return packaged ? packaged->value("Categories") : QStringLiteral("(unreadable)");
}

} // namespace

// Qt Test runs the slots one after another in one process, calling a test once for each row that
// its _data() slot adds. The tests change state of the whole process (environment, working folder,
// umask), so each change has to be taken back for the tests that follow. Places travel through the
// int columns and are cast back to TLauncherPlace.
class TestShell : public QObject {
    Q_OBJECT
private slots:
    void launcherStartsExactlyItsProgram_data();
    void launcherStartsExactlyItsProgram();
    void launchersGoToTheUsersFolders();
    void failedWriteKeepsWhatWasThere_data();
    void failedWriteKeepsWhatWasThere();
    void missingFoldersAreMade_data();
    void missingFoldersAreMade();
    void refusedInTheLaunchersPlace_data();
    void refusedInTheLaunchersPlace();
    void linkInTheLaunchersPlace_data();
    void linkInTheLaunchersPlace();
    void executeBits_data();
    void executeBits();
    void failingDiskKeepsTheOldLauncher_data();
    void failingDiskKeepsTheOldLauncher();
    void launcherFoldersFromTheEnvironment_data();
    void launcherFoldersFromTheEnvironment();
    void desktopNameWithANul();
    void deleteReportsWhatWasDeleted_data();
    void deleteReportsWhatWasDeleted();
    void deleteTakesOnlyWhatRegisteringWrites_data();
    void deleteTakesOnlyWhatRegisteringWrites();
    void workingFolder_data();
    void workingFolder();
    void iconOfTheLauncher_data();
    void iconOfTheLauncher();
    void withoutAHomeFolder_data();
    void withoutAHomeFolder();
    void readmeBesideTheProgram_data();
    void readmeBesideTheProgram();
    void webAddresses_data();
    void webAddresses();
};

void TestShell::launcherStartsExactlyItsProgram_data() {
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("programName");
    // GLib checks for the program before it turns "%%" into "%", so it cannot load an entry
    // whose program path holds a percent sign; those rows are read back, not started.
    QTest::addColumn<bool>("startable");

    QTest::newRow("plain") << "bin"
                           << "portena" << true;
    // The program's name also begins and ends with a space, which would be lost if the argument
    // were not quoted or were trimmed.
    QTest::newRow("spaces") << "My Programs"
                            << " portena app " << true;
    QTest::newRow("double quotes") << "say \"hi\""
                                   << "\"portena\"" << true;
    // The path ends in a backslash, so it stands right before the closing quote. Left single, it
    // would escape that quote and the argument would not end.
    QTest::newRow("backslashes") << "a\\b\\\\c\\"
                                 << "portena\\" << true;
    QTest::newRow("dollar, backticks") << "$HOME ${PATH} $(id)"
                                       << "`id`" << true;
    // Each percent sign is doubled by itself: the program's name "%f %u %%" becomes "%%f %%u %%%%"
    // in the Exec line.
    QTest::newRow("percent, field codes") << "100%"
                                          << "%f %u %%" << false;
    // If a shell read the path, the part after the semicolon would create a file named "pwned" in
    // the working folder, which is the program's folder. The end of the test looks for it there.
    QTest::newRow("shell operators") << "a;b && c | d > e < f"
                                     << "x;touch pwned" << true;
    // QuoteExecArgument() passes all of these through unchanged; the double quotes around the
    // argument are what keeps them literal.
    QTest::newRow("single quotes, tilde, globs") << "it's ~ mine"
                                                 << "#portena*?[a]" << true;
    // The folder's name holds a full-width space, which does not separate arguments.
    QTest::newRow("japanese") << "ポルテナ　フォルダ"
                              << "ポルテナ" << true;
    // A raw line break would end the Exec line in the middle of the path. EscapeStringValue()
    // writes it as a backslash and an "n", so the entry keeps one line per key.
    QTest::newRow("line breaks, tabs") << "two\nlines\tand\rmore"
                                       << "p\n"
                                       << true;
    // The "=" lands inside the values of Exec and Path, where readers must cut at the first one
    // only.
    QTest::newRow("dashes, equals") << "--help"
                                    << "-x=1" << true;
}

// Checks the launcher in three ways: the desktop's own validator accepts it, its keys read back to
// the exact paths, and, where the row allows, gio starts it and the program reports what it
// received.
void TestShell::launcherStartsExactlyItsProgram() {
    QFETCH(QString, folderName);
    QFETCH(QString, programName);
    QFETCH(bool, startable);
    TTempHome home;
    // The folder is made by this user and has no packaged menu entry in the share folder beside
    // it, so the launcher must name it as the working folder.
    const QString folder = home.Root() + u'/' + folderName;
    const QString program = folder + u'/' + programName;
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(WriteAll(program, RecorderScript));
    // GLib refuses to load an entry whose program is not executable.
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    const QString entry = home.Desktop() + QStringLiteral("/ポルテナ.desktop");

    // Called directly because CreateLauncher() takes no program path: it registers the running
    // program, which here is the test itself.
    WriteLauncher(entry, program, TLauncherPlace::Desktop);

    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    QVERIFY2(validate.waitForFinished(), "desktop-file-validate (desktop-file-utils) is missing");
    const QByteArray complaints = validate.readAllStandardOutput();
    // Only errors count; other remarks of the validator do not fail the test.
    QVERIFY2(validate.exitCode() == 0 && !complaints.contains("error"), complaints.constData());

    const auto keys = ReadEntry(entry);
    QVERIFY(keys);
    // The map hands its keys out sorted, so the list is alphabetical and not in the order of the
    // file. Categories is absent because this launcher is for the desktop.
    QCOMPARE(keys->keys(), QStringList({"Exec", "Icon", "Name", "Path", "Type", "Version"}));
    QCOMPARE(keys->value("Version"), QStringLiteral("1.4"));
    QCOMPARE(keys->value("Type"), QStringLiteral("Application"));
    QCOMPARE(keys->value("Name"), QStringLiteral("ポルテナ"));
    // Neither the program's folder nor the share folder beside it holds a picture, so
    // LauncherIcon() falls back to the theme's name.
    QCOMPARE(keys->value("Icon"), QStringLiteral("portena"));
    QCOMPARE(keys->value("Path"), folder + u'/');
    // The path stands twice: once as the program to start, once as its one argument.
    QCOMPARE(SplitExec(keys->value("Exec")), std::optional(QStringList({program, program})));
    QVERIFY(QFileInfo(entry).isExecutable());

    if (!startable) {
        return;
    }
    // Started the way a GLib desktop starts it.
    const QString record = home.Root() + QStringLiteral("/record");
    QProcess gio;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PORTENA_RECORD"), record);
    // This address names no socket, and DISPLAY is removed below, so the launch cannot reach the
    // session bus or the X display of whoever runs the tests.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent"));
    environment.remove(QStringLiteral("DISPLAY"));
    gio.setProcessEnvironment(environment);
    gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), entry});
    QVERIFY(gio.waitForFinished());
    QVERIFY2(gio.exitCode() == 0, gio.readAllStandardError().constData());
    // gio may return before the program has run, so the record is waited for. The script writes to
    // a ".part" file and renames it at the end, so a record that exists is complete.
    QTRY_VERIFY(QFileInfo::exists(record));
    // NUL separates the fields because the paths themselves may hold line breaks. The fields are
    // the script's own path, the number of arguments, the one argument and the output of pwd,
    // which ends in a line break and has no NUL behind it. That makes exactly four parts.
    const QStringList seen = QString::fromUtf8(ReadAll(record)).split(QChar(0));
    QCOMPARE(seen, QStringList({program, "1", program, folder + u'\n'}));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/pwned")));
}

void TestShell::launchersGoToTheUsersFolders() {
    TTempHome home;
    // The folder must be missing at the start, so that the first round also shows that it gets
    // made; the second round finds it there.
    QVERIFY(!QFileInfo::exists(home.Applications()));
    const QString onDesktop = home.Desktop() + QStringLiteral("/ポルテナ.desktop");
    const QString inMenu = home.Applications() + QStringLiteral("/ポルテナ.desktop");
    QCOMPARE(LauncherPath(TLauncherPlace::Desktop), onDesktop);
    QCOMPARE(LauncherPath(TLauncherPlace::Applications), inMenu);

    // Twice: the second replaces the first and leaves nothing else behind.
    for (int round = 0; round < 2; ++round) {
        CreateLauncher(TLauncherPlace::Desktop);
        CreateLauncher(TLauncherPlace::Applications);
    }
    const QStringList expected = {QStringLiteral("ポルテナ.desktop")};
    // Hidden files are listed too, since a temporary file left by a write would be one.
    QCOMPARE(QDir(home.Desktop()).entryList(QDir::Files | QDir::Hidden), expected);
    QCOMPARE(QDir(home.Applications()).entryList(QDir::Files | QDir::Hidden), expected);
    QVERIFY(QFileInfo(onDesktop).isExecutable());

    const QString program = QCoreApplication::applicationFilePath();
    const auto keys = ReadEntry(inMenu);
    QVERIFY(keys);
    QCOMPARE(SplitExec(keys->value("Exec")), std::optional(QStringList({program, program})));
    // This relies on the test program's folder belonging to the user who runs it and having no
    // packaged menu entry in its ../share; otherwise LauncherWorkingFolder() would give the home
    // folder.
    QCOMPARE(keys->value("Path"), QCoreApplication::applicationDirPath() + u'/');
    // The same launcher, which in the menu sits where the packaged menu entry does.
    auto onDesktopKeys = ReadEntry(onDesktop);
    QVERIFY(onDesktopKeys);
    QVERIFY(!onDesktopKeys->contains("Categories"));
    // With the missing key added, the two maps must be equal in every key, so Exec, Path and Icon
    // are compared as well.
    onDesktopKeys->insert("Categories", PackagedCategories());
    QCOMPARE(*keys, *onDesktopKeys);
}

void TestShell::failedWriteKeepsWhatWasThere_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("blocked"); // "missing" or "read-only"
    QTest::addColumn<bool>("earlier");    // an earlier launcher lies there
    QTest::addColumn<QString>("reason");

    const int desktop = static_cast<int>(TLauncherPlace::Desktop);
    const int applications = static_cast<int>(TLauncherPlace::Applications);
    const QString refused = QStringLiteral("ﾌｧｲﾙへのｱｸｾｽが拒否されました");
    // With "parent" the launcher's folder is removed and the folder above it locked, so making the
    // folder fails. With "read-only" the launcher's folder itself is locked, so it is the write
    // that fails. Both ways must give the same message.
    QTest::newRow("desktop folder cannot be made") << desktop << "parent" << false << refused;
    QTest::newRow("read-only desktop") << desktop << "read-only" << false << refused;
    QTest::newRow("read-only desktop, earlier launcher")
        << desktop << "read-only" << true << refused;
    QTest::newRow("read-only applications") << applications << "read-only" << true << refused;
    QTest::newRow("applications folder cannot be made")
        << applications << "parent" << false << refused;
}

void TestShell::failedWriteKeepsWhatWasThere() {
    QFETCH(int, place);
    QFETCH(QString, blocked);
    QFETCH(bool, earlier);
    QFETCH(QString, reason);
    TTempHome home;
    const auto where = static_cast<TLauncherPlace>(place);
    const QString file = LauncherPath(where);
    const QString folder = QFileInfo(file).absolutePath();
    // Made for the "parent" rows too, so that the folder above it exists and can be locked.
    QVERIFY(QDir().mkpath(folder));
    const QByteArray old = "[Desktop Entry]\nType=Application\nName=old\nExec=/bin/true\n";
    if (earlier) {
        QVERIFY(WriteAll(file, old));
    }
    // For the menu, "parent" locks .local/share and "read-only" locks .local/share/applications.
    const QString locked =
        blocked == QStringLiteral("parent") ? QFileInfo(folder).absolutePath() : folder;
    if (blocked == QStringLiteral("parent")) {
        // Has to come before the lock: removing a folder needs the right to write into the one
        // above it.
        QVERIFY(QDir(folder).removeRecursively());
    }
    // Held in an optional so that the lock can be lifted in the middle of the test; the class can
    // be neither copied nor moved, hence emplace.
    std::optional<TReadOnlyFolder> readOnly;
    readOnly.emplace(locked);
    // Root on a file system without the immutable attribute can still write, and the failure under
    // test would not happen.
    if (readOnly->Writable()) {
        QSKIP("no way to take the right to write from this user here");
    }

    QString failure;
    try {
        CreateLauncher(where);
    } catch (const std::runtime_error& error) {
        failure = QString::fromUtf8(error.what());
    }

    // The message names the launcher's file even when it was the folder that could not be made.
    QCOMPARE(failure,
             QStringLiteral("「") + file + QStringLiteral("」を書き込めません: ") + reason);
    readOnly.reset();
    QCOMPARE(QFileInfo::exists(file), earlier);
    if (earlier) {
        QCOMPARE(ReadAll(file), old);
    }
    // A folder that does not exist lists as empty, which is what the "parent" rows expect.
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, earlier ? QStringList({QStringLiteral("ポルテナ.desktop")}) : QStringList());
}

void TestShell::missingFoldersAreMade_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<QByteArray>("desktopValue"); // in user-dirs.dirs
    QTest::addColumn<QString>("folder");          // below the home folder
    const int desktop = static_cast<int>(TLauncherPlace::Desktop);
    const int applications = static_cast<int>(TLauncherPlace::Applications);
    QTest::newRow("desktop") << desktop << QByteArray("$HOME/デスクトップ") << "デスクトップ";
    // Two folders are missing here, one inside the other, so making only the last one would not be
    // enough.
    QTest::newRow("desktop two levels down")
        << desktop << QByteArray("$HOME/一時/机の上") << "一時/机の上";
    QTest::newRow("applications") << applications << QByteArray("$HOME/デスクトップ")
                                  << ".local/share/applications";
}

// A new account or a cleaned home has no such folder yet: the command makes it.
void TestShell::missingFoldersAreMade() {
    QFETCH(int, place);
    QFETCH(QByteArray, desktopValue);
    QFETCH(QString, folder);
    TTempHome home;
    home.NameDesktop(desktopValue);
    // Takes away the folder that the constructor made, so that the first row really starts without
    // it.
    QVERIFY(QDir(home.Desktop()).removeRecursively());
    const auto where = static_cast<TLauncherPlace>(place);
    const QString file = home.Home() + u'/' + folder + QStringLiteral("/ポルテナ.desktop");
    // LauncherPath() only works the path out; the folder is still missing after this call.
    QCOMPARE(LauncherPath(where), file);

    QCOMPARE(CreateAndAnswer(where), QString());

    const auto keys = ReadEntry(file);
    QVERIFY(keys);
    QCOMPARE(keys->value("Name"), QStringLiteral("ポルテナ"));
    QCOMPARE(QFileInfo(file).isExecutable(), where == TLauncherPlace::Desktop);
}

void TestShell::refusedInTheLaunchersPlace_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("occupant"); // what lies where the launcher or its folder goes
    QTest::addColumn<QString>("reason");
    const int desktop = static_cast<int>(TLauncherPlace::Desktop);
    const int applications = static_cast<int>(TLauncherPlace::Applications);
    const QString folder = QStringLiteral("同じ名前のフォルダがあります");
    const QString special =
        QStringLiteral("同じ名前でファイルでないもの (パイプや装置など) があります");
    const QString fileAsFolder = QStringLiteral("フォルダの場所にファイルがあります");
    QTest::newRow("a folder on the desktop") << desktop << "folder" << folder;
    QTest::newRow("a folder in the menu") << applications << "folder" << folder;
    QTest::newRow("a pipe on the desktop") << desktop << "pipe" << special;
    // A file in the place of the launcher's folder, and in the next row one in the place of the
    // folder above it (.local/share). Both make create_directories fail before WriteLauncher() is
    // reached.
    QTest::newRow("a file in the desktop folder's place") << desktop << "file" << fileAsFolder;
    QTest::newRow("a file in a menu folder's parent's place")
        << applications << "parent file" << fileAsFolder;
}

// The reason is named, and what lies there stays as it was.
void TestShell::refusedInTheLaunchersPlace() {
    QFETCH(int, place);
    QFETCH(QString, occupant);
    QFETCH(QString, reason);
    TTempHome home;
    const auto where = static_cast<TLauncherPlace>(place);
    const QString file = LauncherPath(where);
    const QString folder = QFileInfo(file).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    // The path whose state is compared afterwards: the launcher's own place for a folder or a
    // pipe, else the folder that a file has taken the place of.
    QString occupied = file;
    if (occupant == QStringLiteral("folder")) {
        QVERIFY(QDir().mkpath(file));
        // Something inside shows that the folder was neither emptied nor replaced by a new one.
        QVERIFY(WriteAll(file + QStringLiteral("/keep.txt"), "kept"));
    } else if (occupant == QStringLiteral("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    } else {
        occupied = occupant == QStringLiteral("file") ? folder : QFileInfo(folder).absolutePath();
        // The folders made above have to go before a file can take the name.
        QVERIFY(QDir(occupied).removeRecursively());
        QVERIFY(WriteAll(occupied, "kept"));
    }
    const QFileInfo before(occupied);

    QString failure;
    try {
        CreateLauncher(where);
    } catch (const std::runtime_error& error) {
        failure = QString::fromUtf8(error.what());
    }

    QCOMPARE(failure,
             QStringLiteral("「") + file + QStringLiteral("」を書き込めません: ") + reason);
    const QFileInfo after(occupied);
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isFile(), before.isFile());
    // Bytes are read back where there are any. The pipe is left out, since opening it for reading
    // would wait for a writer.
    if (occupant == QStringLiteral("folder")) {
        QCOMPARE(ReadAll(file + QStringLiteral("/keep.txt")), QByteArray("kept"));
    } else if (occupant != QStringLiteral("pipe")) {
        QCOMPARE(ReadAll(occupied), QByteArray("kept"));
    }
    if (occupant != QStringLiteral("pipe")) {
        return;
    }
    struct stat status {};
    // lstat looks at the name without opening it, so a pipe can be examined without blocking.
    QCOMPARE(::lstat(QFile::encodeName(file).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
}

void TestShell::linkInTheLaunchersPlace_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("target"); // what the link leads to
    const int desktop = static_cast<int>(TLauncherPlace::Desktop);
    const int applications = static_cast<int>(TLauncherPlace::Applications);
    QTest::newRow("to a file, desktop") << desktop << "file";
    QTest::newRow("to a file, menu") << applications << "file";
    QTest::newRow("to a read-only file") << desktop << "read-only file";
    QTest::newRow("to a pipe") << desktop << "pipe";
    QTest::newRow("to a folder") << applications << "folder";
    QTest::newRow("to nothing") << desktop << "nothing";
}

// The link is replaced by the launcher; what it leads to is never written, however it may be
// written, and never turned into a launcher.
void TestShell::linkInTheLaunchersPlace() {
    QFETCH(int, place);
    QFETCH(QString, target);
    TTempHome home;
    const auto where = static_cast<TLauncherPlace>(place);
    const QString file = LauncherPath(where);
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    const QString elsewhere = home.Root() + QStringLiteral("/elsewhere");
    const QByteArray kept = "someone else's file\n";
    const std::string targetPath = QFile::encodeName(elsewhere).toStdString();
    // Matches both "file" and "read-only file". For "nothing" no branch applies, so the link below
    // leads nowhere.
    if (target.endsWith(QStringLiteral("file"))) {
        QVERIFY(WriteAll(elsewhere, kept));
        if (target.startsWith(QStringLiteral("read-only"))) {
            QVERIFY(QFile::setPermissions(elsewhere, QFileDevice::ReadOwner));
        }
    } else if (target == QStringLiteral("pipe")) {
        QCOMPARE(::mkfifo(targetPath.c_str(), 0644), 0);
    } else if (target == QStringLiteral("folder")) {
        QVERIFY(QDir().mkpath(elsewhere));
    }
    QVERIFY(QFile::link(elsewhere, file));
    struct stat before {};
    // stat follows links and reports on the target itself. For "nothing" it fails, and the same
    // must hold after the write.
    const bool targetExists = ::stat(targetPath.c_str(), &before) == 0;

    QCOMPARE(CreateAndAnswer(where), QString());

    QVERIFY(!QFileInfo(file).isSymLink());
    const auto keys = ReadEntry(file);
    QVERIFY(keys);
    QCOMPARE(keys->value("Name"), QStringLiteral("ポルテナ"));
    struct stat after {};
    // Writing through a dangling link would have created the target; this comparison catches that.
    QCOMPARE(::stat(targetPath.c_str(), &after) == 0, targetExists);
    if (targetExists) {
        // The mode shows that the target got no execute bits, the size that nothing was added, and
        // the inode that it is still the same file and not a replacement under the same name.
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(after.st_ino, before.st_ino);
    }
    if (target.endsWith(QStringLiteral("file"))) {
        QCOMPARE(ReadAll(elsewhere), kept);
    } else if (target == QStringLiteral("folder")) {
        // The launcher or its temporary file could have landed inside the folder that the link
        // leads to.
        QVERIFY(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

void TestShell::executeBits_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("earlierMode"); // -1 for no earlier launcher
    QTest::addColumn<int>("mode");
    const int desktop = static_cast<int>(TLauncherPlace::Desktop);
    const int applications = static_cast<int>(TLauncherPlace::Applications);
    // Expected is the mode of a plain new file with an execute bit for each class that may read.
    // Umask 022 leaves 0644, which becomes 0755; 077 leaves 0600, which becomes 0700; 027 leaves
    // 0640, which becomes 0750.
    QTest::newRow("desktop") << desktop << 022 << -1 << 0755;
    QTest::newRow("desktop, private umask") << desktop << 077 << -1 << 0700;
    QTest::newRow("desktop, group umask") << desktop << 027 << -1 << 0750;
    QTest::newRow("desktop, shared group umask") << desktop << 002 << -1 << 0775;
    // An earlier launcher's mode counts instead of the umask: 0600 becomes 0700 although umask 022
    // would let others read. In the next row 0644 becomes 0755 in spite of umask 077.
    QTest::newRow("desktop, private earlier launcher") << desktop << 022 << 0600 << 0700;
    QTest::newRow("desktop, earlier launcher read by all") << desktop << 077 << 0644 << 0755;
    QTest::newRow("menu") << applications << 022 << -1 << 0644;
    QTest::newRow("menu, private umask") << applications << 077 << -1 << 0600;
    // In the menu no execute bit is added, but those of an earlier launcher are kept.
    QTest::newRow("menu, executable earlier launcher") << applications << 022 << 0755 << 0755;
}

// Desktops start a launcher on the desktop only when it may be executed: it is executable
// wherever it may be read. The menu's launcher keeps the permissions of any file.
void TestShell::executeBits() {
    QFETCH(int, place);
    QFETCH(int, umask);
    QFETCH(int, earlierMode);
    QFETCH(int, mode);
    TTempHome home;
    const auto where = static_cast<TLauncherPlace>(place);
    const QString file = LauncherPath(where);
    // Done before the umask changes, so that the folder's own rights do not depend on the row.
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    const std::string path = QFile::encodeName(file).toStdString();
    if (earlierMode >= 0) {
        QVERIFY(WriteAll(file, "[Desktop Entry]\n"));
        // chmod sets exactly this mode, whereas the mode given on creation would pass through the
        // umask.
        QCOMPARE(::chmod(path.c_str(), static_cast<mode_t>(earlierMode)), 0);
    }
    // The umask belongs to the whole process, so it is put back right after the call and before
    // any check that could leave the test. The leading "::" is needed because the fetched column
    // hides the function's name.
    const mode_t previous = ::umask(static_cast<mode_t>(umask));
    const QString failure = CreateAndAnswer(where);
    ::umask(previous);
    QCOMPARE(failure, QString());
    struct stat status {};
    QCOMPARE(::stat(path.c_str(), &status), 0);
    // The mask drops the file type and keeps the permission bits along with set-user-ID,
    // set-group-ID and sticky.
    QCOMPARE(static_cast<int>(status.st_mode & 07777), mode);
}

void TestShell::failingDiskKeepsTheOldLauncher_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<bool>("killed"); // the write is killed at that moment instead
    const int desktop = static_cast<int>(TLauncherPlace::Desktop);
    const int applications = static_cast<int>(TLauncherPlace::Applications);
    QTest::newRow("desktop, the disk fails") << desktop << false;
    QTest::newRow("menu, the disk fails") << applications << false;
    QTest::newRow("desktop, killed") << desktop << true;
    QTest::newRow("menu, killed") << applications << true;
}

// When the new launcher cannot be made durable the old one stays and the failure is named;
// a write killed at that moment leaves a hidden file, which the next command clears.
void TestShell::failingDiskKeepsTheOldLauncher() {
    QFETCH(int, place);
    QFETCH(bool, killed);
    if (!testsupport::CanFailSyscalls()) {
        QSKIP("no system call can be made to fail here");
    }
    TTempHome home;
    const auto where = static_cast<TLauncherPlace>(place);
    const QString file = LauncherPath(where);
    const QString folder = QFileInfo(file).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    const QByteArray old = "[Desktop Entry]\nType=Application\nName=old\nExec=/bin/true\n";
    QVERIFY(WriteAll(file, old));

    // The child alone gets the broken system call; the checks afterwards need a process in which
    // files work as usual.
    const testsupport::TChildAnswer child = testsupport::AnswerFromChild([&] {
        if (killed) {
            // fdatasync is reached when the temporary file has been made but has not yet replaced
            // the old launcher. A kill there leaves both files behind, which the count of two
            // below confirms.
            testsupport::KillAtSyscall(SYS_fdatasync);
        } else {
            testsupport::FailSyscall(SYS_fdatasync, EIO);
        }
        try {
            CreateLauncher(where);
            // Both returns name std::string, since a lambda without a stated return type needs the
            // same type from each.
            return std::string("written");
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
    });

    const QStringList launcherOnly = {QStringLiteral("ポルテナ.desktop")};
    QCOMPARE(ReadAll(file), old);
    // Hidden files are left out of this listing, so it holds for both kinds of row: even after a
    // kill the user sees just the old launcher.
    QCOMPARE(QDir(folder).entryList(QDir::Files), launcherOnly);
    // A write that fails but is not killed cleans up after itself, so here even the listing with
    // hidden files shows the launcher alone. The 5 in the message is EIO, the error given to the
    // child.
    if (!killed) {
        QVERIFY(child.ExitedCleanly());
        QCOMPARE(QString::fromStdString(child.Text),
                 QStringLiteral("「") + file + QStringLiteral("」を書き込めません: I/O ｴﾗｰ (5)"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), launcherOnly);
        return;
    }
    QVERIFY(WIFSIGNALED(child.Status));
    // The signal shows that the child died at the chosen system call and not from some other
    // crash.
    QCOMPARE(WTERMSIG(child.Status), SIGSYS);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // Each place tries a different command for clearing the leftover: on the desktop
    // DeleteLauncher() removes it together with the old launcher, in the menu the next
    // CreateLauncher() clears it and replaces the launcher.
    if (where == TLauncherPlace::Desktop) {
        QVERIFY(DeleteLauncher(where));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    } else {
        CreateLauncher(where);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), launcherOnly);
        QVERIFY(ReadAll(file) != old);
    }
}

void TestShell::launcherFoldersFromTheEnvironment_data() {
    QTest::addColumn<int>("place");
    // An empty value is a case of its own, so unset needs a mark that differs from it.
    QTest::addColumn<QByteArray>("dataHome");     // "-" for unset
    QTest::addColumn<QByteArray>("desktopValue"); // in user-dirs.dirs
    QTest::addColumn<QString>("folder");          // below the temporary root
    const int desktop = static_cast<int>(TLauncherPlace::Desktop);
    const int applications = static_cast<int>(TLauncherPlace::Applications);
    const QByteArray japanese = "$HOME/デスクトップ";
    QTest::newRow("no XDG_DATA_HOME")
        << applications << QByteArray("-") << japanese << "home/.local/share/applications";
    // The temporary root is not known while the rows are made, so "<root>" holds its place until
    // the test replaces it.
    QTest::newRow("absolute XDG_DATA_HOME")
        << applications << QByteArray("<root>/data") << japanese << "data/applications";
    QTest::newRow("relative XDG_DATA_HOME is no setting")
        << applications << QByteArray("data") << japanese << "home/.local/share/applications";
    // Set but empty: an empty text is no absolute path, so LauncherPath() treats it like a
    // relative one.
    QTest::newRow("empty XDG_DATA_HOME")
        << applications << QByteArray() << japanese << "home/.local/share/applications";
    QTest::newRow("desktop from user-dirs.dirs")
        << desktop << QByteArray("-") << japanese << "home/デスクトップ";
    QTest::newRow("absolute desktop in user-dirs.dirs")
        << desktop << QByteArray("-") << QByteArray("<root>/机") << "机";
    // The fallback is "Desktop" below the home folder, although the constructor has made a folder
    // of another name; CreateLauncher() has to make this one.
    QTest::newRow("relative desktop in user-dirs.dirs is no setting")
        << desktop << QByteArray("-") << QByteArray("机") << "home/Desktop";
}

// Where each launcher goes; nothing is made in the working folder, whatever the variables say.
void TestShell::launcherFoldersFromTheEnvironment() {
    QFETCH(int, place);
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, desktopValue);
    QFETCH(QString, folder);
    TTempHome home;
    const QByteArray root = QFile::encodeName(home.Root());
    home.NameDesktop(desktopValue.replace("<root>", root));
    if (dataHome != "-") {
        qputenv("XDG_DATA_HOME", dataHome.replace("<root>", root));
    }
    QTemporaryDir work;
    const QString previous = QDir::currentPath();
    // An empty working folder of its own makes it visible if a relative setting is resolved
    // against the place where the program runs.
    QVERIFY(QDir::setCurrent(work.path()));
    const auto where = static_cast<TLauncherPlace>(place);

    const QString file = LauncherPath(where);
    QCOMPARE(CreateAndAnswer(where), QString());

    const QStringList madeInWorkFolder =
        QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Left before the checks that follow, since a failing one returns from the test, and the work
    // folder is deleted at its end.
    QDir::setCurrent(previous);
    QCOMPARE(file, home.Root() + u'/' + folder + QStringLiteral("/ポルテナ.desktop"));
    QVERIFY(ReadEntry(file));
    QCOMPARE(madeInWorkFolder, QStringList());
}

// A desktop folder's name with a NUL in it would reach the system cut there, naming another
// file: the command refuses it, shows the whole name, and makes nothing.
void TestShell::desktopNameWithANul() {
    TTempHome home;
    // Joined from pieces because a literal converted to QByteArray would end at its first NUL.
    home.NameDesktop(QByteArray("$HOME/机") + '\0' + QByteArray("の上"));
    // The message must show a backslash and a zero in place of the NUL, with the rest of the name
    // still behind it.
    const QString expected = QStringLiteral("「") + home.Home() +
                             QStringLiteral("/机\\0の上/ポルテナ.desktop」を書き込めません: ") +
                             QStringLiteral("名前に NUL 文字があります");
    const QStringList homeBefore = QDir(home.Home()).entryList(QDir::AllEntries | QDir::Hidden);

    QString failure;
    try {
        CreateLauncher(TLauncherPlace::Desktop);
    } catch (const std::runtime_error& error) {
        failure = QString::fromUtf8(error.what());
    }

    QCOMPARE(failure, expected);
    // Deleting does not throw for such a name: no launcher can have been written under it, so the
    // answer is that nothing was deleted.
    QVERIFY(!DeleteLauncher(TLauncherPlace::Desktop));
    // Cut at the NUL, the name would have made a shorter-named folder directly in the home folder,
    // and this listing would show it.
    QCOMPARE(QDir(home.Home()).entryList(QDir::AllEntries | QDir::Hidden), homeBefore);
}

void TestShell::deleteReportsWhatWasDeleted_data() {
    QTest::addColumn<bool>("onDesktop");
    QTest::addColumn<bool>("inMenu");
    QTest::newRow("none") << false << false;
    QTest::newRow("desktop only") << true << false;
    QTest::newRow("menu only") << false << true;
    QTest::newRow("both") << true << true;
}

void TestShell::deleteReportsWhatWasDeleted() {
    QFETCH(bool, onDesktop);
    QFETCH(bool, inMenu);
    TTempHome home;
    if (onDesktop) {
        CreateLauncher(TLauncherPlace::Desktop);
    }
    if (inMenu) {
        CreateLauncher(TLauncherPlace::Applications);
    }
    // Each call must answer for its own place alone. In the row "none" the applications folder
    // does not even exist, and the answer is still false without an exception.
    QCOMPARE(DeleteLauncher(TLauncherPlace::Applications), inMenu);
    QCOMPARE(DeleteLauncher(TLauncherPlace::Desktop), onDesktop);
    QVERIFY(!QFileInfo::exists(LauncherPath(TLauncherPlace::Applications)));
    QVERIFY(!QFileInfo::exists(LauncherPath(TLauncherPlace::Desktop)));
    // Deleting again finds nothing at that path and returns false; a missing launcher is no
    // failure.
    QVERIFY(!DeleteLauncher(TLauncherPlace::Applications));
    QVERIFY(!DeleteLauncher(TLauncherPlace::Desktop));
}

void TestShell::deleteTakesOnlyWhatRegisteringWrites_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("occupant"); // what lies in the launcher's place
    QTest::addColumn<QString>("reason");   // why it stays; empty where it is deleted
    const int desktop = static_cast<int>(TLauncherPlace::Desktop);
    const int applications = static_cast<int>(TLauncherPlace::Applications);
    const QString special =
        QStringLiteral("同じ名前でファイルでないもの (パイプや装置など) があります");
    QTest::newRow("a link to a file") << desktop << "link" << QString();
    QTest::newRow("a link to nothing") << applications << "dangling link" << QString();
    QTest::newRow("a pipe on the desktop") << desktop << "pipe" << special;
    QTest::newRow("a pipe in the menu") << applications << "pipe" << special;
    QTest::newRow("a socket") << desktop << "socket" << special;
    QTest::newRow("a device") << desktop << "device" << special;
    QTest::newRow("a folder") << applications << "folder"
                              << QStringLiteral("同じ名前のフォルダがあります");
}

// Only a file or a link goes, what registering writes there; a link goes itself, and what it
// leads to stays. Anything else of that name stays, and the refusal names it.
void TestShell::deleteTakesOnlyWhatRegisteringWrites() {
    QFETCH(int, place);
    QFETCH(QString, occupant);
    QFETCH(QString, reason);
    TTempHome home;
    const auto where = static_cast<TLauncherPlace>(place);
    const QString file = LauncherPath(where);
    const std::string systemPath = QFile::encodeName(file).toStdString();
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    const QString elsewhere = home.Root() + QStringLiteral("/elsewhere");
    int socketFd = -1;
    if (occupant == QStringLiteral("link")) {
        QVERIFY(WriteAll(elsewhere, "kept"));
        QVERIFY(QFile::link(elsewhere, file));
    } else if (occupant == QStringLiteral("dangling link")) {
        QVERIFY(QFile::link(elsewhere, file));
    } else if (occupant == QStringLiteral("pipe")) {
        QCOMPARE(::mkfifo(systemPath.c_str(), 0644), 0);
    } else if (occupant == QStringLiteral("socket")) {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must fit with room for its closing NUL. The address is zeroed when it is made,
        // so a path strictly shorter than the field stays terminated after the copy.
        QVERIFY(systemPath.size() < sizeof address.sun_path);
        systemPath.copy(address.sun_path, systemPath.size());
        QCOMPARE(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    } else if (occupant == QStringLiteral("device")) {
        if (::mknod(systemPath.c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0) {
            QSKIP("only root can make a device");
        }
    } else {
        QVERIFY(QDir().mkpath(file));
    }
    struct stat before {};
    // lstat describes the link itself, so this also succeeds for the link that leads nowhere.
    QCOMPARE(::lstat(systemPath.c_str(), &before), 0);

    QString failure;
    bool deleted = false;
    try {
        deleted = DeleteLauncher(where);
    } catch (const std::runtime_error& error) {
        failure = QString::fromUtf8(error.what());
    }
    // Closing the descriptor does not remove the socket's name from the folder, so whether it
    // stays below still depends on DeleteLauncher() alone.
    if (socketFd >= 0) {
        ::close(socketFd);
    }

    struct stat after {};
    const bool stays = ::lstat(systemPath.c_str(), &after) == 0;
    // An empty reason marks the rows in which the entry must be gone; in the others it must stay
    // and the refusal must name it.
    if (reason.isEmpty()) {
        QCOMPARE(failure, QString());
        QVERIFY(deleted);
        QVERIFY(!stays);
        if (occupant == QStringLiteral("link")) {
            QCOMPARE(ReadAll(elsewhere), QByteArray("kept"));
        }
    } else {
        QCOMPARE(failure,
                 QStringLiteral("「") + file + QStringLiteral("」を削除できません: ") + reason);
        QVERIFY(stays);
        QCOMPARE(after.st_mode, before.st_mode);
        // The same inode rules out that the entry was deleted and made anew.
        QCOMPARE(after.st_ino, before.st_ino);
    }
}

void TestShell::workingFolder_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("ownFolder"); // the program's folder, else the home folder
    QTest::newRow("the user's") << "own" << true;
    // Ownership decides, not the right to write: a folder that the user owns is used even while it
    // is read-only.
    QTest::newRow("the user's, read-only") << "read-only" << true;
    QTest::newRow("someone else's") << "other owner" << false;
    QTest::newRow("installed, the user's") << "installed" << false;
    QTest::newRow("missing") << "missing" << false;
}

void TestShell::workingFolder() {
    QFETCH(QString, state);
    QFETCH(bool, ownFolder);
    TTempHome home;
    const QString prefix = home.Root() + QStringLiteral("/opt/portena");
    // The last folder need not be called "bin": ShareFolderOf() goes one level up, so
    // "/opt/portena/bin folder" leads to "/opt/portena/share".
    const QString folder = prefix + QStringLiteral("/bin folder");
    if (state != QStringLiteral("missing")) {
        QVERIFY(QDir().mkpath(folder));
    }
    // Declared after home, so the lock is lifted before the temporary tree is removed.
    std::optional<TReadOnlyFolder> readOnly;
    if (state == QStringLiteral("read-only")) {
        readOnly.emplace(folder);
    } else if (state == QStringLiteral("other owner")) {
        // Once the folder has another owner, its owner's id no longer equals the effective user's
        // and the home folder is used.
        if (::chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0) {
            QSKIP("only root can give a folder away");
        }
    } else if (state == QStringLiteral("installed")) {
        // As the package installs it: the menu entry in the prefix's share folder.
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/share/applications")));
        // The content does not matter; IsInstalledProgramFolder() asks only whether a file lies
        // there.
        QVERIFY(WriteAll(prefix + QStringLiteral("/share/applications/portena.desktop"), "x"));
    }
    QCOMPARE(LauncherWorkingFolder(folder), (ownFolder ? folder : home.Home()) + u'/');
}

void TestShell::iconOfTheLauncher_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("icon"); // a path below the prefix, or the theme's name
    QTest::newRow("icon beside the program") << "beside"
                                             << "bin/portena.png";
    // The icon file exists in this row as well, but the prefix's share folder is among the
    // desktop's data folders, so the theme's name is enough.
    QTest::newRow("installed where the desktop looks") << "installed, listed"
                                                       << "portena";
    // The same files without the listing: a theme lookup would not find them, so the full path is
    // given.
    QTest::newRow("installed elsewhere") << "installed"
                                         << "share/icons/hicolor/256x256/apps/portena.png";
    QTest::newRow("no icon file") << "none"
                                  << "portena";
}

void TestShell::iconOfTheLauncher() {
    QFETCH(QString, state);
    QFETCH(QString, icon);
    TTempHome home;
    const QString prefix = home.Root() + QStringLiteral("/prefix");
    const QString folder = prefix + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(folder));
    if (state == QStringLiteral("beside")) {
        QVERIFY(WriteAll(folder + QStringLiteral("/portena.png"), "png"));
    }
    // TTempHome does not look after this variable, so the test saves it itself.
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    if (state.startsWith(QStringLiteral("installed"))) {
        const QString icons = prefix + QStringLiteral("/share/icons/hicolor/256x256/apps");
        QVERIFY(QDir().mkpath(icons));
        QVERIFY(WriteAll(icons + QStringLiteral("/portena.png"), "png"));
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/share/applications")));
        QVERIFY(WriteAll(prefix + QStringLiteral("/share/applications/portena.desktop"), "x"));
        if (state.endsWith(QStringLiteral("listed"))) {
            // LauncherIcon() gets the data folders from Qt, which takes them from this variable;
            // one of them must equal the prefix's share folder.
            qputenv("XDG_DATA_DIRS", QFile::encodeName(prefix + QStringLiteral("/share")));
        }
    }
    const QString shown = LauncherIcon(folder);
    // Comes before the check, which returns from the test when it fails and would leave the
    // changed value to the tests after it.
    qputenv("XDG_DATA_DIRS", dataDirs);
    // A slash tells a path below the prefix from the theme's name, which is compared as it stands.
    QCOMPARE(shown, icon.contains(u'/') ? prefix + u'/' + icon : icon);
}

void TestShell::withoutAHomeFolder_data() {
    QTest::addColumn<QByteArray>("homeValue"); // "-" for unset
    QTest::addColumn<QString>("message");
    const QString unset = QStringLiteral("ホームフォルダ (HOME) が設定されていません");
    QTest::newRow("unset") << QByteArray("-") << unset;
    QTest::newRow("empty") << QByteArray() << unset;
    QTest::newRow("missing folder")
        << QByteArray("/nonexistent/portena-home")
        << QStringLiteral("ホームフォルダ「/nonexistent/portena-home」がありません");
    // A relative HOME is refused even if such a folder exists, because it would change its meaning
    // with the working folder.
    QTest::newRow("relative") << QByteArray("home")
                              << QStringLiteral("ホームフォルダ「home」がありません");
}

// Every launcher command stops with the reason, and nothing is made in the root folder.
void TestShell::withoutAHomeFolder() {
    QFETCH(QByteArray, homeValue);
    QFETCH(QString, message);
    // Needed here for its destructor, which puts the real HOME back after the test has unset or
    // changed it.
    TTempHome home;
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    if (homeValue == "-") {
        qunsetenv("HOME");
    } else {
        qputenv("HOME", homeValue);
    }
    const QStringList rootBefore =
        QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden);
    // The four launcher commands get to HomeFolder() through LauncherPath(), before they touch any
    // file. LauncherWorkingFolder() is given a folder that does not exist, since for one that the
    // user owns it would not ask for the home folder.
    const std::function<void()> commands[] = {
        [] { CreateLauncher(TLauncherPlace::Desktop); },
        [] { CreateLauncher(TLauncherPlace::Applications); },
        [] { DeleteLauncher(TLauncherPlace::Desktop); },
        [] { DeleteLauncher(TLauncherPlace::Applications); },
        [] { LauncherWorkingFolder(QStringLiteral("/nonexistent")); },
    };
    for (const auto& command : commands) {
        QString failure;
        try {
            command();
        } catch (const std::runtime_error& error) {
            failure = QString::fromUtf8(error.what());
        }
        // A command that throws nothing leaves the text empty and fails here too.
        QCOMPARE(failure, message);
    }
    QCOMPARE(QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden), rootBefore);
}

void TestShell::readmeBesideTheProgram_data() {
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("installed"); // in ../share/doc/portena
    QTest::addColumn<QString>("expected");
    QTest::newRow("beside the program") << true << false << "bin/readme.txt";
    QTest::newRow("installed documentation") << false << true << "share/doc/portena/readme.txt";
    // The file beside the program wins over the installed one.
    QTest::newRow("both") << true << true << "bin/readme.txt";
    QTest::newRow("none") << false << false << "";
}

void TestShell::readmeBesideTheProgram() {
    QFETCH(bool, beside);
    QFETCH(bool, installed);
    QFETCH(QString, expected);
    QTemporaryDir prefix;
    QVERIFY(QDir().mkpath(prefix.filePath("bin")));
    QVERIFY(QDir().mkpath(prefix.filePath("share/doc/portena")));
    QVERIFY(QDir().mkpath(prefix.filePath("elsewhere")));
    if (beside) {
        QVERIFY(WriteAll(prefix.filePath("bin/readme.txt"), "readme"));
    }
    if (installed) {
        QVERIFY(WriteAll(prefix.filePath("share/doc/portena/readme.txt"), "readme"));
    }
    // The working folder holds a readme.txt of its own, which must not be the one found.
    QVERIFY(WriteAll(prefix.filePath("elsewhere/readme.txt"), "other"));
    const QString previous = QDir::currentPath();
    // The search must start from the folder it is given; if it used the working folder, it would
    // find the wrong readme.txt here.
    QVERIFY(QDir::setCurrent(prefix.filePath("elsewhere")));

    const std::optional<QString> found = ReadmePathIn(prefix.filePath("bin"));

    QDir::setCurrent(previous);
    // An empty expectation stands for no readme at all, which must come back as an empty optional
    // and not as an empty path.
    QCOMPARE(found, expected.isEmpty() ? std::nullopt : std::optional(prefix.filePath(expected)));
}

void TestShell::webAddresses_data() {
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("expected");
    QTest::newRow("carrier's home page")
        << CarrierHomePageUrl() << "http://www.post.japanpost.jp/index.html";
    QTest::newRow("carrier's tracking page")
        << CarrierTrackingPageUrl() << "http://www.post.japanpost.jp/tsuiseki/parcel/index.html";
    QTest::newRow("maker's home page") << MakerHomePageUrl() << "http://portena.example/";
}

void TestShell::webAddresses() {
    QFETCH(QUrl, url);
    QFETCH(QString, expected);
    QVERIFY(url.isValid());
    // Compared in fully encoded form, so that the check covers the text that would go out and not
    // a prettified one.
    QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
}

// Creates a QCoreApplication, which the tests need for the program's own path, but no GUI, so they
// run without a display.
QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
