#include "frame/ExitQuestion.h"

#include <QGuiApplication>
#include <QSessionManager>

#include "frame/Cues.h"

namespace portena {

namespace {

bool endAgreed = false;

} // namespace

bool AskExitQuestion() {
    if (endAgreed) {
        return true; // the user has already said Yes to ending the session
    }
    PlayCueSound("SystemDefault");
    return Cues().AskExit();
}

bool AnswerSessionEnd(bool interactionAllowed) {
    if (endAgreed || !interactionAllowed) {
        return true;
    }
    endAgreed = AskExitQuestion();
    return endAgreed;
}

void InstallSessionExitQuestion(QGuiApplication& app) {
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, &app,
        [](QSessionManager& manager) {
            // allowsInteraction() waits for the session's turn to talk to the user.
            const bool interactionAllowed = !SessionEndAgreed() && manager.allowsInteraction();
            if (AnswerSessionEnd(interactionAllowed)) {
                if (interactionAllowed) {
                    manager.release();
                }
            } else {
                manager.cancel();
            }
        },
        Qt::DirectConnection);
}

bool SessionEndAgreed() {
    return endAgreed;
}

void ResetSessionEndAgreement() {
    endAgreed = false;
}

} // namespace portena
