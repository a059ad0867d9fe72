#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace portena::testing {

// Puts exactly these bytes in the file; a failure fails the calling test.
inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The file's bytes, or "<none>" when it cannot be read, so that a comparison names the absence.
inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace portena::testing
