#include "AudioDeviceManager.h"
#include "MtRecord.h"
#include "NoRoomBridge.h"
#include "PgWbMeeting.h"
#include "LogTail.h"
#include "RcAdminLock.h"
#include "RcLocalRecorder.h"
#include "RcMeetingHook.h"
#include "RcLibrary.h"
#include "RcRegistry.h"
#include "RcTap.h"
#include "ScShareState.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QTest>

#include <memory>

// The recorder registry, the meeting hook's keeping of recorders and the admin lock, with
// meetings that have no room: nothing here may start a recording or show a notice then.

namespace {
const RcTapHubs kTap{&tandro::room::AudioDeviceManager::shared, &PgWbMeeting::shared};

// The process's hook, as the app makes it once.
RcMeetingHook &processHook()
{
    static RcMeetingHook hook(RcRegistry::shared(), RcLibrary::shared(), ScShareState::shared(),
                              SettingsStore::shared(), kTap);
    return hook;
}
} // namespace

class TstRcRecorder : public QObject
{
    Q_OBJECT

private slots:
    void registry()
    {
        RcRegistry &reg = RcRegistry::shared();
        NoRoomBridge a, b;
        QVERIFY(!reg.recorder(&a));
        const int v0 = reg.version();
        auto r1 = std::make_unique<RcLocalRecorder>(&a, RcRegistry::shared(), RcLibrary::shared(),
                                                    ScShareState::shared(), SettingsStore::shared(), kTap);
        QCOMPARE(reg.version(), v0 + 1);
        QCOMPARE(reg.recorder(&a), r1.get());
        // A second recorder for the same meeting replaces the first entry.
        auto r2 = std::make_unique<RcLocalRecorder>(&a, RcRegistry::shared(), RcLibrary::shared(),
                                                    ScShareState::shared(), SettingsStore::shared(), kTap);
        QCOMPARE(reg.version(), v0 + 2);
        QCOMPARE(reg.recorder(&a), r2.get());
        QVERIFY(!reg.recorders().contains(r1.get()));
        // A released recorder is not given out although its entry is still there.
        r2.reset();
        QVERIFY(!reg.recorder(&a));
        QCOMPARE(reg.version(), v0 + 2);
        {
            auto gone = std::make_unique<NoRoomBridge>();
            RcLocalRecorder r3(gone.get(), RcRegistry::shared(), RcLibrary::shared(), ScShareState::shared(),
                               SettingsStore::shared(), kTap);
            gone.reset();
            QVERIFY(!reg.recorders().isEmpty());
            RcLocalRecorder r4(&b, RcRegistry::shared(), RcLibrary::shared(), ScShareState::shared(),
                               SettingsStore::shared(), kTap);
            // The dead entries went at that registration: only live recorders with live meetings.
            QCOMPARE(reg.recorder(&b), &r4);
        }
    }

    void hookKeepsBusyRecorders()
    {
        RcMeetingHook::install(processHook());
        QCOMPARE(MtRecord::hook(), static_cast<MtRecordHook *>(&processHook()));
        NoRoomBridge a, b;
        RcMeetingHook &hook = processHook();
        hook.start(&a, QStringLiteral("A"));
        RcLocalRecorder *ra = hook.activeRecorder();
        QVERIFY(ra);
        // No room: nothing records.
        QVERIFY(!ra->isRecording());
        QVERIFY(!ra->hasWriter());
        // A second start for the same meeting reuses its recorder.
        hook.start(&a, QStringLiteral("A"));
        QCOMPARE(hook.activeRecorder(), ra);
        QCOMPARE(hook.ownedCount(), 1);
        // Starting for another meeting drops the idle recorder of the first.
        const QPointer<RcLocalRecorder> first(ra);
        hook.start(&b, QStringLiteral("B"));
        QVERIFY(!first);
        QVERIFY(hook.activeRecorder());
        QCOMPARE(hook.ownedCount(), 1);
        QVERIFY(!RcRegistry::shared().recorder(&a));
    }

    void adminLock()
    {
        NoRoomBridge a;
        RcMeetingHook::install(processHook());
        RcLocalRecorder r(&a, RcRegistry::shared(), RcLibrary::shared(), ScShareState::shared(),
                          SettingsStore::shared(), kTap);
        QVERIFY(!r.adminLocked());
        LogTail log;
        MtRecord::hook()->adminLocked(true);
        QVERIFY(RcAdminLock::on());
        // A change is logged once; the same value again changes nothing.
        MtRecord::hook()->adminLocked(true);
        QCOMPARE(log.lines().filter(QStringLiteral("lrec: automatic recording is ")),
                 QStringList{QStringLiteral("lrec: automatic recording is locked on by the account admin")});
        QVERIFY(r.adminLocked());
        RcLocalRecorder later(&a, RcRegistry::shared(), RcLibrary::shared(), ScShareState::shared(),
                              SettingsStore::shared(), kTap);
        QVERIFY(later.adminLocked());
        // A meeting window opening starts with the lock off.
        RcAdminLock::meetingOpened(RcRegistry::shared());
        QVERIFY(!RcAdminLock::on());
        QVERIFY(!later.adminLocked());
        QVERIFY(log.lines().contains(QStringLiteral("lrec: automatic recording is not locked")));
    }

    // A sender's rotation (clockwise degrees to show it upright) is applied before composing.
    void uprightFrames_data()
    {
        QTest::addColumn<int>("turn");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("firstPixel");
        QTest::addColumn<QColor>("lastPixel");
        QTest::newRow("none") << 0 << QSize(2, 1) << QColor(Qt::red) << QColor(Qt::blue);
        QTest::newRow("quarter right") << 90 << QSize(1, 2) << QColor(Qt::red) << QColor(Qt::blue);
        QTest::newRow("half") << 180 << QSize(2, 1) << QColor(Qt::blue) << QColor(Qt::red);
        QTest::newRow("quarter left") << 270 << QSize(1, 2) << QColor(Qt::blue) << QColor(Qt::red);
        QTest::newRow("not a rotation") << 45 << QSize(2, 1) << QColor(Qt::red) << QColor(Qt::blue);
    }
    void uprightFrames()
    {
        QFETCH(int, turn);
        QFETCH(QSize, size);
        QFETCH(QColor, firstPixel);
        QFETCH(QColor, lastPixel);
        QImage in(2, 1, QImage::Format_RGBA8888);
        in.setPixelColor(0, 0, Qt::red);
        in.setPixelColor(1, 0, Qt::blue);
        const QImage out = RcTap::upright(in, turn);
        QCOMPARE(out.size(), size);
        QCOMPARE(out.pixelColor(0, 0), firstPixel);
        QCOMPARE(out.pixelColor(size.width() - 1, size.height() - 1), lastPixel);
    }
};

TANDRO_TEST_MAIN(TstRcRecorder)
#include "tst_rc_recorder.moc"
