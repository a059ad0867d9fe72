/*
 * Sends each sound and box request to the backend in force, looked up anew at every call: the
 * installed one, or else the desktop one.
 */
#include "frame/Cues.h"

#include "frame/CueBox.h"
#include "frame/CueSound.h"

namespace portena {

namespace {

// Sounds through libcanberra, boxes as QMessageBoxes.
class TDesktopCues : public TCueBackend {
public:
    void PlaySound(const char* alias) override { PlayDesktopSound(alias); }

    void ShowMessage(TCueKind kind, const QString& text) override {
        ShowMessageBox(kind == TCueKind::cueWarning ? TBoxLook::Warning : TBoxLook::Confirmation,
                       text);
    }

    bool AskExit() override { return AskExitBox(); }

    void ShowError(const QString& text) override { ShowMessageBox(TBoxLook::Error, text); }
};

// Not owned: an installed backend must stay alive until another or nullptr replaces it.
TCueBackend* installedBackend = nullptr;

} // namespace

TCueBackend& Cues() {
    static TDesktopCues desktop;
    return installedBackend != nullptr ? *installedBackend : desktop;
}

void SetCueBackend(TCueBackend* backend) {
    installedBackend = backend;
}

void PlayCueSound(const char* alias) {
    Cues().PlaySound(alias);
}

void ShowCuedMessage(TCueKind kind, const QString& text) {
    // The sound is requested first because the desktop box returns only once it has closed.
    Cues().PlaySound(kind == TCueKind::cueWarning ? "SystemQuestion" : "SystemDefault");
    Cues().ShowMessage(kind, text);
}

} // namespace portena
