#include "shell/Launchers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

#include "shell/ProgramPath.h"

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

[[noreturn]] void ThrowWriteFailure(const QString& filePath, const QString& reason) {
    const QString text = QStringLiteral("「%1」を書き込めません: %2").arg(filePath, reason);
    throw std::runtime_error(text.toStdString());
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

QString LauncherWorkingFolder(const QString& programFolder) {
    const QFileInfo folder(programFolder);
    if (folder.isDir() && folder.isWritable()) {
        return WithTrailingSlash(programFolder);
    }
    return WithTrailingSlash(QDir::homePath());
}

QByteArray DesktopEntryText(const QString& programPath, const QString& workingFolder) {
    const QString program = QuoteExecArgument(programPath);
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Version=1.4\n"
                                  "Type=Application\n"
                                  "Name=ポルテナ\n");
    text += QStringLiteral("Exec=") + program + u' ' + program + u'\n';
    text += QStringLiteral("Path=") + EscapeStringValue(workingFolder) + u'\n';
    text += QStringLiteral("Icon=portena\n");
    return text.toUtf8();
}

void WriteLauncher(const QString& filePath, const QString& programPath, bool executable) {
    const QString programFolder = QFileInfo(programPath).absolutePath();
    const QByteArray text = DesktopEntryText(programPath, LauncherWorkingFolder(programFolder));

    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        ThrowWriteFailure(filePath, file.errorString());
    }
    // QSaveFile::commit() would rename a file whose buffered bytes never reached the disk, so
    // the bytes are flushed, and a full disk is seen, before the file can take its place.
    if (file.write(text) != text.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        ThrowWriteFailure(filePath, reason);
    }
    if (executable) {
        // Execute bits wherever the file is readable, set before the file takes its place.
        QFileDevice::Permissions permissions = file.permissions();
        permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
        if (permissions.testFlag(QFileDevice::ReadGroup)) {
            permissions |= QFileDevice::ExeGroup;
        }
        if (permissions.testFlag(QFileDevice::ReadOther)) {
            permissions |= QFileDevice::ExeOther;
        }
        if (!file.setPermissions(permissions)) {
            const QString reason = file.errorString();
            file.cancelWriting();
            ThrowWriteFailure(filePath, reason);
        }
    }
    if (!file.commit()) {
        ThrowWriteFailure(filePath, file.errorString());
    }
}

QString LauncherPath(TLauncherPlace place) {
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
    WriteLauncher(filePath, ProgramFilePath(), place == TLauncherPlace::Desktop);
}

bool DeleteLauncher(TLauncherPlace place) {
    return QFile::remove(LauncherPath(place));
}

} // namespace portena
