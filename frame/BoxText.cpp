/*
 * Breaks text into positioned lines in the constructor and keeps the layouts, so painting repeats
 * what was measured. One running height passes through all paragraphs, so every layout is drawn at
 * the same origin.
 */
#include "frame/BoxText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace portena {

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
        // An empty paragraph still yields one line, so a blank line keeps its height.
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, y));
            widest = std::max(widest, line.naturalTextWidth());
            // A line taller than the font's own spacing, as with a fallback font, pushes the next
            // one down.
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

void TBoxText::Paint(QPainter& painter, const QPoint& topLeft) const {
    for (const auto& paragraph : paragraphs_) {
        paragraph->draw(&painter, topLeft);
    }
}

} // namespace portena
