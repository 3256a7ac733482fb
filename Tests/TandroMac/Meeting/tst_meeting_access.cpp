// Whether the meeting may use the microphone or the camera: on this system, whether a capture
// device is there and opens. Fake devices stand in for the hardware.
#include "LogTail.h"
#include "MtRun.h"
#include "TestEnv.h"
#include "fake/FakeMediaDevices.h"

#include <QTest>

using tandro::room::FakeMediaDevices;
using tandro::room::RoomErrorKind;
using Media = MtRun::Media;

// Needed for the "media" column, which QTest keeps by meta type.
Q_DECLARE_METATYPE(MtRun::Media)

namespace {

// How access() arranges the fake devices before asking: left as they are, lists emptied, opening
// made to fail, or a chosen id that is not in the lists.
enum class Setup { Present, None, FailsToOpen, OtherChosen };

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template and must be
// used at global scope.
Q_DECLARE_METATYPE(Setup)

class TstMeetingAccess : public QObject
{
    Q_OBJECT

private slots:
    // Each "step" is the beginning of a log line and is looked up with contains(), so the text
    // after "(+" or "LiveKit " is left unchecked.
    void access_data()
    {
        QTest::addColumn<Media>("media");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("step");
        QTest::newRow("microphone present")
            << Media::Microphone << Setup::Present << true << "run: access: microphone allowed (+";
        QTest::newRow("camera present") << Media::Camera << Setup::Present << true << "run: access: camera allowed (+";
        QTest::newRow("no microphone") << Media::Microphone << Setup::None << false
                                       << "run: access: no microphone found on this computer (+";
        QTest::newRow("no camera") << Media::Camera << Setup::None << false
                                   << "run: access: no camera found on this computer (+";
        QTest::newRow("microphone busy") << Media::Microphone << Setup::FailsToOpen << false
                                         << "run: access: the microphone could not be opened - LiveKit ";
        QTest::newRow("camera busy") << Media::Camera << Setup::FailsToOpen << false
                                     << "run: access: the camera could not be opened - LiveKit ";
        // A chosen device that is missing counts as no device at all: the fake's own devices are
        // still listed here, yet access is refused and not moved to one of them.
        QTest::newRow("chosen microphone unplugged") << Media::Microphone << Setup::OtherChosen << false
                                                     << "run: access: no microphone found on this computer (+";
        QTest::newRow("chosen camera unplugged")
            << Media::Camera << Setup::OtherChosen << false << "run: access: no camera found on this computer (+";
    }
    void access()
    {
        QFETCH(Media, media);
        QFETCH(Setup, setup);
        QFETCH(bool, allowed);
        QFETCH(QString, step);
        FakeMediaDevices devices;
        QString chosen;
        switch (setup) {
        case Setup::Present:
            break;
        case Setup::None:
            devices.inputs.clear();
            devices.cameraList.clear();
            break;
        case Setup::FailsToOpen:
            // Both failures are set whichever medium the row asks for, so one case serves the
            // microphone and the camera rows.
            devices.microphoneFailure = RoomErrorKind::DeviceNotFound;
            devices.cameraFailure = RoomErrorKind::DeviceNotFound;
            break;
        case Setup::OtherChosen:
            chosen = QStringLiteral("unplugged-1");
            break;
        }
        // Has to exist before the call, so that the lines written by access() are among those it
        // returns.
        LogTail log;
        QCOMPARE(MtRun::access(media, devices, chosen), allowed);
        const QStringList lines = log.lines();
        const auto found =
            std::count_if(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(step); });
        // Exactly one matching line is wanted, so a step logged twice fails too; the message then
        // shows the whole log.
        QVERIFY2(found == 1, qPrintable(lines.join(u'\n')));
        // The check opens nothing that stays open.
        QVERIFY(!devices.microphone && !devices.camera);
    }
};

TANDRO_TEST_MAIN_CORE(TstMeetingAccess)
#include "tst_meeting_access.moc"
