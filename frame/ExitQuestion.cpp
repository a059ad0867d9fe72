#include "frame/ExitQuestion.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>

#include <X11/ICE/ICEconn.h>
#include <X11/ICE/ICElib.h>

#include <cstring>

#include "frame/Cues.h"

namespace portena {

namespace {

// The user has agreed to the end of the session that was asked about last; it holds only for
// the quit that the session sends once every program has agreed.
bool endAgreed = false;
// The windows are being closed for that quit.
bool endUnderway = false;

// Whether the X session manager's request in progress ends the session. Qt does not say: libSM
// keeps it in the first bits of its connection record, which Qt itself reads and sets, and the
// record is the client data of the connection's "XSMP" protocol in libICE's public connection
// record. Every ICE connection of the program is looked at; without an XSMP connection the
// request is taken to end the session.
struct TSmcConnHead {
    unsigned int SaveYourselfInProgress : 1;
    unsigned int ShutdownInProgress : 1;
};

void LookForXsmp(IceConn connection, IcePointer answer, Bool opening, IcePointer*) {
    if (!opening || connection->process_msg_info == nullptr) {
        return;
    }
    const int count = connection->his_max_opcode - connection->his_min_opcode + 1;
    for (int i = 0; i < count; ++i) {
        const _IceProcessMsgInfo& info = connection->process_msg_info[i];
        if (info.in_use && info.protocol != nullptr && info.protocol->protocol_name != nullptr &&
            std::strcmp(info.protocol->protocol_name, "XSMP") == 0 && info.client_data != nullptr) {
            *static_cast<bool*>(answer) =
                static_cast<const TSmcConnHead*>(info.client_data)->ShutdownInProgress;
        }
    }
}

bool XsmpRequestEndsSession() {
    bool ends = true;
    // A new watch is shown every connection already open, at once.
    if (IceAddConnectionWatch(LookForXsmp, &ends) != 0) {
        IceRemoveConnectionWatch(LookForXsmp, &ends);
    }
    return ends;
}

// Closes the windows for the session's quit (the event that the session manager's "die" sends)
// while the agreement holds, before Qt closes them itself and each would ask again.
class TSessionQuit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::Quit && endAgreed) {
            endUnderway = true;
            QApplication::closeAllWindows();
            endUnderway = false;
            endAgreed = false;
        }
        return false;
    }
};

} // namespace

bool AskExitQuestion() {
    if (endUnderway) {
        return true; // the user has already said Yes to ending the session
    }
    PlayCueSound("SystemDefault");
    return Cues().AskExit();
}

void AnswerSessionRequest(const TSessionRequest& request) {
    // A new request forgets the answer to one whose end the session then cancelled.
    endAgreed = false;
    if (!request.EndsSession) {
        return; // a save point: the program keeps no data to save and nothing ends
    }
    if (!request.AllowsInteraction()) {
        endAgreed = true; // the session ends without letting anyone ask
        return;
    }
    if (AskExitQuestion()) {
        endAgreed = true;
        request.Release();
    } else {
        request.Cancel();
    }
}

void InstallSessionExitQuestion(QGuiApplication& app) {
    // The program has no session of its own to restore: the session manager is asked not to
    // start it again at the next log-in. Every save of the session, at a log-out too, brings a
    // state request, after which Qt hands the hint on.
    QObject::connect(
        &app, &QGuiApplication::saveStateRequest, &app,
        [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); },
        Qt::DirectConnection);
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, &app,
        [](QSessionManager& manager) {
            AnswerSessionRequest({
                .EndsSession = XsmpRequestEndsSession(),
                .AllowsInteraction = [&manager] { return manager.allowsInteraction(); },
                .Release = [&manager] { manager.release(); },
                .Cancel = [&manager] { manager.cancel(); },
            });
        },
        Qt::DirectConnection);
    app.installEventFilter(new TSessionQuit(&app));
}

bool SessionEndUnderway() {
    return endUnderway;
}

void ResetSessionEndAgreement() {
    endAgreed = false;
    endUnderway = false;
}

} // namespace portena
