#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QMenuBar;
class QWidget;

namespace portena {

// Gives a form the keyboard of the program's design, ahead of the focused control:
// Enter presses the default button and Escape the cancel button (without Shift, Ctrl or Alt;
// an open drop-down takes both itself, and Enter there picks nothing until the user has moved
// to an item), Enter presses the focused button where the form asks
// for it, and on a check box or push button the arrow keys move the focus among the controls of
// its parent that take the focus, in tab order, round and round (with Alt they move nothing).
// In a closed drop-down list Left and Right change the selection as Up and Down do, and Alt+Up
// opens it as Alt+Down does (and closes it again). F10 gives the keyboard to the form's menu bar,
// as Alt on its own does. Every other key that goes down on a check box runs the box's key-down
// handler first. Tab is left to Qt's focus chain. Key-down handlers run under the frame's guard.
// The layer watches the application's key events and acts only on those for its form; it lives
// as the form's child.
class TFormKeyboard : public QObject {
    Q_OBJECT
public:
    explicit TFormKeyboard(QWidget* form);

    void SetDefaultButton(QAbstractButton* button);
    void SetCancelButton(QAbstractButton* button);
    // While one of these has the focus, Enter presses it instead of the default button.
    void SetEnterPressesFocused(std::initializer_list<QAbstractButton*> buttons);
    void SetKeyDownHandler(QCheckBox* box, std::function<void()> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TKeyRoute {
        Taken,      // the form acted on the key; it goes no further
        FocusChain, // Tab: Qt moves the focus; no key-down handler runs
        Control,    // the focused control's: its key-down handler runs first
    };
    // True where the layer took the key itself.
    bool NoteDropDownKey(QKeyEvent& key);
    // The form's list whose drop-down is open, if any.
    QComboBox* OpenDropDownList() const;
    TKeyRoute TakeKey(QWidget* focus, const QKeyEvent& key);
    TKeyRoute TakeClosedListArrow(QComboBox* list, const QKeyEvent& key);
    QMenuBar* UsableMenuBar() const;
    static void EnterMenuBar(QMenuBar* menuBar);
    bool PressIfUsable(QAbstractButton* button);
    void MoveAmongControls(QWidget* from, bool forwards);
    void RunKeyDownHandler(QWidget* focus);

    QWidget* form_;
    QPointer<QAbstractButton> defaultButton_;
    QPointer<QAbstractButton> cancelButton_;
    std::vector<QPointer<QAbstractButton>> enterPressesFocused_;
    struct TKeyDownHandler {
        QPointer<QCheckBox> Box;
        std::function<void()> Handler;
    };
    std::vector<TKeyDownHandler> keyDownHandlers_;
    // Enter or Escape that an open drop-down of the form has taken, known by its time stamp,
    // which the key press that follows carries too.
    struct TDroppedKey {
        int Key;
        std::uint64_t Timestamp;
    };
    std::optional<TDroppedKey> droppedKey_;
};

} // namespace portena
