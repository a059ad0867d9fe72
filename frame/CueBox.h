#pragma once

// The frame's own modal boxes, as the real cue backend shows them.

#include <QString>

namespace portena {

enum class TBoxLook {
    Warning,      // "警告", exclamation icon, "OK"
    Confirmation, // "確認", question icon, "OK"
    Error,        // "ポルテナ", stop icon, "OK"
};

// A box with one "OK" button that Enter, Escape and the close box end alike; returns when it
// has closed. Centred on the screen by its frame, sized to its text (wrapped within half the
// screen) and its whole title, modal to the application. Ctrl+C copies its title, text and buttons
// to the clipboard, as every box of the frame does.
void ShowMessageBox(TBoxLook look, const QString& text);

// "終了しますか?" with "はい(&Y)" left and "いいえ(&N)" right; the focus starts on No.
// True for Yes and for the box's own close box, false for No.
bool AskExitBox();

} // namespace portena
