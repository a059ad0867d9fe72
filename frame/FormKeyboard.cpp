#include "frame/FormKeyboard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

#include "frame/Guard.h"

namespace portena {

namespace {

constexpr Qt::KeyboardModifiers ShiftCtrlAlt =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

bool IsArrowKey(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// The controls on which the arrow keys move the focus; they move it among every control of the
// same parent that takes the focus, lists included.
bool IsArrowTarget(const QWidget* widget) {
    return qobject_cast<const QCheckBox*>(widget) != nullptr ||
           qobject_cast<const QPushButton*>(widget) != nullptr;
}

bool TakesFocus(const QWidget* widget) {
    return widget->isVisible() && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus) != 0;
}

} // namespace

TFormKeyboard::TFormKeyboard(QWidget* form) : QObject(form), form_(form) {
    qApp->installEventFilter(this);
}

void TFormKeyboard::SetDefaultButton(QAbstractButton* button) {
    defaultButton_ = button;
}

void TFormKeyboard::SetCancelButton(QAbstractButton* button) {
    cancelButton_ = button;
}

void TFormKeyboard::SetEnterPressesFocused(std::initializer_list<QAbstractButton*> buttons) {
    enterPressesFocused_.assign(buttons.begin(), buttons.end());
}

void TFormKeyboard::SetKeyDownHandler(QCheckBox* box, std::function<void()> handler) {
    for (TKeyDownHandler& entry : keyDownHandlers_) {
        if (entry.Box == box) {
            entry.Handler = std::move(handler);
            return;
        }
    }
    keyDownHandlers_.push_back({box, std::move(handler)});
}

bool TFormKeyboard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        return NoteDropDownKey(static_cast<QKeyEvent&>(*event));
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    auto* target = static_cast<QWidget*>(watched);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (droppedKey_) {
        // The first control that the key press reaches: the form's when the drop-down's window
        // no longer has the keyboard, else the closed drop-down's own.
        const bool listsKey = droppedKey_->Key == key.key() &&
                              droppedKey_->Timestamp == key.timestamp() &&
                              target->window() == form_;
        droppedKey_.reset();
        if (listsKey) {
            return true; // the drop-down has closed on it, and it goes no further
        }
    }
    if (QComboBox* list = OpenDropDownList(); list != nullptr && target->window() != form_) {
        // In the open drop-down Alt+Up closes it, as Alt+Down does; every other key is its own.
        const bool altUp = key.key() == Qt::Key_Up && (key.modifiers() & Qt::AltModifier) != 0;
        if (altUp && target->window() == QApplication::activePopupWidget()) {
            list->hidePopup();
            return true;
        }
        // Until the user moves to an item none is selected, though Qt's list has made the first
        // one current: Down then goes to that first item, as Up does, rather than past it.
        QAbstractItemView* view = list->view();
        const bool down = key.key() == Qt::Key_Down && (key.modifiers() & ShiftCtrlAlt) == 0;
        if (down && target->window() == QApplication::activePopupWidget() &&
            !view->selectionModel()->hasSelection() && view->currentIndex().isValid()) {
            view->setCurrentIndex(view->currentIndex());
            return true;
        }
        return false;
    }
    if (target->window() != form_) {
        return false; // another window
    }
    // A key goes first to the focused control and then, when that ignores it, up through its
    // parents; the form acts on the first delivery only.
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != form_) {
        focus = form_;
    }
    if (target != focus) {
        return false;
    }
    // After Alt on its own the menu bar has the keyboard: its Enter and Escape are its own.
    if (qobject_cast<QMenuBar*>(focus) != nullptr) {
        return false;
    }
    switch (TakeKey(focus, key)) {
    case TKeyRoute::Taken:
        return true;
    case TKeyRoute::FocusChain:
        return false;
    case TKeyRoute::Control:
        RunKeyDownHandler(focus);
        return false;
    }
    return false;
}

bool TFormKeyboard::NoteDropDownKey(QKeyEvent& key) {
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    if (!enter && key.key() != Qt::Key_Escape) {
        return false;
    }
    // An open drop-down closes on Enter and Escape as soon as Qt asks who takes them, before the
    // key itself goes out. Under X11 the key then goes to the closed drop-down, but on Wayland the
    // compositor sends keys to the list's window, and the key would press the form's button too.
    QComboBox* list = OpenDropDownList();
    if (list == nullptr) {
        return false;
    }
    droppedKey_ = TDroppedKey{key.key(), key.timestamp()};
    // Until the user moves to an item, with the keys or the mouse, none is selected in the
    // drop-down, though Qt's list makes its first item the current one: Enter then only closes
    // it, and the list keeps the selection it had.
    if (enter && !list->view()->selectionModel()->hasSelection()) {
        list->hidePopup();
        key.accept();
        return true;
    }
    return false;
}

QComboBox* TFormKeyboard::OpenDropDownList() const {
    QWidget* popup = QApplication::activePopupWidget();
    auto* list = popup != nullptr ? qobject_cast<QComboBox*>(popup->parentWidget()) : nullptr;
    return list != nullptr && list->window() == form_ ? list : nullptr;
}

TFormKeyboard::TKeyRoute TFormKeyboard::TakeKey(QWidget* focus, const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if ((modifiers & ShiftCtrlAlt) != 0) {
            return TKeyRoute::Control;
        }
        for (const QPointer<QAbstractButton>& button : enterPressesFocused_) {
            if (button != nullptr && button == focus) {
                return PressIfUsable(button) ? TKeyRoute::Taken : TKeyRoute::Control;
            }
        }
        return PressIfUsable(defaultButton_) ? TKeyRoute::Taken : TKeyRoute::Control;
    case Qt::Key_Escape:
        if ((modifiers & ShiftCtrlAlt) != 0) {
            return TKeyRoute::Control;
        }
        return PressIfUsable(cancelButton_) ? TKeyRoute::Taken : TKeyRoute::Control;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Qt's focus chain moves the focus in the form's tab order; Ctrl+Tab and Alt+Tab are
        // not the form's.
        return (modifiers & (Qt::ControlModifier | Qt::AltModifier)) != 0 ? TKeyRoute::Control
                                                                          : TKeyRoute::FocusChain;
    case Qt::Key_F10:
        if (QMenuBar* menuBar = UsableMenuBar();
            menuBar != nullptr && (modifiers & ShiftCtrlAlt) == 0) {
            // A function key that goes down on a box runs its handler before it acts.
            RunKeyDownHandler(focus);
            EnterMenuBar(menuBar);
            return TKeyRoute::Taken;
        }
        return TKeyRoute::Control;
    default:
        if (auto* list = qobject_cast<QComboBox*>(focus);
            list != nullptr && !list->isEditable() && IsArrowKey(key.key())) {
            return TakeClosedListArrow(list, key);
        }
        if (IsArrowKey(key.key()) && IsArrowTarget(focus)) {
            if ((modifiers & Qt::AltModifier) != 0) {
                // Alt+arrow is a key of the box's own, which must not move the focus either.
                RunKeyDownHandler(focus);
            } else {
                MoveAmongControls(focus, key.key() == Qt::Key_Right || key.key() == Qt::Key_Down);
            }
            return TKeyRoute::Taken;
        }
        return TKeyRoute::Control;
    }
}

TFormKeyboard::TKeyRoute TFormKeyboard::TakeClosedListArrow(QComboBox* list, const QKeyEvent& key) {
    const bool alt = (key.modifiers() & Qt::AltModifier) != 0;
    const bool vertical = key.key() == Qt::Key_Up || key.key() == Qt::Key_Down;
    if (alt) {
        // Alt+Up opens the list as Alt+Down does; Alt with Left or Right is the list's own.
        if (!vertical) {
            return TKeyRoute::Control;
        }
        list->showPopup();
        return TKeyRoute::Taken;
    }
    if (vertical) {
        return TKeyRoute::Control; // Qt's list moves its selection itself
    }
    // Left selects the item above and Right the item below, as Up and Down do.
    QKeyEvent moved(QEvent::KeyPress, key.key() == Qt::Key_Left ? Qt::Key_Up : Qt::Key_Down,
                    key.modifiers(), QString(), key.isAutoRepeat());
    QCoreApplication::sendEvent(list, &moved);
    return TKeyRoute::Taken;
}

QMenuBar* TFormKeyboard::UsableMenuBar() const {
    auto* menuBar = form_->findChild<QMenuBar*>();
    return menuBar != nullptr && menuBar->isVisible() && menuBar->isEnabled() ? menuBar : nullptr;
}

void TFormKeyboard::EnterMenuBar(QMenuBar* menuBar) {
    // As after Alt pressed and released on its own: the first menu is marked, not opened, and
    // the arrow keys, access letters, Enter and Escape are the menu bar's. Qt's menu bar enters
    // that state only through the keys themselves, which it watches on its window.
    QKeyEvent altDown(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(menuBar->window(), &altDown);
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(menuBar->window(), &altUp);
}

bool TFormKeyboard::PressIfUsable(QAbstractButton* button) {
    if (button == nullptr || !button->isVisible() || !button->isEnabled()) {
        return false;
    }
    button->click();
    return true;
}

void TFormKeyboard::MoveAmongControls(QWidget* from, bool forwards) {
    // The controls of the same parent that take the focus, in the form's tab order.
    QList<QWidget*> ring;
    QWidget* parent = from->parentWidget();
    for (QWidget* w = form_->nextInFocusChain(); w != nullptr && w != form_;
         w = w->nextInFocusChain()) {
        if (w->parentWidget() == parent && TakesFocus(w) && !ring.contains(w)) {
            ring << w;
        }
    }
    const qsizetype at = ring.indexOf(from);
    if (at < 0 || ring.size() < 2) {
        return;
    }
    const qsizetype next = (at + (forwards ? 1 : ring.size() - 1)) % ring.size();
    ring.at(next)->setFocus(forwards ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void TFormKeyboard::RunKeyDownHandler(QWidget* focus) {
    for (const TKeyDownHandler& entry : keyDownHandlers_) {
        if (entry.Box != nullptr && entry.Box == focus && entry.Handler) {
            const std::function<void()> handler = entry.Handler; // may change the list
            Guarded(handler);
            return;
        }
    }
}

} // namespace portena
