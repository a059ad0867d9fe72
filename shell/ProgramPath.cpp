/*
 * Derives the readme's place from the folder Qt reports for the running program, so the result
 * follows the program wherever it is installed.
 */
#include "shell/ProgramPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace portena {

QString ProgramFilePath() {
    return QCoreApplication::applicationFilePath();
}

QString ProgramFolder() {
    return QCoreApplication::applicationDirPath();
}

std::optional<QString> ReadmePathIn(const QString& programFolder) {
    const QDir folder(programFolder);
    const QString candidates[] = {
        folder.absoluteFilePath(QStringLiteral("readme.txt")),
        QDir::cleanPath(folder.absoluteFilePath(QStringLiteral("../share/doc/portena/readme.txt"))),
    };
    // Order decides: with both files present the one beside the program wins. isFile() passes over
    // a folder of that name.
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<QString> ReadmePath() {
    return ReadmePathIn(ProgramFolder());
}

} // namespace portena
