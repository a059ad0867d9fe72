#pragma once

class QWidget;

namespace portena {

// Keeps a second window of the program out of the taskbar, so that the program has the one entry
// of its main window. Called as the window is about to be mapped, every time: the window manager
// forgets the request when the window is hidden. On X11 only; Wayland desktops list a program's
// windows under the program itself.
void KeepOutOfTaskbar(QWidget* window);

} // namespace portena
