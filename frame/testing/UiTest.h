#pragma once

// The fixture for the window tests.
//
//   #include "frame/testing/UiTest.h"
//
//   class TestMyWindow : public QObject {
//       Q_OBJECT
//   private slots:
//       void warnsWhenEmpty() {
//           portena::testing::TUiFixture fixture(this); // temp folders, recorded cues, watchdog
//           TMyWindow window;
//           ...
//           QCOMPARE(fixture.Cues.Events, QStringList({"sound:SystemQuestion", "warning:..."}));
//       }
//       void realBox() {
//           portena::testing::TUiFixture fixture(this, portena::testing::TCueMode::Real);
//           QString caption;
//           portena::testing::HandleNextModal(this, [&](QWidget* box) {
//               caption = box->windowTitle();
//               QTest::keyClick(box, Qt::Key_Escape);
//           });
//           portena::ShowCuedMessage(portena::TCueKind::cueWarning, "...");
//           QCOMPARE(caption, QString("警告"));
//       }
//   };
//   PORTENA_UITEST_MAIN(TestMyWindow)
//   #include "test_mywindow.moc"
//
// PORTENA_UITEST_MAIN puts the process on the offscreen platform unless QT_QPA_PLATFORM is set
// (set it to xcb for suites run under an Xvfb), and gives the whole process a temporary HOME
// before QApplication starts. Each TUiFixture then gives its test
//   - a fresh temporary working folder (the process chdirs into it, and back afterwards);
//   - fresh HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME folders, with
//     $HOME/.config/user-dirs.dirs naming XDG_DESKTOP_DIR="$HOME/Desktop" (the folder exists);
//     QStandardPaths reads these anew on every call; $HOME/.asoundrc sends ALSA's default
//     sound output to its null device;
//   - a TRecordingCues backend (TCueMode::Recording) or the real cue backend (TCueMode::Real),
//     and no agreement to end the desktop session left over from another test;
//   - a watchdog: a modal widget that comes up while no HandleNextModal is waiting for it is
//     closed at once and fails the test.
// Close a modal box that the test expects with HandleNextModal, armed before the call that
// shows the box; its timer has the given context object (the test), and the action gets the box.

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "frame/testing/RecordingCues.h"

namespace portena::testing {

// Call before QApplication: the offscreen platform unless QT_QPA_PLATFORM is set, and a
// process-wide temporary HOME and XDG folders so that nothing touches the user's own.
void PrepareUiTestEnvironment();

enum class TCueMode { Recording, Real };

class TUiFixture {
public:
    explicit TUiFixture(QObject* test, TCueMode mode = TCueMode::Recording);
    ~TUiFixture();
    TUiFixture(const TUiFixture&) = delete;
    TUiFixture& operator=(const TUiFixture&) = delete;

    // The recorder; its events stay empty with TCueMode::Real.
    TRecordingCues Cues;

    QString WorkDir() const;    // the current working folder during the test
    QString HomeDir() const;    // $HOME
    QString DesktopDir() const; // $HOME/Desktop, named in user-dirs.dirs
    // An absolute path inside the working folder.
    QString WorkPath(const QString& name) const;

    // Titles and texts of the unexpected modal widgets that the watchdog closed.
    const QStringList& UnexpectedModals() const { return unexpected_; }

private:
    void Poll();

    QTemporaryDir root_;
    QString previousDir_;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> savedEnv_;
    QTimer watchdog_;
    QStringList unexpected_;
};

// Waits, from a timer whose context object is `context`, for the next modal widget to become
// active and runs `action` with it (close it, click a button, press a key). The watchdog leaves
// that box to the action. The wait ends with a failure after `timeoutMs` without a box.
void HandleNextModal(QObject* context, std::function<void(QWidget* box)> action,
                     int timeoutMs = 5000);

// The text that a QMessageBox shows (empty for other widgets).
QString MessageBoxText(QWidget* box);

} // namespace portena::testing

#define PORTENA_UITEST_MAIN(TestObject)                                                            \
    int main(int argc, char** argv) {                                                              \
        portena::testing::PrepareUiTestEnvironment();                                              \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
