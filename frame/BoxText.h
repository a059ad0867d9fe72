#pragma once

// The text of a message box, laid out once for both the box's size and what it paints, so that
// the two cannot differ.

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class QPoint;
class QTextLayout;

namespace portena {

class TBoxText {
public:
    // Each line feed starts a new line and tabs are expanded. With a width above 0, a line that
    // is longer wraps between words, and a word longer than the whole width breaks anywhere but
    // before a character that may not start a line (」, 。, 、, ）, small kana and the like).
    TBoxText(const QString& text, const QFont& font, int width);
    ~TBoxText();
    TBoxText(TBoxText&&) noexcept;
    TBoxText& operator=(TBoxText&&) noexcept;

    // The widest line and the lines' height, in whole pixels.
    QSize Size() const { return size_; }

    // The text of each line, in order.
    QStringList Lines() const;

    // Draws the lines with the painter's pen, the first at `topLeft`.
    void Paint(QPainter& painter, const QPoint& topLeft) const;

private:
    std::vector<std::unique_ptr<QTextLayout>> paragraphs_;
    QSize size_;
};

} // namespace portena
