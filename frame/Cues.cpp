#include "frame/Cues.h"

#include "frame/CueBox.h"
#include "frame/CueSound.h"

namespace portena {

namespace {

// Sounds through libcanberra, boxes as QMessageBoxes.
class DesktopCues : public CueBackend {
public:
    void playSound(const char* alias) override { PlayDesktopSound(alias); }

    void showMessage(TCueKind kind, const QString& text) override {
        ShowMessageBox(kind == TCueKind::cueWarning ? TBoxLook::Warning : TBoxLook::Confirmation,
                       text);
    }

    bool askExit() override { return AskExitBox(); }

    void showError(const QString& text) override { ShowMessageBox(TBoxLook::Error, text); }
};

CueBackend* installedBackend = nullptr;

} // namespace

CueBackend& Cues() {
    static DesktopCues desktop;
    return installedBackend != nullptr ? *installedBackend : desktop;
}

void SetCueBackend(CueBackend* backend) {
    installedBackend = backend;
}

void PlayCueSound(const char* alias) {
    Cues().playSound(alias);
}

void ShowCuedMessage(TCueKind kind, const QString& text) {
    Cues().playSound(kind == TCueKind::cueWarning ? "SystemQuestion" : "SystemDefault");
    Cues().showMessage(kind, text);
}

} // namespace portena
