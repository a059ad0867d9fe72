/*
 * Runs window tests in throwaway folders and keeps a stray modal box from blocking them. The
 * environment is set once for the process and again by each fixture, whose destructor puts the
 * earlier values back. Two kinds of timer look for the active modal widget: the fixture's watchdog
 * closes it and fails the test, a HandleNextModal wait passes it to the test's action. They agree
 * through two process-wide values, the count of pending waits and the list of boxes already taken.
 */
#include "frame/testing/UiTest.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>

#include "frame/ExitQuestion.h"

#include <cstdlib>

namespace portena::testing {

namespace {

// The variables that MakeHome overwrites, and so the ones a fixture saves and restores.
// XDG_RUNTIME_DIR is set by the process setup alone.
const char* const FolderVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                       "XDG_CACHE_HOME"};

// Boxes that a HandleNextModal has taken over; the watchdog leaves them alone.
std::vector<QPointer<QWidget>>& HandledBoxes() {
    // A QPointer turns null when its box is destroyed, so a later box at the same address does not
    // pass for a handled one. A box that is merely hidden stays listed.
    static std::vector<QPointer<QWidget>> boxes;
    return boxes;
}

int& PendingHandlers() {
    static int pending = 0;
    return pending;
}

bool IsHandled(QWidget* box) {
    for (const QPointer<QWidget>& handled : HandledBoxes()) {
        if (handled == box) {
            return true;
        }
    }
    return false;
}

void ForgetClosedBoxes() {
    auto& boxes = HandledBoxes();
    std::erase_if(boxes, [](const QPointer<QWidget>& box) { return box.isNull(); });
}

// HOME and the XDG folders under `root`, with the desktop folder named in user-dirs.dirs.
void MakeHome(const QString& root) {
    const QString home = root + QStringLiteral("/home");
    const QString config = home + QStringLiteral("/.config");
    QDir().mkpath(config);
    QDir().mkpath(home + QStringLiteral("/.local/share"));
    QDir().mkpath(home + QStringLiteral("/.cache"));
    QDir().mkpath(home + QStringLiteral("/Desktop"));
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // $HOME is written unexpanded, so the entry follows the variable set below.
        dirs.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    }
    // Sounds of the real cue backend go to ALSA's null device, never to the machine's.
    QFile asoundrc(home + QStringLiteral("/.asoundrc"));
    if (asoundrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        asoundrc.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n");
    }
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
}

} // namespace

void PrepareUiTestEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Lives until the process ends; QTemporaryDir removes it then.
    static QTemporaryDir processRoot;
    if (!processRoot.isValid()) {
        qFatal("cannot create a temporary folder for the tests");
    }
    MakeHome(processRoot.path());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = processRoot.path() + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        // The XDG rules demand a runtime folder that only its owner can enter, and Qt checks the
        // permissions.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
}

TUiFixture::TUiFixture(QObject* test, TCueMode mode) : previousDir_(QDir::currentPath()) {
    ResetSessionEndAgreement();
    // The Cues member is constructed before this body and has made itself the backend; Real mode
    // takes it out again.
    if (mode == TCueMode::Real) {
        SetCueBackend(nullptr);
    }
    if (!root_.isValid()) {
        QTest::qFail("cannot create the test's temporary folder", __FILE__, __LINE__);
        // qFail only records the failure, so the constructor has to leave by itself. The saved
        // list is still empty then, and the destructor changes no variable.
        return;
    }
    for (const char* name : FolderVariables) {
        // An unset variable is kept apart from one set to an empty value, so that the destructor
        // can unset it again.
        savedEnv_.emplace_back(name, qEnvironmentVariableIsSet(name)
                                         ? std::optional<QByteArray>(qgetenv(name))
                                         : std::nullopt);
    }
    MakeHome(root_.path());
    QDir().mkpath(root_.path() + QStringLiteral("/work"));
    QDir::setCurrent(root_.path() + QStringLiteral("/work"));

    watchdog_.setInterval(20);
    QObject::connect(&watchdog_, &QTimer::timeout, test, [this] { Poll(); });
    watchdog_.start();
}

TUiFixture::~TUiFixture() {
    watchdog_.stop();
    ResetSessionEndAgreement();
    // Leaves the temporary folder before root_, destroyed after this body, removes it.
    QDir::setCurrent(previousDir_);
    for (const auto& [name, value] : savedEnv_) {
        if (value) {
            qputenv(name.constData(), *value);
        } else {
            qunsetenv(name.constData());
        }
    }
}

QString TUiFixture::WorkDir() const {
    return root_.path() + QStringLiteral("/work");
}

QString TUiFixture::HomeDir() const {
    return root_.path() + QStringLiteral("/home");
}

QString TUiFixture::DesktopDir() const {
    return HomeDir() + QStringLiteral("/Desktop");
}

QString TUiFixture::WorkPath(const QString& name) const {
    return WorkDir() + QLatin1Char('/') + name;
}

void TUiFixture::Poll() {
    ForgetClosedBoxes();
    QWidget* box = QApplication::activeModalWidget();
    // A pending wait holds the watchdog back from whatever box comes up, since the wait takes the
    // first one it finds.
    if (box == nullptr || IsHandled(box) || PendingHandlers() > 0) {
        return;
    }
    QString what = box->metaObject()->className() + QStringLiteral(" \"") + box->windowTitle() +
                   QStringLiteral("\"");
    const QString text = MessageBoxText(box);
    if (!text.isEmpty()) {
        what += QStringLiteral(": ") + text;
    }
    unexpected_ << what;
    // Closed before failing, so that the test's own code can go on and end.
    if (auto* dialog = qobject_cast<QDialog*>(box)) {
        dialog->done(QDialog::Rejected);
    } else {
        box->hide();
    }
    const QByteArray message = ("unexpected modal box " + what).toUtf8();
    QTest::qFail(message.constData(), __FILE__, __LINE__);
}

void HandleNextModal(QObject* context, std::function<void(QWidget*)> action, int timeoutMs) {
    // One wait: counted as pending until it has found its box, timed out or lost its context.
    struct TWait {
        bool Pending = true;
        QElapsedTimer Waited;
        // Runs when the wait ends and again when its timer is destroyed; the flag keeps the second
        // run from lowering the count twice.
        void Finish() {
            if (Pending) {
                Pending = false;
                --PendingHandlers();
            }
        }
    };
    auto wait = std::make_shared<TWait>();
    wait->Waited.start();
    // Counted before the timer starts, so the watchdog does not close the box in the 10 ms before
    // the first look.
    ++PendingHandlers();

    auto* timer = new QTimer(context);
    timer->setInterval(10);
    // The timer is a child of the context and goes with it. Giving up the count here keeps a lost
    // wait from silencing the watchdog for the rest of the process.
    QObject::connect(timer, &QObject::destroyed, [wait] { wait->Finish(); });
    QObject::connect(timer, &QTimer::timeout, context,
                     [timer, wait, timeoutMs, action = std::move(action)] {
                         ForgetClosedBoxes();
                         QWidget* box = QApplication::activeModalWidget();
                         if (box != nullptr && !IsHandled(box)) {
                             // Stopped before the action, which may run an event loop in which the
                             // timer would fire again. It is deleted later because this code runs
                             // inside its own signal.
                             timer->stop();
                             timer->deleteLater();
                             wait->Finish();
                             // The count no longer shields the box after Finish, so it is listed
                             // before the action can let other timers run.
                             HandledBoxes().emplace_back(box);
                             action(box);
                         } else if (wait->Waited.elapsed() > timeoutMs) {
                             timer->stop();
                             timer->deleteLater();
                             wait->Finish();
                             QTest::qFail("no modal box came up", __FILE__, __LINE__);
                         }
                     });
    timer->start();
}

QString MessageBoxText(QWidget* box) {
    if (auto* message = qobject_cast<QMessageBox*>(box)) {
        return message->text();
    }
    return {};
}

} // namespace portena::testing
