#pragma once

class QWidget;

namespace portena {

// Makes a window of the program visible and brings it to the front, also when it was minimised.
// On X11 the window manager restores a window that asks to be shown normally. A Wayland
// compositor never tells a program that its window was minimised and offers no way to undo it;
// there a window that was minimised since it was last shown here is shown anew (hidden, then
// shown), which maps it again.
void ShowInFront(QWidget* window);

} // namespace portena
