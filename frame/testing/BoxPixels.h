#pragma once

// What a message box shows on a real X server, read from the screen's pixels, for the tests
// where the box's geometry alone does not tell whether its text and buttons reach the screen.

#include <QImage>
#include <QRect>

class QWidget;

namespace portena::testing {

struct TBoxPixels {
    int TextLines = 0;               // runs of rows with ink in the text's place
    bool InkAtTextRightEdge = false; // ink in the text's rightmost column: text cut off
    bool InkAtTextBottomEdge = false;
    bool ButtonsAsPainted = false; // every button on screen is as the box paints it
};

// Call while the box is up and exposed on the xcb platform.
TBoxPixels LookAtBox(QWidget* box);

// The screen's pixels in a rectangle of global coordinates (the window manager's frame too).
QImage ScreenPixels(const QRect& global);

// The columns of `image` inside `rows` where a pixel stands out from its row's most common
// colour: the ink of text, icons and buttons drawn over a plain or gradient background.
int InkColumns(const QImage& image, const QRect& rows);

} // namespace portena::testing
