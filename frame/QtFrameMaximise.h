#pragma once

class QApplication;

namespace portena {

// On Wayland, where the desktop draws no window frames (weston, GNOME), Qt draws its own, and
// Qt 6.4's frame shows a maximise button on every window, the fixed-size ones included. A
// compositor that maximises a window expects it to take the maximised size; a window that keeps
// its fixed size breaks the protocol and the compositor drops the program's connection, which
// ends the program. So where Qt draws the frame, a fixed-size window's upper limit is lifted as
// soon as it is on the screen: maximised, it grows around its controls, which keep their size
// and their places among themselves. On X11 and under a desktop that draws the frames itself,
// nothing changes.
void InstallQtFrameMaximiseGuard(QApplication& app);

} // namespace portena
