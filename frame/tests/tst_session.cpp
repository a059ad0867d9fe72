// The application under an X session manager of the test's own: what it tells the session about
// itself when the session saves, at a save point and at a log-out that asks nobody.
//
// The test process is the session manager (libSM's server side); the application is a child
// process, the test binary started with --client, that connects to it through SESSION_MANAGER as
// the program does on an X11 desktop.

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "frame/Startup.h"

namespace {

// The one argument that turns this binary into the application under test. The test passes it when
// it starts its own executable again, and main compares it before doing anything else, so the two
// uses must stay the same.
constexpr const char* ClientOption = "--client";

// One XSMP session manager with at most one client at a time, served on the test's thread.
class TSessionManager {
public:
    // Sets up libSM first, then the listening sockets, then the address list for clients. If a
    // step fails, error_ holds the library's text and the address list stays empty, so callers
    // look at Error() first.
    TSessionManager() {
        char error[256] = "";
        // this is handed to libSM and comes back as the data argument of NewClient, so the object
        // must stay at one address. That is why copying is ruled out below.
        if (!SmsInitialize("portena-test", "1.0", NewClient, this, AcceptAnyHost, sizeof error,
                           error)) {
            error_ = QString::fromLatin1(error);
            return;
        }
        if (!IceListenForConnections(&listenerCount_, &listeners_, sizeof error, error)) {
            error_ = QString::fromLatin1(error);
            return;
        }
        // Host-based acceptance is set for each listener separately. With it a client can connect
        // without any prepared authentication data.
        for (int i = 0; i < listenerCount_; ++i) {
            IceSetHostBasedAuthProc(listeners_[i], AcceptAnyHost);
        }
        // The list is allocated by libICE and belongs to the caller, so it is copied and then
        // freed.
        char* ids = IceComposeNetworkIdList(listenerCount_, listeners_);
        networkIds_ = QByteArray(ids);
        std::free(ids);
    }
    // listeners_ is still null when the constructor stopped early, and then there is nothing to
    // free.
    ~TSessionManager() {
        if (listeners_ != nullptr) {
            IceFreeListenObjs(listenerCount_, listeners_);
        }
    }
    TSessionManager(const TSessionManager&) = delete;
    TSessionManager& operator=(const TSessionManager&) = delete;

    QString Error() const { return error_; }
    QByteArray NetworkIds() const { return networkIds_; }

    // Handles connections and messages until done() holds; false on timeout.
    bool ServeUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // done() is asked before the clock, so a condition that already holds succeeds even with
        // no time left.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            // Built anew on each pass because the connection comes and goes. The listeners take
            // the first listenerCount_ places, which the loop below relies on when it uses the
            // same index for both arrays.
            std::vector<pollfd> fds;
            for (int i = 0; i < listenerCount_; ++i) {
                fds.push_back({IceGetListenConnectionNumber(listeners_[i]), POLLIN, 0});
            }
            if (connection_ != nullptr) {
                fds.push_back({IceConnectionNumber(connection_), POLLIN, 0});
            }
            // An idle wait ends after 50 ms, so the condition and the deadline are looked at again
            // about twenty times a second. An interrupted poll is simply repeated.
            if (poll(fds.data(), fds.size(), 50) <= 0) {
                continue;
            }
            for (int i = 0; i < listenerCount_; ++i) {
                if ((fds[static_cast<std::size_t>(i)].revents & POLLIN) != 0) {
                    Accept(listeners_[i]);
                }
            }
            if (connection_ != nullptr && (fds.back().revents & (POLLIN | POLLHUP)) != 0 &&
                IceProcessMessages(connection_, nullptr, nullptr) == IceProcessMessagesIOError) {
                // Once the peer is gone, both pointers are cleared together: the next pass no
                // longer polls the closed connection, and Registered() becomes false.
                IceCloseConnection(connection_);
                connection_ = nullptr;
                client_ = nullptr;
            }
        }
        return true;
    }

    // A client exists as soon as it opens the protocol, but it may be told to save only after it
    // has registered.
    bool Registered() const { return client_ != nullptr && registered_; }
    bool SaveDone() const { return saveDone_; }
    std::optional<int> RestartHint() const { return restartHint_; }

    // Needs a registered client. Both results are cleared first, so what is read afterwards
    // answers this request. The interact style None forbids the client to ask the user anything.
    void SaveYourself(bool shutdown) {
        saveDone_ = false;
        restartHint_.reset();
        SmsSaveYourself(client_, SmSaveLocal, shutdown ? True : False, SmInteractStyleNone, False);
    }

private:
    void Accept(IceListenObj listener) {
        IceAcceptStatus status = IceAcceptSuccess;
        IceConn connection = IceAcceptConnection(listener, &status);
        if (connection == nullptr) {
            return;
        }
        // An accepted socket is still pending until the ICE handshake is through, so messages are
        // handled here until the status changes. Only a connection that ends up accepted is kept.
        while (IceConnectionStatus(connection) == IceConnectPending) {
            if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError) {
                IceCloseConnection(connection);
                return;
            }
        }
        if (IceConnectionStatus(connection) != IceConnectAccepted) {
            IceCloseConnection(connection);
            return;
        }
        connection_ = connection;
    }

    // libICE keeps the name and frees it itself.
    static Bool AcceptAnyHost(char* /*hostName*/) { return True; }

    // Called by libSM when a client opens the session protocol. It hands over one callback for
    // each kind of message, each with the manager as its data, and the mask names the ones that
    // are filled in.
    static Status NewClient(SmsConn client, SmPointer data, unsigned long* mask,
                            SmsCallbacks* callbacks, char** /*failureReason*/) {
        auto* self = static_cast<TSessionManager*>(data);
        self->client_ = client;
        self->registered_ = false;
        std::memset(callbacks, 0, sizeof *callbacks);
        callbacks->register_client = {RegisterClient, data};
        callbacks->interact_request = {InteractRequest, data};
        callbacks->interact_done = {InteractDone, data};
        callbacks->save_yourself_request = {SaveYourselfRequest, data};
        callbacks->save_yourself_phase2_request = {SaveYourselfPhase2Request, data};
        callbacks->save_yourself_done = {SaveYourselfDone, data};
        callbacks->close_connection = {CloseConnection, data};
        callbacks->set_properties = {SetProperties, data};
        callbacks->delete_properties = {DeleteProperties, data};
        callbacks->get_properties = {GetProperties, data};
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
                SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
                SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask |
                SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
        // A nonzero result accepts the client; a refusal would have to supply the failure reason.
        return 1;
    }

    // Gives out a new id whatever previous id the client names. Both strings are the manager's to
    // free, and free accepts the null that a new client's previous id comes as.
    static Status RegisterClient(SmsConn client, SmPointer data, char* previousId) {
        std::free(previousId);
        char* id = SmsGenerateClientID(client);
        SmsRegisterClientReply(client, id);
        std::free(id);
        static_cast<TSessionManager*>(data)->registered_ = true;
        return 1;
    }

    static void InteractRequest(SmsConn client, SmPointer, int) { SmsInteract(client); }
    static void InteractDone(SmsConn, SmPointer, Bool) {}
    static void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
    // Phase two normally waits until the other clients have saved. Here there is only one client,
    // so it may go on at once.
    static void SaveYourselfPhase2Request(SmsConn client, SmPointer) {
        SmsSaveYourselfPhase2(client);
    }

    // Records that the client has answered, whether or not it reports success.
    static void SaveYourselfDone(SmsConn, SmPointer data, Bool) {
        static_cast<TSessionManager*>(data)->saveDone_ = true;
    }

    // SmsCleanUp releases the client object, so the pointer to it must be dropped as well.
    static void CloseConnection(SmsConn client, SmPointer data, int count, char** reasons) {
        SmFreeReasons(count, reasons);
        SmsCleanUp(client);
        static_cast<TSessionManager*>(data)->client_ = nullptr;
    }

    // The callback owns the array and every property in it. The hint is a single byte, so it is
    // read only if there is a value of at least one byte, and before the property is freed: a byte
    // of 3 is stored as SmRestartNever.
    static void SetProperties(SmsConn, SmPointer data, int count, SmProp** properties) {
        auto* self = static_cast<TSessionManager*>(data);
        for (int i = 0; i < count; ++i) {
            const SmProp* property = properties[i];
            if (std::strcmp(property->name, SmRestartStyleHint) == 0 && property->num_vals > 0 &&
                property->vals[0].length > 0) {
                self->restartHint_ = *static_cast<const unsigned char*>(property->vals[0].value);
            }
            SmFreeProperty(properties[i]);
        }
        std::free(properties);
    }

    // The names and their array belong to the callback too. They are freed and otherwise ignored.
    static void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
        for (int i = 0; i < count; ++i) {
            std::free(names[i]);
        }
        std::free(names);
    }

    static void GetProperties(SmsConn client, SmPointer) {
        SmsReturnProperties(client, 0, nullptr);
    }

    QString error_;
    int listenerCount_ = 0;
    IceListenObj* listeners_ = nullptr;
    QByteArray networkIds_;
    // The transport below client_. It is set first, so for a while there can be a connection
    // without a client.
    IceConn connection_ = nullptr;
    SmsConn client_ = nullptr;
    bool registered_ = false;
    bool saveDone_ = false;
    // Empty until the client sends the property. A plain int starting at 0 would not do, because 0
    // is itself a valid hint, SmRestartIfRunning.
    std::optional<int> restartHint_;
};

} // namespace

class TestSession : public QObject {
    Q_OBJECT
private slots:
    void askedNeverToRestart_data() {
        QTest::addColumn<bool>("shutdown");
        QTest::newRow("save point") << false;
        QTest::newRow("log-out that asks nobody") << true;
    }
    // The manager runs on this thread, so the child's messages are handled only inside ServeUntil.
    // The steps must keep their order: wait for the registration, ask for the save, wait for its
    // end, then read the hint.
    void askedNeverToRestart() {
        QFETCH(bool, shutdown);
        TSessionManager manager;
        QVERIFY2(manager.Error().isEmpty(), qPrintable(manager.Error()));
        // The child gets an empty home directory for each row, so it neither reads nor changes the
        // user's own files.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SESSION_MANAGER"), QString::fromLatin1(manager.NetworkIds()));
        env.insert(QStringLiteral("HOME"), home.path());
        // The child must run on X11, because Qt's xcb platform is the one that speaks to the
        // session manager named in the environment.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess client;
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ClientOption)});
        QVERIFY(client.waitForStarted());

        // A failed check returns from the function at once. The guard, declared after the process,
        // then stops the child before the process object and the home directory are destroyed.
        const auto stopClient = qScopeGuard([&client] {
            client.kill();
            client.waitForFinished();
        });
        using namespace std::chrono_literals;
        QVERIFY2(manager.ServeUntil([&] { return manager.Registered(); }, 20s),
                 "the application did not register with the session manager");
        manager.SaveYourself(shutdown);
        QVERIFY2(manager.ServeUntil([&] { return manager.SaveDone(); }, 20s),
                 "the application did not finish saving");
        // Checked before the value is read, so that a client that sent no hint fails with a
        // message of its own.
        QVERIFY2(manager.RestartHint().has_value(), "no restart hint among the properties");
        QCOMPARE(*manager.RestartHint(), SmRestartNever);
    }
};

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], ClientOption) == 0) {
        // Built from the program name alone, so Qt does not get to see the option. It must outlive
        // app, since QApplication keeps using the argument count and array it was given.
        portena::TQtArguments qtArguments(argv[0]);
        QApplication app(qtArguments.Count(), qtArguments.Values());
        portena::PrepareApplication(app);
        // The loop runs until the test kills the process.
        return QApplication::exec();
    }
    // The test itself is no client of any session.
    qunsetenv("SESSION_MANAGER");
    // The test opens no window and needs no display of its own, so the core application is enough.
    QCoreApplication app(argc, argv);
    TestSession test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_session.moc"
