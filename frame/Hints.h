#pragma once

class QString;
class QWidget;

namespace portena {

// Hints show after resting 500 ms (the program's style, ProgramStyle.h) and stay up for 30 s.
inline constexpr int HintShowDelayMs = 500;
inline constexpr int HintHidePauseMs = 30000;

// Gives a control its hint (each "\n" a line break) with the program's hint timing.
void SetHint(QWidget* control, const QString& hint);

} // namespace portena
