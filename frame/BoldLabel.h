#pragma once

#include <QLabel>

class QFont;
class QPainter;
class QPointF;
class QString;

namespace portena {

// A one-line caption in a bold face that the font files lack, as bold on a screen of any scale
// as on one of scale 1. Qt makes such a bold itself by widening every glyph by a share of the
// font's pixel size; on a scaled screen it draws the glyphs at the device's size but widens them
// by the share of the unscaled size, so that at scale 2 the strokes gain half of what they gain
// at scale 1. The outline of the same text, which Qt widens in the font's own units, keeps the
// share at every scale.
class TBoldLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Draws a line of text with its baseline starting at `baseline`: as Qt draws text where the
// painter does not scale, as its filled outline where it does. TBoldLabel paints with it.
void DrawBoldText(QPainter& painter, const QPointF& baseline, const QFont& font,
                  const QString& text);

} // namespace portena
