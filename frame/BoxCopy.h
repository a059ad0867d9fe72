#pragma once

// What Ctrl+C in a message box puts on the clipboard, laid out as the system the program was
// designed for lays it out:
//
//   ---------------------------
//   警告
//   ---------------------------
//   「発送元」を選択して下さい。
//   ---------------------------
//   OK
//   ---------------------------
//
// Each button's text is followed by three spaces, left to right, with its access-key marks
// removed ("はい(&Y)" is "はい(Y)").

#include <QString>
#include <QStringList>

class QMessageBox;

namespace portena {

QString BoxCopyText(const QString& title, const QString& text, const QStringList& buttons);

// The same for a box as it is shown: its title, its text and its buttons in their places.
QString BoxCopyText(const QMessageBox& box);

} // namespace portena
