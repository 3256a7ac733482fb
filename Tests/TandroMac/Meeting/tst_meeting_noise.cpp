// Two meetings on the LiveKit room client and tandro-room, joined through the stand-in service:
// the host's generated microphone carries noise, and turning noise suppression off in the
// settings brings that noise back at the guest.
#include "LiveRoomWorld.h"
#include "tdxnoise.h"
#include "SettingsStore.h"

#include "LocalAudioTrack.h"
#include "LocalTrackPublication.h"
#include "RemoteParticipant.h"
#include "RemoteTrackPublication.h"
#include "RemoteAudioTrack.h"
#include "RoomClientFactory.h"
#include "TestEnv.h"
#include "MediaHooks.h"

#include <QGuiApplication>
#include <QTest>

#include <cmath>
#include <mutex>

using namespace tandro::room;

namespace {

// The mean power of what the guest hears, from the moment it was last cleared.
struct Meter : AudioRenderer
{
    void render(const AudioBuffer &buffer) override
    {
        double sum = 0;
        for (int i = 0; i < buffer.frames; ++i)
            sum += double(buffer.channel(0)[i]) * double(buffer.channel(0)[i]);
        std::lock_guard guard(lock);
        power += sum / buffer.frames;
        ++blocks;
    }
    void clear()
    {
        std::lock_guard guard(lock);
        power = 0;
        blocks = 0;
    }
    int count()
    {
        std::lock_guard guard(lock);
        return blocks;
    }
    double dbfs()
    {
        std::lock_guard guard(lock);
        return 10 * std::log10(power / std::max(blocks, 1) / (32768.0 * 32768.0) + 1e-20);
    }
    std::mutex lock;
    double power = 0;
    int blocks = 0;
};

std::unique_ptr<MeetingSession> seat(MeetingWorld &world, bool host)
{
    MeetingJoin join = openMeetingJoin(host ? QStringLiteral("Teacher") : QStringLiteral("Guest"), host);
    join.micOn = host;
    return world.ownDevicesSession(join);
}

} // namespace

class TstMeetingNoise : public QObject
{
    Q_OBJECT

private slots:
    void suppressionLowersTheNoiseTheGuestHears()
    {
        LiveWorld live;
        QVERIFY(live.start());
        MeetingWorld &world = live.world;
        SettingsStore::shared().set(QStringLiteral("audio.nsLevel"), 3);

        // Outlives the rooms whose media threads feed it.
        Meter meter;
        QVERIFY(!world.signInTeacher().isEmpty());
        auto host = seat(world, true);
        host->start();
        QVERIFY(TestEnv::waitFor(
            [&] {
                return connected(*host) && host->features()->localMedia->micOn() &&
                       !host->features()->localMedia->busyAv();
            },
            20000));
        // Noise alone: the generated tone is silenced, the mixed-in noise stays.
        std::shared_ptr<LocalAudioTrack> track;
        QVERIFY(TestEnv::waitFor(
            [&] {
                if (auto mine = host->room()->localParticipant().firstPublication(TrackSource::Microphone))
                    track = std::dynamic_pointer_cast<LocalAudioTrack>(mine->track());
                return track != nullptr;
            },
            20000));
        track->setToneLevel(0);

        MeetingWorld::signOut();
        auto guest = seat(world, false);
        guest->start();
        QVERIFY(TestEnv::waitFor([&] { return connected(*guest); }, 20000));
        const QString hostId = host->room()->localParticipant().identity();
        const auto pub = subscribedTo(*guest, hostId, TrackSource::Microphone);
        QVERIFY(pub && pub->audioTrack());
        pub->audioTrack()->addRenderer(&meter);

        // Suppression on from the start; judged after it settled.
        QVERIFY(TestEnv::waitFor([&] { return meter.count() >= 100; }, 20000));
        meter.clear();
        QVERIFY(TestEnv::waitFor([&] { return meter.count() >= 200; }, 20000));
        const double on = meter.dbfs();

        SettingsStore::shared().set(QStringLiteral("audio.nsLevel"), 0);
        host->features()->micMode->sync(false);
        // Blocks already on their way were suppressed; the next ones are not.
        QVERIFY(TestEnv::waitFor([&] { return meter.count() >= 250; }, 20000));
        meter.clear();
        QVERIFY(TestEnv::waitFor([&] { return meter.count() >= 200; }, 20000));
        const double off = meter.dbfs();
        const QString figures = QStringLiteral("on %1 dBFS, off %2 dBFS").arg(on, 0, 'f', 1).arg(off, 0, 'f', 1);
        QVERIFY2(off - on >= 10, qPrintable(figures));
        // The noise mixed in is 0.01 of full scale: -40 dBFS, less what the codec takes.
        QVERIFY2(off > -52, qPrintable(figures));

        pub->audioTrack()->removeRenderer(&meter);
        guest.reset();
        host.reset();
        SettingsStore::shared().set(QStringLiteral("audio.nsLevel"), std::nullopt);
    }
};

int main(int argc, char *argv[])
{
    // Generated media, with white noise in the tone.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    qputenv("TANDRO_FAKE_NOISE", "0.01");
    // A loaded machine must not make the engine step down mid-test: its cost clock stands still.
    tdxnoise_set_clock([]() -> int64_t { return 0; });
    TestEnv::isolateHome();
    QGuiApplication app(argc, argv);
    TstMeetingNoise tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_meeting_noise.moc"
