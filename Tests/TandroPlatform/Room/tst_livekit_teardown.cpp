// What a subscription takes it gives back: one room client receives another's camera and
// microphone through a real tandro-room, and the publisher takes them away again (unpublishes, or
// leaves and joins again) several times over. After each time the process's threads and the
// subscriber pipeline's elements come back to where they were after the first; a receive branch
// left running keeps its queue, its decoder's threads and pictures, and the jitter buffer's two
// threads. The publisher that leaves is a process of its own (tandro-lk-media), as a participant
// is: the threads counted are the subscriber's. When the meeting ends, no pipeline of it is left.

#include "LkPeer.h"
#include "LkRoom.h"
#include "LocalVideoTrack.h"
#include "RemoteTrackPublication.h"
#include "RoomHarness.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <atomic>

#include <gst/gst.h>

using namespace tandro::room;

namespace {

struct Received : VideoRenderer, AudioRenderer
{
    std::atomic<int> frames{0};
    std::atomic<int> blocks{0};
    void renderFrame(const VideoFrame &) override { ++frames; }
    void render(const AudioBuffer &) override { ++blocks; }
};

// The process's threads by name, as the kernel lists them, without the numbers GStreamer gives
// its elements ("queue12:src" is "queue:src"): a thread of a new branch takes an old one's place.
QMap<QString, int> threadNames()
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QMap<QString, int> names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            ++names[QString::fromUtf8(comm.readAll()).trimmed().remove(digits)];
    }
    return names;
}

int threadCount()
{
    int n = 0;
    for (int count : threadNames())
        n += count;
    return n;
}

// Every element inside the bin, at any depth, but the FEC decoders: rtpbin asks webrtcbin for one
// per stream and keeps it (idle, no thread) for as long as the session lives.
int elementCount(GstElement *bin)
{
    if (!bin)
        return -1;
    int n = 0;
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(bin));
    GValue item = G_VALUE_INIT;
    for (;;) {
        const GstIteratorResult r = gst_iterator_next(it, &item);
        if (r == GST_ITERATOR_RESYNC) {
            gst_iterator_resync(it);
            n = 0;
            continue;
        }
        if (r != GST_ITERATOR_OK)
            break;
        GstElementFactory *f = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&item)));
        if (!f || g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(f)), "rtpulpfecdec") != 0)
            ++n;
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return n;
}

QString describe(const QMap<QString, int> &before, const QMap<QString, int> &after)
{
    QStringList grown;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (it.value() > before.value(it.key()))
            grown << QStringLiteral("%1 %2→%3").arg(it.key()).arg(before.value(it.key())).arg(it.value());
    return grown.join(QStringLiteral(", "));
}

// The room client as a process of its own with the generated camera and tone: a participant who
// joins, and leaves when told.
class Publisher
{
public:
    bool start(const QString &url, const QString &token, bool single)
    {
        QStringList args{url, token};
        if (single)
            args << QStringLiteral("--single");
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start(QStringLiteral(TANDRO_LK_MEDIA), args);
        return m_proc.waitForStarted(10000);
    }
    // Told to leave, it says goodbye to the room and ends.
    bool leave()
    {
        m_proc.write("{\"cmd\":\"leave\"}\n");
        return TestEnv::waitFor([&] { return m_proc.state() == QProcess::NotRunning; }, 15000);
    }
    ~Publisher()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(5000);
        }
    }

private:
    QProcess m_proc;
};

int tracksOf(const RoomMember &member)
{
    const auto others = member.room->remoteParticipants();
    int n = 0;
    for (const auto &p : others)
        n += int(p->trackPublications().size());
    return n;
}

} // namespace

class TstLiveKitTeardown : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { gst_init(nullptr, nullptr); }
    void endedSubscriptionsGiveBackTheirBranch_data();
    void endedSubscriptionsGiveBackTheirBranch();
};

void TstLiveKitTeardown::endedSubscriptionsGiveBackTheirBranch_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("leave");
    // The app's own: a subscriber connection of its own.
    QTest::newRow("unpublished, two connections") << false << false;
    QTest::newRow("unpublished, one connection") << true << false;
    QTest::newRow("publisher leaves and rejoins") << false << true;
}

void TstLiveKitTeardown::endedSubscriptionsGiveBackTheirBranch()
{
    QFETCH(bool, single);
    QFETCH(bool, leave);
    constexpr int kCycles = 4;
    RoomHarness h;
    Received got;
    SubscribeInto<Received> hook(&got);
    RoomMember bob;
    bob.room->addDelegate(&hook);
    QVERIFY(bob.join(h, QStringLiteral("bob"), single));
    const auto subscriberPipeline = [&]() -> GstElement * {
        auto *peer = bob.room->session().subscriberPeer();
        if (!peer)
            peer = bob.room->session().publisher();
        return peer ? peer->pipeline() : nullptr;
    };
    // Unpublishing, alice stays in the room (and in this process) between the cycles.
    std::unique_ptr<RoomMember> alice;
    if (!leave) {
        alice = std::make_unique<RoomMember>();
        QVERIFY(alice->join(h, QStringLiteral("alice"), single));
        QVERIFY(TestEnv::waitFor([&] { return bob.others().contains(QStringLiteral("alice")); }, 10000));
    }
    CameraCaptureOptions camera;
    camera.dimensions = {640, 360};
    camera.fps = 15;

    int levelThreads = -1, levelElements = -1;
    QMap<QString, int> levelNames;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        Publisher process;
        std::shared_ptr<LocalTrackPublication> mic, cam;
        if (leave) {
            QVERIFY(process.start(h.server().url().toString(), h.token(QStringLiteral("alice")), single));
        } else {
            auto &local = alice->room->localParticipant();
            auto m = wait(local.setMicrophoneEnabled(true));
            QVERIFY2(m, m ? "" : qPrintable(m.error().message));
            auto c = wait(local.setCameraEnabled(true, camera));
            QVERIFY2(c, c ? "" : qPrintable(c.error().message));
            mic = *m;
            cam = *c;
        }
        const int frames = got.frames.load(), blocks = got.blocks.load();
        QVERIFY2(TestEnv::waitFor([&] { return got.frames.load() > frames + 10 && got.blocks.load() > blocks + 50; },
                                  20000),
                 qPrintable(QStringLiteral("cycle %1: %2 frames, %3 blocks")
                                .arg(cycle)
                                .arg(got.frames.load() - frames)
                                .arg(got.blocks.load() - blocks)));
        if (leave) {
            QVERIFY(process.leave());
            QVERIFY(TestEnv::waitFor([&] { return bob.others().isEmpty(); }, 15000));
        } else {
            auto &local = alice->room->localParticipant();
            QVERIFY(wait(local.unpublish(cam, true)));
            QVERIFY(wait(local.unpublish(mic, true)));
            QVERIFY(TestEnv::waitFor([&] { return tracksOf(bob) == 0; }, 15000));
        }
        // What stops, stops on streaming threads and the teardown's own: until the counts hold still.
        TestEnv::waitStill([&] { return qint64(threadCount()) * 100000 + elementCount(subscriberPipeline()); }, 2000,
                           15000);
        if (cycle == 1) {
            levelThreads = threadCount();
            levelElements = elementCount(subscriberPipeline());
            levelNames = threadNames();
            continue;
        }
        const bool back = TestEnv::waitFor(
            [&] { return threadCount() <= levelThreads && elementCount(subscriberPipeline()) <= levelElements; },
            10000);
        QVERIFY2(back, qPrintable(QStringLiteral("after %1: %2 threads (%3 after the first: %4), %5 elements (%6)")
                                      .arg(cycle)
                                      .arg(threadCount())
                                      .arg(levelThreads)
                                      .arg(describe(levelNames, threadNames()))
                                      .arg(elementCount(subscriberPipeline()))
                                      .arg(levelElements)));
    }
    // Once everyone here has left, their pipelines are gone: webrtcbin's threads end only with it.
    if (alice)
        wait(alice->room->disconnect());
    wait(bob.room->disconnect());
    const auto peerThreads = [] {
        int n = 0;
        const auto names = threadNames();
        for (auto it = names.begin(); it != names.end(); ++it)
            if (it.key().startsWith(QLatin1String("webrtcbin")))
                n += it.value();
        return n;
    };
    // The session lets its peers go with deleteLater, which a test's own waiting does not run.
    QVERIFY2(TestEnv::waitFor(
                 [&] {
                     QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                     return peerThreads() == 0;
                 },
                 15000),
             qPrintable(QStringLiteral("%1 webrtcbin threads after leaving: %2").arg(peerThreads()).arg(describe({}, threadNames()))));
    bob.room->removeDelegate(&hook);
}

int main(int argc, char *argv[])
{
    // Generated camera and tone instead of the machine's devices.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    TestEnv::isolateHome();
    QCoreApplication app(argc, argv);
    TstLiveKitTeardown tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_livekit_teardown.moc"
