/*
 * Builds the plain text of a message box for copying. The overload for a live box gathers its
 * title, text and button texts in shown order, then hands them to the string overload, which sets
 * them between dashed rules.
 */
#include "frame/BoxCopy.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <algorithm>

namespace portena {

namespace {

// A button's text as it is read: "&&" is a shown "&", and a single "&" only marks the access key.
QString WithoutAccessKeyMarks(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after a mark is added unexamined, so "A&&B" gives "A&B"; a lone "&" at the
        // end is dropped.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        } else if (text[i] == QLatin1Char('&')) {
            continue;
        }
        shown += text[i];
    }
    return shown;
}

} // namespace

QString BoxCopyText(const QString& title, const QString& text, const QStringList& buttons) {
    const QString rule = QString(27, QLatin1Char('-')) + QLatin1Char('\n');
    QString row;
    for (const QString& button : buttons) {
        row += WithoutAccessKeyMarks(button) + QStringLiteral("   ");
    }
    return rule + title + QLatin1Char('\n') + rule + text + QLatin1Char('\n') + rule + row +
           QLatin1Char('\n') + rule;
}

QString BoxCopyText(const QMessageBox& box) {
    QList<QAbstractButton*> buttons = box.buttons();
    // Window coordinates make buttons with different parents comparable; equal places keep the
    // order the box gave.
    std::stable_sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
    });
    QStringList texts;
    for (const QAbstractButton* button : buttons) {
        texts << button->text();
    }
    return BoxCopyText(box.windowTitle(), box.text(), texts);
}

} // namespace portena
