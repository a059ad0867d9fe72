#include "frame/BoxText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace portena {

namespace {

// Whether the character at `at` may start a line, by the line-breaking rules that wrapping
// between words follows: true where a line may break between an ideograph and it. Closing
// brackets, full stops and commas, small kana and the prolonged sound mark may not.
bool MayStartLine(const QString& text, qsizetype at) {
    const char32_t code = QStringView(text).mid(at).toUcs4().value(0);
    const QString pair = QStringLiteral("漢") + QString::fromUcs4(&code, 1);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, pair);
    return breaks.toNextBoundary() == 1;
}

// A line ended inside a word that was longer than the line ends earlier where its next
// character may not start a line, so that it takes the characters before along; a line of
// only such characters keeps its length.
void KeepLineStartRule(const QString& text, QTextLine& line) {
    const qsizetype next = line.textStart() + line.textLength();
    if (next >= text.size() || MayStartLine(text, next)) {
        return;
    }
    int length = line.textLength();
    while (length > 1 && !MayStartLine(text, line.textStart() + length)) {
        --length;
    }
    if (length > 1) {
        line.setNumColumns(length);
    }
}

} // namespace

TBoxText::TBoxText(const QString& text, const QFont& font, int width) {
    const QFontMetricsF metrics(font);
    QTextOption option;
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Tab stops every eight average characters, as the system's message boxes expand tabs.
    option.setTabStopDistance(8 * metrics.averageCharWidth());
    const qreal lineWidth = width > 0 ? width : 1e9;
    qreal widest = 0;
    qreal y = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(lineWidth);
            if (width > 0) {
                KeepLineStartRule(paragraph, line);
            }
            line.setPosition(QPointF(0, y));
            widest = std::max(widest, line.naturalTextWidth());
            y += std::max(metrics.lineSpacing(), line.height());
        }
        layout->endLayout();
        paragraphs_.push_back(std::move(layout));
    }
    size_ = QSize(static_cast<int>(std::ceil(widest)), static_cast<int>(std::ceil(y)));
}

// Defined here because destroying the held pointers needs the complete QTextLayout, which the
// header only declares.
TBoxText::~TBoxText() = default;
TBoxText::TBoxText(TBoxText&&) noexcept = default;
TBoxText& TBoxText::operator=(TBoxText&&) noexcept = default;

QStringList TBoxText::Lines() const {
    QStringList lines;
    for (const auto& paragraph : paragraphs_) {
        for (int i = 0; i < paragraph->lineCount(); ++i) {
            const QTextLine line = paragraph->lineAt(i);
            lines << paragraph->text().mid(line.textStart(), line.textLength());
        }
    }
    return lines;
}

void TBoxText::Paint(QPainter& painter, const QPoint& topLeft) const {
    for (const auto& paragraph : paragraphs_) {
        paragraph->draw(&painter, topLeft);
    }
}

} // namespace portena
