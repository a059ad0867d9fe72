#pragma once

// The exit question itself is AskExitQuestion() in app/Cues.h.

class QGuiApplication;

namespace portena {

// Asks the exit question when the desktop session wants to end (log-out, shut-down) and lets
// the session go on only when the answer is Yes. Asked once per log-out: after Yes, the closing
// of the windows that follows lets them close without asking again.
void InstallSessionExitQuestion(QGuiApplication& app);

// The answer to the session's request to end: asks the exit question when the session allows
// it (and the user has not agreed already); true lets the session end, false cancels it.
bool AnswerSessionEnd(bool interactionAllowed);

// True once the user has agreed to end the session; the exit question is then not asked again.
bool SessionEndAgreed();

// For tests: forget an earlier agreement.
void ResetSessionEndAgreement();

} // namespace portena
