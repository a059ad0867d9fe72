#include "shell/Launchers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

#include <cerrno>
#include <stdexcept>

#include <unistd.h>

#include "qtext/Text.h"
#include "shell/ProgramPath.h"
#include "text/IoErrorText.h"

namespace portena {

namespace {

const QString LauncherFileName = QStringLiteral("ポルテナ.desktop");

// The escapes that every string value of a desktop entry needs.
QString EscapeStringValue(const QString& value) {
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString WithTrailingSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The menu's sections of the packaged menu entry, which a launcher in the applications folder
// repeats, so that both sit in the same place of the menu.
const QString MenuCategories = QStringLiteral("Office;Finance;");

// The failure of the last file operation, in the same words as the origin file's.
QString ReasonOf(int error) {
    return ToQString(IoErrorText(error));
}

[[noreturn]] void ThrowWriteFailure(const QString& filePath, int error) {
    const QString text =
        QStringLiteral("「%1」を書き込めません: %2").arg(filePath, ReasonOf(error));
    throw std::runtime_error(ToUtf8(text));
}

// The share folder of the prefix that the program's folder belongs to (".../bin" → ".../share").
QString ShareFolderOf(const QString& programFolder) {
    return QDir::cleanPath(programFolder + QStringLiteral("/../share"));
}

// The icon file of a program: a picture beside it, else the one installed under its prefix.
std::optional<QString> IconFileOf(const QString& programFolder) {
    const QString share = ShareFolderOf(programFolder);
    const QString candidates[] = {
        programFolder + QStringLiteral("/portena.png"),
        share + QStringLiteral("/icons/hicolor/256x256/apps/portena.png"),
        share + QStringLiteral("/icons/hicolor/48x48/apps/portena.png"),
        share + QStringLiteral("/icons/hicolor/32x32/apps/portena.png"),
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace

QString QuoteExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        switch (c.unicode()) {
        case u'"':
        case u'`':
        case u'$':
        case u'\\':
            quoted += u'\\';
            quoted += c;
            break;
        case u'%':
            quoted += QStringLiteral("%%");
            break;
        default:
            quoted += c;
        }
    }
    quoted += u'"';
    return EscapeStringValue(quoted);
}

QString HomeFolder() {
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) {
        throw std::runtime_error("ホームフォルダ (HOME) が設定されていません");
    }
    const QFileInfo folder(home);
    if (!folder.isAbsolute() || !folder.isDir()) {
        throw std::runtime_error(
            ToUtf8(QStringLiteral("ホームフォルダ「%1」がありません").arg(home)));
    }
    return WithTrailingSlash(QDir::cleanPath(home));
}

bool IsInstalledProgramFolder(const QString& programFolder) {
    return QFileInfo(ShareFolderOf(programFolder) + QStringLiteral("/applications/portena.desktop"))
        .isFile();
}

QString LauncherWorkingFolder(const QString& programFolder) {
    const QFileInfo folder(programFolder);
    if (folder.isDir() && folder.ownerId() == ::geteuid() &&
        !IsInstalledProgramFolder(programFolder)) {
        return WithTrailingSlash(programFolder);
    }
    return HomeFolder();
}

QString LauncherIcon(const QString& programFolder) {
    // An installed program's icons are in the icon theme wherever the desktop looks for them.
    const QStringList dataFolders =
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    const QString share = ShareFolderOf(programFolder);
    const bool themed =
        IsInstalledProgramFolder(programFolder) &&
        std::any_of(dataFolders.cbegin(), dataFolders.cend(),
                    [&](const QString& data) { return QDir::cleanPath(data) == share; });
    if (!themed) {
        if (const std::optional<QString> file = IconFileOf(programFolder)) {
            return *file;
        }
    }
    return QStringLiteral("portena");
}

QByteArray DesktopEntryText(const QString& programPath, const QString& workingFolder,
                            const QString& icon, bool inMenu) {
    const QString program = QuoteExecArgument(programPath);
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Version=1.4\n"
                                  "Type=Application\n"
                                  "Name=ポルテナ\n");
    text += QStringLiteral("Exec=") + program + u' ' + program + u'\n';
    text += QStringLiteral("Path=") + EscapeStringValue(workingFolder) + u'\n';
    text += QStringLiteral("Icon=") + EscapeStringValue(icon) + u'\n';
    if (inMenu) {
        text += QStringLiteral("Categories=") + MenuCategories + u'\n';
    }
    return text.toUtf8();
}

void WriteLauncher(const QString& filePath, const QString& programPath, TLauncherPlace place) {
    const QString programFolder = QFileInfo(programPath).absolutePath();
    const QByteArray text =
        DesktopEntryText(programPath, LauncherWorkingFolder(programFolder),
                         LauncherIcon(programFolder), place == TLauncherPlace::Applications);

    // Each failure's errno is taken at once, before anything else can change it.
    QSaveFile file(filePath);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        ThrowWriteFailure(filePath, errno);
    }
    // QSaveFile::commit() would rename a file whose buffered bytes never reached the disk, so
    // the bytes are flushed, and a full disk is seen, before the file can take its place.
    if (file.write(text) != text.size() || !file.flush()) {
        const int error = errno;
        file.cancelWriting();
        ThrowWriteFailure(filePath, error);
    }
    if (place == TLauncherPlace::Desktop) {
        // Desktops start a launcher on the desktop only when it is executable: execute bits
        // wherever the file is readable, set before the file takes its place.
        QFileDevice::Permissions permissions = file.permissions();
        permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
        if (permissions.testFlag(QFileDevice::ReadGroup)) {
            permissions |= QFileDevice::ExeGroup;
        }
        if (permissions.testFlag(QFileDevice::ReadOther)) {
            permissions |= QFileDevice::ExeOther;
        }
        errno = 0;
        if (!file.setPermissions(permissions)) {
            const int error = errno;
            file.cancelWriting();
            ThrowWriteFailure(filePath, error);
        }
    }
    errno = 0;
    if (!file.commit()) {
        ThrowWriteFailure(filePath, errno);
    }
}

QString LauncherPath(TLauncherPlace place) {
    // Both folders lie in the home folder unless the XDG variables say otherwise; without one,
    // Qt would name folders under the root.
    static_cast<void>(HomeFolder());
    const QString folder = QStandardPaths::writableLocation(
        place == TLauncherPlace::Desktop ? QStandardPaths::DesktopLocation
                                         : QStandardPaths::ApplicationsLocation);
    return WithTrailingSlash(folder) + LauncherFileName;
}

void CreateLauncher(TLauncherPlace place) {
    const QString filePath = LauncherPath(place);
    if (place == TLauncherPlace::Applications) {
        // A failure here shows as the failure to write the file.
        static_cast<void>(QDir().mkpath(QFileInfo(filePath).absolutePath()));
    }
    WriteLauncher(filePath, ProgramFilePath(), place);
}

bool DeleteLauncher(TLauncherPlace place) {
    return QFile::remove(LauncherPath(place));
}

} // namespace portena
