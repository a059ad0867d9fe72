#pragma once

class QApplication;
class QString;
class QWidget;

namespace portena {

// Hints show after resting 500 ms and stay up for 30 s.
inline constexpr int HintShowDelayMs = 500;
inline constexpr int HintHidePauseMs = 30000;

// Application-wide hint timing; called once at start-up.
void InstallHintTimings(QApplication& app);

// Gives a control its hint (each "\n" a line break) with the program's hint timing.
void SetHint(QWidget* control, const QString& hint);

} // namespace portena
