#pragma once

#include <QProxyStyle>

class QApplication;

namespace portena {

// The program's style: Fusion's drawing (BaseStyleKey) with the behaviours that the windows are
// designed for, whatever the desktop's style prefers:
// - hints show after resting HintShowDelayMs;
// - a box lays its buttons out left to right in the order they were added (Yes before No);
// - a list drops down below itself with the number of rows that it asks for (some styles open
//   the list over the box and show every item);
// - a menu bar's item marked for the keyboard (after F10 or Alt on its own) or under the mouse
//   is drawn highlighted, as an open one is; Fusion highlights only the open one;
// - the menu bar's extension button, which the fixed-size window never shows, has no icon: making
//   it would load every image plug-in at start-up.
class TProgramStyle : public QProxyStyle {
public:
    TProgramStyle();

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

// Makes TProgramStyle the application's style; called once at start-up. The application takes
// ownership of it and keeps the desktop's palette.
void InstallProgramStyle(QApplication& app);

} // namespace portena
