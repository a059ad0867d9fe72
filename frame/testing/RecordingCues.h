#pragma once

// A cue backend for tests: records every sound and box in order instead of playing or showing
// it, and answers the exit question as the test says.

#include <QString>
#include <QStringList>

#include "frame/Cues.h"

namespace portena::testing {

class RecordingCues : public CueBackend {
public:
    RecordingCues() { SetCueBackend(this); }
    ~RecordingCues() override { SetCueBackend(nullptr); }
    RecordingCues(const RecordingCues&) = delete;
    RecordingCues& operator=(const RecordingCues&) = delete;

    // Each entry: "sound:<alias>", "warning:<text>", "confirmation:<text>", "exit?",
    // "error:<text>".
    QStringList events;
    bool exitAnswer = false; // what askExit() answers

    void playSound(const char* alias) override { events << QStringLiteral("sound:") + alias; }
    void showMessage(TCueKind kind, const QString& text) override {
        events << (kind == TCueKind::cueWarning ? QStringLiteral("warning:")
                                                : QStringLiteral("confirmation:")) +
                      text;
    }
    bool askExit() override {
        events << QStringLiteral("exit?");
        return exitAnswer;
    }
    void showError(const QString& text) override { events << QStringLiteral("error:") + text; }

    void clear() { events.clear(); }
};

} // namespace portena::testing
