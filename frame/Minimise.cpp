#include "frame/Minimise.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace portena {

namespace {

constexpr const char* MinimisedAway = "portenaMinimisedAway";
constexpr const char* Watched = "portenaMinimiseWatched";

bool CanUndoMinimise() {
    return QGuiApplication::platformName() != QLatin1String("wayland");
}

// Qt's Wayland frame asks its window to be minimised and forgets it at once; the request is all
// that the program ever sees of it.
void WatchMinimise(QWidget* window) {
    if (CanUndoMinimise() || window->windowHandle() == nullptr ||
        window->property(Watched).toBool()) {
        return;
    }
    window->setProperty(Watched, true);
    QObject::connect(window->windowHandle(), &QWindow::windowStateChanged, window,
                     [window](Qt::WindowState state) {
                         if (state == Qt::WindowMinimized) {
                             window->setProperty(MinimisedAway, true);
                         }
                     });
}

} // namespace

void ShowInFront(QWidget* window) {
    if (window->property(MinimisedAway).toBool()) {
        window->setProperty(MinimisedAway, false);
        window->hide();
    }
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    WatchMinimise(window);
}

} // namespace portena
