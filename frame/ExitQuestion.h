#pragma once

// The exit question itself is AskExitQuestion() in frame/Cues.h.

#include <functional>

class QGuiApplication;

namespace portena {

// One request of the desktop session to save the program's data before it goes on.
struct TSessionRequest {
    // A log-out or shut-down; false for a save point (a checkpoint), which ends nothing.
    bool EndsSession = true;
    // True once the session lets the program talk to the user; may wait for its turn.
    std::function<bool()> AllowsInteraction;
    // The program has done talking to the user.
    std::function<void()> Release;
    // The program refuses to let the session end.
    std::function<void()> Cancel;
};

// Asks the exit question for a request that ends the session, when the session lets the
// program ask; No cancels the end. After Yes (or an end that the session does not let the
// program ask about) the windows close without asking again when the session then quits the
// program; a log-out that the session cancels leaves every later close request asking again.
void AnswerSessionRequest(const TSessionRequest& request);

// Answers the session's requests from Qt's session management, asks the session manager not to
// restart the program at the next log-in, and lets the session's quit close the windows once
// the user has agreed.
void InstallSessionExitQuestion(QGuiApplication& app);

// True while the windows close because the session ends with the user's agreement: the exit
// question is then not asked again.
bool SessionEndUnderway();

// For tests: forget an earlier agreement.
void ResetSessionEndAgreement();

} // namespace portena
