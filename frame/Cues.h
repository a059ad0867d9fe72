#pragma once

#include <QString>

namespace portena {

enum class TCueKind { cueWarning, cueConfirmation };

// Requests a named sound ("SystemQuestion", "SystemDefault") without waiting for it.
void PlayCueSound(const char* alias);

// The kind's sound, then at once a modal box with the kind's caption and icon and one OK button.
void ShowCuedMessage(TCueKind kind, const QString& text);

// The exit question: the sound "SystemDefault", then the Yes/No box "終了しますか?".
// True when the program may end (Yes, or the box's own close box); false for No.
bool AskExitQuestion();

// Where sounds and boxes go. The default plays through libcanberra and shows QMessageBoxes;
// tests install a recorder.
class TCueBackend {
public:
    virtual ~TCueBackend() = default;
    virtual void PlaySound(const char* alias) = 0;
    virtual void ShowMessage(TCueKind kind, const QString& text) = 0;
    // The exit question; true lets the window close.
    virtual bool AskExit() = 0;
    // The frame's error box, with the text as shown (the "." rule already applied).
    virtual void ShowError(const QString& text) = 0;
};

TCueBackend& Cues();
// nullptr restores the real backend. The caller keeps ownership.
void SetCueBackend(TCueBackend* backend);

} // namespace portena
