#pragma once

// A cue backend for tests: records every sound and box in order instead of playing or showing
// it, and answers the exit question as the test says.

#include <QString>
#include <QStringList>

#include "frame/Cues.h"

namespace portena::testing {

class TRecordingCues : public TCueBackend {
public:
    TRecordingCues() { SetCueBackend(this); }
    ~TRecordingCues() override { SetCueBackend(nullptr); }
    TRecordingCues(const TRecordingCues&) = delete;
    TRecordingCues& operator=(const TRecordingCues&) = delete;

    // Each entry: "sound:<alias>", "warning:<text>", "confirmation:<text>", "exit?",
    // "error:<text>".
    QStringList Events;
    bool ExitAnswer = false; // what AskExit() answers

    void PlaySound(const char* alias) override { Events << QStringLiteral("sound:") + alias; }
    void ShowMessage(TCueKind kind, const QString& text) override {
        Events << (kind == TCueKind::cueWarning ? QStringLiteral("warning:")
                                                : QStringLiteral("confirmation:")) +
                      text;
    }
    bool AskExit() override {
        Events << QStringLiteral("exit?");
        return ExitAnswer;
    }
    void ShowError(const QString& text) override { Events << QStringLiteral("error:") + text; }

    void Clear() { Events.clear(); }
};

} // namespace portena::testing
