#include "frame/QtFrameMaximise.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <QWidget>

namespace portena {

namespace {

class TQtFrameMaximiseGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The frame's margins are known once the window is exposed; they are 0 where the desktop
        // draws the frame.
        if (event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window != nullptr && window->isTopLevel() && !window->frameMargins().isNull() &&
                window->minimumSize() == window->maximumSize()) {
                window->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
            }
        }
        return false;
    }
};

} // namespace

void InstallQtFrameMaximiseGuard(QApplication& app) {
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        app.installEventFilter(new TQtFrameMaximiseGuard(&app));
    }
}

} // namespace portena
