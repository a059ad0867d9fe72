/*
 * Raises a real warning box that the test never announced and checks that the fixture records
 * exactly one unexpected modal, with a failure expected along the way.
 */
#include <QMessageBox>
#include <QtTest>

#include "app/Cues.h"
#include "app/testing/UiTest.h"

using namespace portena;
using portena::testing::UiFixture;

class TestFrame : public QObject {
    Q_OBJECT
private slots:
    void watchdogClosesUnexpectedBox() {
        UiFixture fixture(this, testing::CueMode::Real);
        QEXPECT_FAIL("", "the box is unexpected", Continue);
        ShowCuedMessage(TCueKind::cueWarning, QStringLiteral("unexpected"));
        QCOMPARE(fixture.unexpectedModals().size(), 1);
    }
};

PORTENA_UITEST_MAIN(TestFrame)
#include "tst_frame.moc"
