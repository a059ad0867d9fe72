/*
 * Compares what is on the screen with colours and with a widget's own painting, to tell what was
 * really drawn. LookAtBox takes two pictures of one box, one grabbed from the screen and one
 * rendered by the widget; the text is judged on the first by its contrast with the window colour,
 * the buttons by equality of both. InkColumns needs no palette, as it takes each row's commonest
 * colour for that row's background.
 */
#include "frame/testing/BoxPixels.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

namespace portena::testing {

namespace {

// Antialiasing blends the text's edges into the background; a clear difference is ink.
bool Differs(QRgb a, QRgb b) {
    // The differences of the three channels are summed: 20 off in each makes 60 and is still
    // background, one step more is ink.
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) >
           60;
}

bool InkInRow(const QImage& image, int y, int left, int right, QRgb background) {
    for (int x = left; x <= right; ++x) {
        if (Differs(image.pixel(x, y), background)) {
            return true;
        }
    }
    return false;
}

} // namespace

QImage ScreenPixels(const QRect& global) {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

int InkColumns(const QImage& image, const QRect& rows) {
    // Clipping keeps pixel() inside the image. Without an overlap the area is empty, no loop runs
    // and the answer is 0.
    const QRect area = rows.intersected(image.rect());
    QList<QRgb> backgrounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QHash<QRgb, int> counts;
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
        QRgb most = 0;
        int mostCount = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > mostCount) {
                most = it.key();
                mostCount = it.value();
            }
        }
        backgrounds << most;
    }
    int columns = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            // The backgrounds start at the area's first row, hence the offset. One inked pixel is
            // enough for a column to count.
            if (Differs(image.pixel(x, y), backgrounds[y - area.top()])) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

TBoxPixels LookAtBox(QWidget* box) {
    TBoxPixels seen;
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* message = qobject_cast<QMessageBox*>(box);
    if (label == nullptr || message == nullptr) {
        return seen;
    }
    const QImage shown = ScreenPixels(QRect(box->mapToGlobal(QPoint()), box->size()));
    const QImage painted = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = box->palette().color(QPalette::Window).rgb();
    const QRect text(label->mapTo(box, QPoint()), label->size());

    bool inLine = false;
    for (int y = text.top(); y <= text.bottom(); ++y) {
        const bool ink = InkInRow(shown, y, text.left(), text.right(), background);
        // A line is counted where ink follows a bare row: bare, ink, ink, bare, ink makes 2.
        if (ink && !inLine) {
            ++seen.TextLines;
        }
        inLine = ink;
    }
    for (int y = text.top(); y <= text.bottom(); ++y) {
        seen.InkAtTextRightEdge =
            seen.InkAtTextRightEdge || Differs(shown.pixel(text.right(), y), background);
    }
    seen.InkAtTextBottomEdge =
        InkInRow(shown, text.bottom(), text.left(), text.right(), background);

    // Without a button, or with pictures of different sizes, this starts false and the loop cannot
    // make it true again.
    seen.ButtonsAsPainted = !message->buttons().isEmpty() && shown.size() == painted.size();
    for (const QAbstractButton* button : message->buttons()) {
        const QRect place(button->mapTo(box, QPoint()), button->size());
        seen.ButtonsAsPainted = seen.ButtonsAsPainted && shown.copy(place) == painted.copy(place);
    }
    return seen;
}

} // namespace portena::testing
