#include "frame/BoldLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <cmath>

namespace portena {

void DrawBoldText(QPainter& painter, const QPointF& baseline, const QFont& font,
                  const QString& text) {
    if (!painter.deviceTransform().isScaling()) {
        // At scale 1 the glyphs as Qt hints and caches them, which the outline would blur.
        painter.setFont(font);
        painter.drawText(baseline, text);
        return;
    }
    QPainterPath outline;
    outline.addText(QPointF(), font, text);
    // The baseline on a whole pixel of the device, as Qt places its glyphs; the outline is made
    // at the origin, as the font's units round a place of fractional pixels.
    const QTransform toDevice = painter.deviceTransform();
    const QPointF onDevice = toDevice.map(baseline);
    const QPointF snapped =
        toDevice.inverted().map(QPointF(std::round(onDevice.x()), std::round(onDevice.y())));
    painter.save();
    painter.translate(snapped);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline, painter.pen().brush());
    painter.restore();
}

void TBoldLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!font().bold() || !painter.deviceTransform().isScaling()) {
        painter.end();
        QLabel::paintEvent(event);
        return;
    }
    // Placed in the label as QLabel places a line of text, on a whole pixel.
    const QFontMetricsF metrics(font());
    const QRect inside =
        contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    const QSize textSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))),
                         static_cast<int>(std::ceil(metrics.height())));
    const QRect place = QStyle::alignedRect(layoutDirection(), alignment(), textSize, inside);
    painter.setPen(palette().color(foregroundRole()));
    DrawBoldText(painter, QPointF(place.left(), place.top() + std::round(metrics.ascent())), font(),
                 text());
}

} // namespace portena
