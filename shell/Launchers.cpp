#include "shell/Launchers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "origin/SafeReplace.h"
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

// The reasons that the errno alone would leave as a bare number.
QString LauncherReasonOf(int error) {
    switch (error) {
    case EISDIR:
        return QStringLiteral("同じ名前のフォルダがあります");
    case EINVAL:
        return QStringLiteral("同じ名前でファイルでないもの (パイプや装置など) があります");
    case ENOTDIR:
        return QStringLiteral("フォルダの場所にファイルがあります");
    default:
        return ReasonOf(error);
    }
}

// A NUL in a folder's name, which a setting can hold, is shown as "\0": the message's text
// ends at a NUL, and the rest of the name would be lost from it.
QString WithVisibleNul(QString text) {
    return text.replace(QChar(0), QStringLiteral("\\0"));
}

[[noreturn]] void ThrowWriteFailure(const QString& filePath, const QString& reason) {
    const QString text =
        QStringLiteral("「%1」を書き込めません: %2").arg(WithVisibleNul(filePath), reason);
    throw std::runtime_error(ToUtf8(text));
}

// The path as the system takes it; a NUL would end it there and name another file.
std::string SystemPathOf(const QString& filePath) {
    if (filePath.contains(QChar(0))) {
        ThrowWriteFailure(filePath, QStringLiteral("名前に NUL 文字があります"));
    }
    return QFile::encodeName(filePath).toStdString();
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

    // A link in the launcher's place is replaced itself: what it leads to is never written.
    try {
        ReplaceFile(
            SystemPathOf(filePath), std::string(text.constData(), text.size()),
            {.Link = TLinkInPlace::Replace, .Executable = place == TLauncherPlace::Desktop});
    } catch (const std::system_error& error) {
        ThrowWriteFailure(filePath, LauncherReasonOf(error.code().value()));
    }
}

QString LauncherPath(TLauncherPlace place) {
    // Both folders lie in the home folder unless the XDG variables say otherwise; without one,
    // Qt would name folders under the root.
    const QString home = HomeFolder();
    QString folder = QStandardPaths::writableLocation(place == TLauncherPlace::Desktop
                                                          ? QStandardPaths::DesktopLocation
                                                          : QStandardPaths::ApplicationsLocation);
    if (place == TLauncherPlace::Applications &&
        !QDir::isAbsolutePath(qEnvironmentVariable("XDG_DATA_HOME"))) {
        // A relative XDG_DATA_HOME is no setting (XDG Base Directory), where Qt would take it
        // from the working folder.
        folder = home + QStringLiteral(".local/share/applications");
    }
    if (!QDir::isAbsolutePath(folder)) {
        // A desktop folder named relatively in user-dirs.dirs, which names it from HOME or "/".
        folder = home + QStringLiteral("Desktop");
    }
    return WithTrailingSlash(folder) + LauncherFileName;
}

void CreateLauncher(TLauncherPlace place) {
    const QString filePath = LauncherPath(place);
    // Both folders are made when missing, as a new account or a cleaned home lacks them.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(SystemPathOf(filePath)).parent_path(),
                                        error);
    if (error) {
        ThrowWriteFailure(filePath, LauncherReasonOf(error.value()));
    }
    WriteLauncher(filePath, ProgramFilePath(), place);
}

bool DeleteLauncher(TLauncherPlace place) {
    const QString filePath = LauncherPath(place);
    if (filePath.contains(QChar(0))) {
        return false;
    }
    // What a killed write left beside the launcher goes with it.
    const QFileInfo launcher(filePath);
    ClearLeftoverTemporaries(QFile::encodeName(launcher.absolutePath()).toStdString(),
                             QFile::encodeName(launcher.fileName()).toStdString());
    // Only what a launcher's write puts there goes: a file, or a link in its place (not what it
    // leads to). A pipe, socket, device or folder of that name is no launcher, and stays.
    const std::string systemPath = QFile::encodeName(filePath).toStdString();
    struct stat status {};
    if (::lstat(systemPath.c_str(), &status) != 0) {
        return false;
    }
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
        const QString text =
            QStringLiteral("「%1」を削除できません: %2")
                .arg(filePath, LauncherReasonOf(S_ISDIR(status.st_mode) ? EISDIR : EINVAL));
        throw std::runtime_error(ToUtf8(text));
    }
    return ::unlink(systemPath.c_str()) == 0;
}

} // namespace portena
