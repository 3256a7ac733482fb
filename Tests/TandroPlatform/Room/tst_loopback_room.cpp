/*
 * Runs several LoopbackRoom clients in one process against a shared LoopbackHub and fake capture
 * devices, and checks what each side sees of the others. A test mints a token, joins rooms, then
 * pushes frames, audio blocks or hub events by hand. The results are read back through small
 * recording delegates, renderers, hooks and a toy cryptor. Room callbacks can arrive through the
 * event loop, so a test lets queued events run before it reads a log. The hub, the devices and the
 * audio manager are shared by the rooms of one test and built afresh for the next.
 */
#include "AudioDeviceManager.h"
#include "CountingRenderer.h"
#include "LocalAudioTrack.h"
#include "LocalVideoTrack.h"
#include "LoopbackMedia.h"
#include "RemoteAudioTrack.h"
#include "RemoteVideoTrack.h"
#include "RoomToken.h"
#include "TestEnv.h"
#include "fake/FakeMediaDevices.h"
#include "loopback/LoopbackRoom.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace tandro::room;

namespace {

// The address has no path, so the room joined comes from the grant in the token. One refused-token
// row adds a path to make the two disagree.
const QString kUrl = QStringLiteral("wss://media.test");
// The hub is opened with this secret and token() signs with it by default, so a token signed with
// something else is refused.
const QByteArray kSecret = "loopback-secret";

// Every delegate callback as one line, in the order they came.
class EventLog : public RoomDelegate
{
public:
    QStringList lines;
    // Keeps the whole error beside the text line, so a test can tell a disconnect without an error
    // (nullopt) from one with a code, and can count disconnects without parsing strings.
    std::vector<std::optional<RoomError>> disconnects;
    QList<QPair<QString, QString>> data; // sender, payload

    void roomIsReconnecting(RoomClient &) override { lines << QStringLiteral("reconnecting"); }
    void roomDidReconnect(RoomClient &) override { lines << QStringLiteral("reconnected"); }
    // A disconnect without an error is written as -1. A room that leaves by its own call therefore
    // logs "disconnected:-1", while a forced one logs the numeric error code.
    void roomDidDisconnect(RoomClient &, const std::optional<RoomError> &error) override
    {
        disconnects.push_back(error);
        lines << QStringLiteral("disconnected:%1").arg(error ? error->code() : -1);
    }
    // The bool is formatted as a number, so switching recording on logs "recording:1". The muted
    // line below works the same way.
    void roomDidUpdateRecording(RoomClient &, bool on) override { lines << QStringLiteral("recording:%1").arg(on); }
    void participantDidConnect(RoomClient &, RemoteParticipant &p) override
    {
        lines << QStringLiteral("joined:") + p.identity();
    }
    void participantDidDisconnect(RoomClient &, RemoteParticipant &p) override
    {
        lines << QStringLiteral("left:") + p.identity();
    }
    // Identities are joined in the order they were reported, without sorting, so a comparison with
    // "speakers:alice,bob" checks the ranking as well as the membership.
    void activeSpeakersDidChange(RoomClient &, const std::vector<Participant *> &speakers) override
    {
        QStringList ids;
        for (Participant *p : speakers)
            ids << p->identity();
        lines << QStringLiteral("speakers:") + ids.join(QLatin1Char(','));
    }
    void participantNameDidChange(RoomClient &, Participant &p) override
    {
        lines << QStringLiteral("name:") + p.name();
    }
    void participantConnectionQualityDidChange(RoomClient &, Participant &p) override
    {
        lines << QStringLiteral("quality:") + p.identity();
    }
    void remoteTrackPublished(RoomClient &, RemoteParticipant &p, RemoteTrackPublication &) override
    {
        lines << QStringLiteral("published:") + p.identity();
    }
    void remoteTrackUnpublished(RoomClient &, RemoteParticipant &p, RemoteTrackPublication &) override
    {
        lines << QStringLiteral("unpublished:") + p.identity();
    }
    void trackSubscribed(RoomClient &, RemoteParticipant &p, RemoteTrackPublication &, Track &) override
    {
        lines << QStringLiteral("subscribed:") + p.identity();
    }
    void trackMutedDidChange(RoomClient &, Participant &p, TrackPublication &, bool muted) override
    {
        lines << QStringLiteral("muted:%1:%2").arg(p.identity()).arg(muted);
    }
    // Data goes to its own list, not to lines, so data checks do not depend on joins or tracks.
    // The sender is null for data sent by the server and becomes "(server)". Otherwise the first
    // half is identity/name, as in "alice/ALICE". The second half is topic:payload, so an empty
    // topic leaves a leading colon, as in ":kept".
    void dataReceived(RoomClient &, RemoteParticipant *sender, const QByteArray &payload, const QString &topic,
                      EncryptionType) override
    {
        data.append({sender ? sender->identity() + QLatin1Char('/') + sender->name() : QStringLiteral("(server)"),
                     topic + QLatin1Char(':') + QString::fromUtf8(payload)});
    }
    void trackEncryptionStateDidChange(RoomClient &, Participant &p, TrackPublication &, CryptorState state) override
    {
        lines << QStringLiteral("cryptor:%1:%2").arg(p.identity()).arg(int(state));
    }
};

class CountingAudio : public AudioRenderer
{
public:
    void render(const AudioBuffer &buffer) override
    {
        ++blocks;
        // Overwritten by each block, so a test reads the level of the latest block and not an
        // average. After a change of tone or volume one more block is enough.
        level = audioLevelDbfs(buffer);
    }
    int blocks = 0;
    // Starts far below the tones used here, so a tap that heard nothing cannot pass a level check
    // by accident.
    float level = -127;
};

// Brightens every frame into a new buffer, as an effects engine would.
class MarkingProcessor : public VideoProcessor
{
public:
    std::optional<VideoFrame> process(const VideoFrame &frame) override
    {
        ++calls;
        auto out = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, frame.width(), frame.height());
        // Fills the first plane by stride times height, so any row padding is covered too. The
        // tests push frames with value 30, so reading 200 at the far end proves the processed
        // buffer was the one sent.
        std::fill_n(out->mutablePlane(0), size_t(out->stride(0)) * size_t(frame.height()), uint8_t(200));
        // The source timestamp and rotation are carried over. The camera test compares the
        // timestamp at the far end, so a processor that made up its own would fail it.
        return VideoFrame{out, frame.timestampNs, frame.rotation};
    }
    int calls = 0;
};

class HalvingHook : public AudioPostProcessor
{
public:
    void initialize(int sampleRate, int channels) override
    {
        // Kept as a list, so a second initialisation would show up as an extra entry and not
        // overwrite the first.
        initialised << QStringLiteral("%1x%2").arg(sampleRate).arg(channels);
    }
    void process(AudioBuffer &buffer) override
    {
        ++calls;
        frames = buffer.frames;
        // Halves the first channel in place, which lowers the level by 20*log10(2), about 6.02 dB.
        for (int i = 0; i < buffer.frames; ++i)
            buffer.channel(0)[i] *= 0.5f;
    }
    void release() override { ++released; }
    QStringList initialised;
    int calls = 0;
    int frames = 0;
    int released = 0;
};

// Writes one bad value into every block, as a broken processing step might.
class GarbageHook : public AudioPostProcessor
{
public:
    explicit GarbageHook(float bad)
        : m_bad(bad)
    {
    }
    void initialize(int, int) override {}
    void process(AudioBuffer &buffer) override
    {
        // Spoils every seventh sample and leaves the rest as they were. In a block of 480 frames
        // that is indexes 0 to 476, or 69 samples, so the cleaning has to work sample by sample.
        for (int i = 0; i < buffer.frames; i += 7)
            buffer.channel(0)[i] = m_bad;
    }
    void release() override {}

private:
    float m_bad;
};

// Keeps the worst sample it heard.
class SampleTap : public AudioRenderer
{
public:
    void render(const AudioBuffer &buffer) override
    {
        ++blocks;
        for (int i = 0; i < buffer.frames; ++i) {
            const float v = buffer.channel(0)[i];
            // Non-finite samples need their own flag. std::max(worst, NaN) compares false and
            // keeps the old value, so a NaN would otherwise pass unnoticed.
            if (!std::isfinite(v))
                nonFinite = true;
            else
                worst = std::max(worst, std::abs(v));
        }
    }
    int blocks = 0;
    bool nonFinite = false;
    float worst = 0;
};

// A toy cryptor: XOR with the shared key. Enough to tell matching keys from wrong ones.
class XorCryptor : public FrameCryptor
{
public:
    EncryptionType type() const override { return EncryptionType::Custom; }
    bool encrypt(const KeyProvider &keys, const uint8_t *data, size_t size, std::vector<uint8_t> &out) override
    {
        return apply(keys, data, size, out, true);
    }
    bool decrypt(const KeyProvider &keys, const uint8_t *data, size_t size, std::vector<uint8_t> &out) override
    {
        // The last byte is the key check written by encrypt. An empty input has no such byte, so
        // the size is tested before data[size - 1] is read. A mismatch fails here, before out is
        // touched.
        if (size < 1 || data[size - 1] != check(keys))
            return false;
        return apply(keys, data, size - 1, out, false);
    }

private:
    // The mark is the low byte of the hash of the current shared key. Both ends run in one
    // process, so equal keys give equal marks. Two keys meant to differ in a test must also differ
    // in this byte.
    static uint8_t check(const KeyProvider &keys) { return uint8_t(qHash(keys.sharedKey(keys.currentKeyIndex()))); }
    // XOR undoes itself, so one routine serves both directions and seal only decides about the
    // trailing check byte. A frame of 5 bytes becomes 6 when sealed, and decrypt passes in size 5
    // to get the original 5 back. The key is looked up on each call, so a changed key takes effect
    // with the next frame. The data must not point into out, because out is resized before data is
    // read.
    static bool apply(const KeyProvider &keys, const uint8_t *data, size_t size, std::vector<uint8_t> &out, bool seal)
    {
        const QByteArray key = keys.sharedKey(keys.currentKeyIndex());
        // Without a key there is nothing to XOR with, and the modulo below would divide by zero.
        if (key.isEmpty())
            return false;
        out.resize(size + (seal ? 1 : 0));
        for (size_t i = 0; i < size; ++i)
            out[i] = data[i] ^ uint8_t(key[qsizetype(i % size_t(key.size()))]);
        if (seal)
            out[size] = check(keys);
        return true;
    }
};

// Blocks the test by running an event loop until the task ends, so queued callbacks may already be
// delivered while it waits. The task is consumed, so a stored one has to be passed with std::move.
// It also works for tasks that return nothing.
template <typename T> T wait(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

// The fixture behind the tests. Qt Test calls init() and cleanup() around each test and each data
// row, so no hub, device or room carries over. Rooms are built on the three members below and are
// locals of a test, so they are gone before cleanup() closes what they use.
class TestLoopbackRoom : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoopbackHub> hub;
    std::unique_ptr<FakeMediaDevices> devices;
    std::unique_ptr<AudioDeviceManager> audio;
    // A fixed time used both for minting tokens and as the hub's clock, so expiry does not depend
    // on the day the tests run. It is set at construction and not in init(), because the data
    // functions mint tokens before init() has run.
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

    // Mints a token whose display name is the identity in capitals, so "alice" is shown as "ALICE"
    // and a test can tell the two fields apart. It needs no hub, only now, which lets
    // refusedToken_data() call it. A negative ttl yields a token that is already out of date by
    // the hub's clock.
    QString token(const QString &identity, const QString &room = QStringLiteral("math-7"), qint64 ttl = 600,
                  const QByteArray &secret = kSecret)
    {
        RoomGrants g;
        g.room = room;
        return RoomToken::mint(QStringLiteral("APIloop"), secret, identity, identity.toUpper(), g, {}, ttl,
                               now.addSecs(-1));
    }

    std::unique_ptr<LoopbackRoom> makeRoom()
    {
        return std::make_unique<LoopbackRoom>(*hub, *devices, *audio);
    }

    // Joins a room and returns it even if connecting failed. The failure is only printed, and the
    // checks of the test then fail. The room is given a plain pointer to the log, so declare the
    // log before the room: locals are destroyed in reverse order, and a room destroyed while
    // connected still has to leave.
    std::unique_ptr<LoopbackRoom> joined(const QString &identity, EventLog *log = nullptr, RoomOptions options = {})
    {
        auto room = makeRoom();
        // Added before connecting, so callbacks that come during the join are logged too. That is
        // what makes an empty log after the join a meaningful result.
        if (log)
            room->addDelegate(log);
        const auto result = wait(room->connect(kUrl, token(identity), options));
        if (!result)
            qWarning() << "connect failed" << result.error().message;
        return room;
    }

    // Lets queued room callbacks arrive before a log is read or cleared. The second pass picks up
    // events that were posted while the first was handled.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Gives null if the participant is not there, has no camera publication, or if that
    // publication is not a remote one, so callers check the result before using it.
    static std::shared_ptr<RemoteTrackPublication> remoteCamera(LoopbackRoom &room, const QString &identity)
    {
        auto p = room.remoteParticipant(identity);
        return p ? std::dynamic_pointer_cast<RemoteTrackPublication>(p->firstCameraPublication()) : nullptr;
    }

private slots:
    void init()
    {
        openLoopback(hub, devices, audio, QStringLiteral("APIloop"), kSecret);
        // Must run after openLoopback() has made the hub. The lambda reads now on each call, so a
        // test that moved now would move the hub's clock with it.
        hub->setClock([this] { return now; });
    }

    void cleanup() { closeLoopback(hub, devices, audio); }

    // Follows three joins and two kinds of leaving through three logs. Each log holds only what
    // happened after its owner joined: bob, who came second, logs "joined:carol" but nothing about
    // alice, and alice logs both arrivals.
    void joinAndLeaveInOrder()
    {
        EventLog aliceLog, bobLog, carolLog;
        auto alice = joined(QStringLiteral("alice"), &aliceLog);
        QCOMPARE(alice->connectionState(), ConnectionState::Connected);
        QCOMPARE(alice->name(), QStringLiteral("math-7"));
        QVERIFY(alice->creationTime().has_value());
        auto bob = joined(QStringLiteral("bob"), &bobLog);
        auto carol = joined(QStringLiteral("carol"), &carolLog);
        settle();

        // Who was there already is known at connect, not announced.
        QCOMPARE(carol->remoteParticipants().size(), size_t(2));
        QCOMPARE(carol->remoteParticipants()[0]->identity(), QStringLiteral("alice"));
        QCOMPARE(carol->remoteParticipants()[1]->name(), QStringLiteral("BOB"));
        QCOMPARE(carolLog.lines, QStringList());

        wait(bob->disconnect());
        settle();
        QCOMPARE(bob->connectionState(), ConnectionState::Disconnected);
        // Bob's log ends with his own disconnect, with no error. He is not told "left:bob"; that
        // line goes to the ones who stay.
        QCOMPARE(bobLog.lines, QStringList({QStringLiteral("joined:carol"), QStringLiteral("disconnected:-1")}));
        QCOMPARE(aliceLog.lines, QStringList({QStringLiteral("joined:bob"), QStringLiteral("joined:carol"),
                                              QStringLiteral("left:bob")}));
        QCOMPARE(carolLog.lines, QStringList({QStringLiteral("left:bob")}));
        QCOMPARE(alice->remoteParticipants().size(), size_t(1));

        // A room object destroyed while connected leaves too.
        carol.reset();
        settle();
        QCOMPARE(aliceLog.lines.last(), QStringLiteral("left:carol"));
        QVERIFY(alice->remoteParticipants().empty());
    }

    // Checks who gets which message. An empty destination list reaches both bob and carol, a named
    // one just those named, and the last flag says whether the message may be lost. Bob's list
    // therefore lacks "to carol", and carol's has it first.
    void dataByDestinationAndTopic()
    {
        EventLog bobLog, carolLog;
        auto alice = joined(QStringLiteral("alice"));
        auto bob = joined(QStringLiteral("bob"), &bobLog);
        auto carol = joined(QStringLiteral("carol"), &carolLog);
        auto &me = alice->localParticipant();

        QVERIFY(wait(me.publishData("to carol", {{QStringLiteral("carol")}, QStringLiteral("chat"), true})));
        QVERIFY(wait(me.publishData("to all", {{}, QStringLiteral("reactions"), false})));
        hub->setDropLossyData(true);
        // Publishing still succeeds although the hub drops the message: the sender of lossy data
        // is not told about a loss. The next message has the flag set and gets through with
        // dropping still on.
        QVERIFY(wait(me.publishData("lost", {{}, QStringLiteral("reactions"), false})));
        QVERIFY(wait(me.publishData("kept", {{QStringLiteral("bob"), QStringLiteral("carol")}, {}, true})));
        hub->sendServerData(kUrl, QStringLiteral("math-7"), "notice", QStringLiteral("server"));
        settle();

        using Pair = QPair<QString, QString>;
        QCOMPARE(bobLog.data,
                 (QList<Pair>{
                     {"alice/ALICE", "reactions:to all"}, {"alice/ALICE", ":kept"}, {"(server)", "server:notice"}}));
        QCOMPARE(carolLog.data, (QList<Pair>{{"alice/ALICE", "chat:to carol"},
                                             {"alice/ALICE", "reactions:to all"},
                                             {"alice/ALICE", ":kept"},
                                             {"(server)", "server:notice"}}));

        wait(alice->disconnect());
        // The reference me stays valid because the room object still exists after the disconnect.
        // Publishing then reports InvalidState and does not throw or hang.
        const auto afterLeaving = wait(me.publishData("late", {}));
        QVERIFY(!afterLeaving);
        QCOMPARE(afterLeaving.error().kind, RoomErrorKind::InvalidState);
    }

    // Follows frames from the fake camera through the processor to a local preview and to bob's
    // renderer, then through pause, resume and camera off. The processor and both renderers are
    // locals declared after the rooms, so they are destroyed first and must be detached before the
    // test ends.
    void cameraFramesRunThroughProcessorToRemoteRenderer()
    {
        EventLog bobLog;
        auto alice = joined(QStringLiteral("alice"));
        auto bob = joined(QStringLiteral("bob"), &bobLog);
        CameraCaptureOptions capture;
        capture.dimensions = {64, 36};
        const auto pub = wait(alice->localParticipant().setCameraEnabled(true, capture));
        QVERIFY(pub && *pub);
        // The pointer in the fake devices stands for the source that is open now. It is null once
        // the source is released, which is how the tests see that a device was let go.
        QVERIFY(devices->camera && devices->camera->running());
        MarkingProcessor processor;
        auto track = (*pub)->videoTrack();
        track->capturer().setProcessor(&processor);
        CountingRenderer preview;
        track->addRenderer(&preview);
        settle();
        QCOMPARE(bobLog.lines, QStringList({QStringLiteral("published:alice"), QStringLiteral("subscribed:alice")}));
        auto remote = remoteCamera(*bob, QStringLiteral("alice"));
        QVERIFY(remote && remote->isSubscribed());
        QCOMPARE(remote->dimensions(), (VideoDimensions{64, 36}));
        CountingRenderer far;
        remote->videoTrack()->addRenderer(&far);

        for (int i = 1; i <= 5; ++i)
            devices->camera->pushFrame(30, i * 33'000'000);
        QCOMPARE(processor.calls, 5);
        QCOMPARE(preview.frames, 5);
        QCOMPARE(far.frames, 5);
        // The timestamps are i times 33,000,000 ns, so the fifth frame carries 165,000,000. It
        // arrives unchanged although the processor replaced the buffer.
        QCOMPARE(far.last.timestampNs, 5 * 33'000'000);
        QCOMPARE(far.last.buffer->plane(0)[0], uint8_t(200));
        QCOMPARE(remote->videoTrack()->dimensions(), (VideoDimensions{64, 36}));
        QCOMPARE(track->capturer().dimensions(), (VideoDimensions{64, 36}));

        // Without a processor the remote renderer gets the very buffer that was captured.
        track->capturer().setProcessor(nullptr);
        const VideoFrame sent = FakeVideoSource::makeFrame(64, 36, 90, 1);
        devices->camera->push(sent);
        // Compares addresses and not contents, so a copy made anywhere on the way would fail here.
        QCOMPARE(far.last.buffer.get(), sent.buffer.get());

        // A paused remote video gets nothing; resuming brings frames back.
        QVERIFY(wait(remote->setVideoEnabled(false)));
        devices->camera->pushFrame(30, 2);
        // Five processed frames and one unprocessed one make 6. The frame pushed while paused does
        // not count, and the one after resuming makes it 7, with the preferred size and rate
        // already set.
        QCOMPARE(far.frames, 6);
        QVERIFY(wait(remote->setVideoEnabled(true)));
        QVERIFY(wait(remote->setPreferredDimensions({320, 180})));
        QVERIFY(wait(remote->setPreferredFrameRate(15)));
        QCOMPARE(remote->preferredDimensions(), (VideoDimensions{320, 180}));
        devices->camera->pushFrame(30, 3);
        QCOMPARE(far.frames, 7);

        // Camera off: the others see it muted, nothing is sent, the device is let go.
        QVERIFY(wait(alice->localParticipant().setCameraEnabled(false)));
        settle();
        QVERIFY(!alice->localParticipant().isCameraEnabled());
        QVERIFY(remote->isMuted());
        QCOMPARE(devices->camera, nullptr);
        QCOMPARE(bobLog.lines.last(), QStringLiteral("muted:alice:1"));
        remote->videoTrack()->removeRenderer(&far);
        track->removeRenderer(&preview);
    }

    void badSamplesFromTheHookNeverReachTheFarEnd_data()
    {
        QTest::addColumn<float>("bad");
        QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<float>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<float>::infinity();
        // This one is finite, so a filter that looked just for NaN and infinity would let it
        // through. It needs the range limit as well.
        QTest::newRow("out of range") << 1e9f;
    }

    // Puts a hook that spoils samples on the capture side and listens at the far end. It must get
    // all three blocks, so dropping a spoiled block does not count as a solution; the samples
    // themselves have to be made finite and brought into range.
    void badSamplesFromTheHookNeverReachTheFarEnd()
    {
        QFETCH(float, bad);
        auto alice = joined(QStringLiteral("alice"));
        auto bob = joined(QStringLiteral("bob"));
        GarbageHook hook(bad);
        audio->setCapturePostProcessor(&hook);
        QVERIFY(wait(alice->localParticipant().setMicrophoneEnabled(true)));
        settle();
        auto remotePub = std::dynamic_pointer_cast<RemoteTrackPublication>(
            bob->remoteParticipant(QStringLiteral("alice"))->firstPublication(TrackSource::Microphone));
        QVERIFY(remotePub && remotePub->audioTrack());
        SampleTap far;
        remotePub->audioTrack()->addRenderer(&far);
        devices->microphone->pushBlocks(3);
        QCOMPARE(far.blocks, 3);
        QVERIFY(!far.nonFinite);
        // Samples are floats on a 16-bit scale, so full scale is 32768 and not 1.0.
        QVERIFY2(far.worst <= 32768.0f, qPrintable(QString::number(far.worst)));
        remotePub->audioTrack()->removeRenderer(&far);
        // Leaving first ends the capture, then the hook is taken out of the audio manager. The
        // manager outlives this test function and the hook does not, so it must not keep the
        // pointer.
        wait(alice->disconnect());
        audio->setCapturePostProcessor(nullptr);
    }

    // Checks the order of the audio path: the hook works first, then the local tap and the far end
    // hear its result. The volume of a remote track changes just that track, and muting stops the
    // far end but not the capture.
    void microphoneBlocksRunThroughHookAndRenderers()
    {
        auto alice = joined(QStringLiteral("alice"));
        auto bob = joined(QStringLiteral("bob"));
        HalvingHook hook;
        audio->setCapturePostProcessor(&hook);
        CountingAudio localTap, farEnd;
        audio->addLocalAudioRenderer(&localTap);
        QVERIFY(wait(alice->localParticipant().setMicrophoneEnabled(true)));
        // Starting the microphone initialises the hook before any block is pushed, here for 48000
        // Hz and one channel. A block of 480 frames is then 10 ms.
        QCOMPARE(hook.initialised, QStringList({QStringLiteral("48000x1")}));
        settle();
        auto remotePub = std::dynamic_pointer_cast<RemoteTrackPublication>(
            bob->remoteParticipant(QStringLiteral("alice"))->firstPublication(TrackSource::Microphone));
        QVERIFY(remotePub && remotePub->audioTrack());
        CountingAudio remoteTrackTap;
        remotePub->audioTrack()->addRenderer(&remoteTrackTap);
        audio->addRemoteAudioRenderer(&farEnd);

        devices->microphone->setToneLevel(0.5);
        devices->microphone->pushBlocks(4);
        QCOMPARE(hook.calls, 4);
        QCOMPARE(hook.frames, 480);
        QCOMPARE(localTap.blocks, 4);
        QCOMPARE(remoteTrackTap.blocks, 4);
        QCOMPARE(farEnd.blocks, 4);
        // Halved by the hook before anyone heard it: 0.25 of full scale is about -15 dBFS.
        QVERIFY2(std::abs(remoteTrackTap.level + 15.05f) < 0.5f, qPrintable(QString::number(remoteTrackTap.level)));

        remotePub->audioTrack()->setVolume(0.5);
        devices->microphone->pushBlocks(1);
        // Volume 0.5 takes off another 6.02 dB, from -15.05 to -21.07. The local tap stays at
        // -15.05, as the volume belongs to the receiving side.
        QVERIFY(std::abs(remoteTrackTap.level + 21.07f) < 0.5f);
        QVERIFY(std::abs(localTap.level + 15.05f) < 0.5f);

        // Muted: the local tap still hears the microphone, the far end does not.
        QVERIFY(wait(alice->localParticipant().setMicrophoneEnabled(false)));
        devices->microphone->pushBlocks(2);
        // The local tap has heard 4 + 1 + 2 = 7 blocks, while the far end stopped at 4 + 1 = 5
        // when the microphone was muted.
        QCOMPARE(localTap.blocks, 7);
        QCOMPARE(remoteTrackTap.blocks, 5);

        wait(alice->disconnect());
        // One release for the whole run, mute and leave together.
        QCOMPARE(hook.released, 1);
        audio->setCapturePostProcessor(nullptr);
        audio->removeLocalAudioRenderer(&localTap);
        audio->removeRemoteAudioRenderer(&farEnd);
    }

    // Drives two microphones at different levels and reads what carol is told. Speakers are worked
    // out when evaluateSpeakers() is called, so the test pushes its blocks first and then asks.
    void speakingFollowsTheLouderTone()
    {
        EventLog carolLog;
        auto alice = joined(QStringLiteral("alice"));
        auto bob = joined(QStringLiteral("bob"));
        auto carol = joined(QStringLiteral("carol"), &carolLog);
        QVERIFY(wait(alice->localParticipant().setMicrophoneEnabled(true)));
        // Saved at once, because bob's microphone takes the place of this pointer in the shared
        // fake devices when it opens.
        FakeAudioSource *aliceMic = devices->microphone;
        QVERIFY(wait(bob->localParticipant().setMicrophoneEnabled(true)));
        FakeAudioSource *bobMic = devices->microphone;
        settle();
        // Drops the published and subscribed lines from the setup, so the list holds speaker
        // changes alone.
        carolLog.lines.clear();

        aliceMic->setToneLevel(0.5);
        bobMic->setToneLevel(0.02);
        aliceMic->pushBlocks(1);
        bobMic->pushBlocks(1);
        hub->evaluateSpeakers();
        settle();
        // Both tones count as speech, and the louder one comes first: alice at 0.5 before bob at
        // 0.02.
        QCOMPARE(carolLog.lines, QStringList({QStringLiteral("speakers:alice,bob")}));
        QVERIFY(carol->remoteParticipant(QStringLiteral("alice"))->isSpeaking());
        QVERIFY(carol->remoteParticipant(QStringLiteral("alice"))->audioLevel() >
                carol->remoteParticipant(QStringLiteral("bob"))->audioLevel());

        // Nothing changed: nothing is told.
        hub->evaluateSpeakers();
        settle();
        QCOMPARE(carolLog.lines.size(), 1);

        aliceMic->setToneLevel(0.0);
        bobMic->setToneLevel(0.4);
        aliceMic->pushBlocks(1);
        bobMic->pushBlocks(1);
        hub->evaluateSpeakers();
        settle();
        QCOMPARE(carolLog.lines.last(), QStringLiteral("speakers:bob"));
        QVERIFY(!carol->remoteParticipant(QStringLiteral("alice"))->isSpeaking());
        QCOMPARE(carol->activeSpeakers().size(), size_t(1));
        // The speaker hears itself counted too.
        QCOMPARE(bob->activeSpeakers().front()->identity(), QStringLiteral("bob"));
    }

    void forcedDisconnects_data()
    {
        QTest::addColumn<int>("reason");
        QTest::newRow("removed") << int(RoomErrorKind::ParticipantRemoved);
        QTest::newRow("ping timed out") << int(RoomErrorKind::ServerPingTimedOut);
        QTest::newRow("server shutdown") << int(RoomErrorKind::ServerShutdown);
        QTest::newRow("room deleted") << int(RoomErrorKind::RoomDeleted);
        QTest::newRow("duplicate identity") << int(RoomErrorKind::DuplicateIdentity);
    }

    // Runs one scenario for five reasons. Each time bob must get exactly one disconnect carrying
    // that reason, lose his publications and release his microphone; what alice sees depends on
    // the reason.
    void forcedDisconnects()
    {
        QFETCH(int, reason);
        EventLog aliceLog, bobLog;
        auto alice = joined(QStringLiteral("alice"), &aliceLog);
        auto bob = joined(QStringLiteral("bob"), &bobLog);
        QVERIFY(wait(bob->localParticipant().setMicrophoneEnabled(true)));
        settle();
        aliceLog.lines.clear();
        // Declared outside the branch so the second bob stays connected until the end. Destroyed
        // inside it, he would leave at once and add another "left:bob" to alice's log.
        std::unique_ptr<LoopbackRoom> second;
        const auto kind = RoomErrorKind(reason);
        if (kind == RoomErrorKind::DuplicateIdentity)
            second = joined(QStringLiteral("bob"));
        else if (kind == RoomErrorKind::ServerShutdown || kind == RoomErrorKind::RoomDeleted)
            hub->shutDownRoom(kUrl, QStringLiteral("math-7"), kind);
        else
            hub->disconnectParticipant(QStringLiteral("bob"), kind);
        settle();

        QCOMPARE(bob->connectionState(), ConnectionState::Disconnected);
        QCOMPARE(bobLog.disconnects.size(), size_t(1));
        QVERIFY(bobLog.disconnects.front().has_value());
        QCOMPARE(bobLog.disconnects.front()->code(), reason);
        QVERIFY(bob->localParticipant().trackPublications().empty());
        QCOMPARE(devices->microphone, nullptr);
        if (kind == RoomErrorKind::ServerShutdown || kind == RoomErrorKind::RoomDeleted) {
            // Alice is thrown out as well, so her log holds her own disconnect and nothing about
            // bob's track or his leaving.
            QCOMPARE(aliceLog.lines, QStringList({QStringLiteral("disconnected:%1").arg(reason)}));
        } else if (kind == RoomErrorKind::DuplicateIdentity) {
            // The old bob is cleared away completely, track first, before the new one is
            // announced. At no point does alice see two participants with one identity.
            QCOMPARE(aliceLog.lines, QStringList({QStringLiteral("unpublished:bob"), QStringLiteral("left:bob"),
                                                  QStringLiteral("joined:bob")}));
            QCOMPARE(second->connectionState(), ConnectionState::Connected);
        } else {
            QCOMPARE(aliceLog.lines.last(), QStringLiteral("left:bob"));
        }
    }

    // The task is kept and not awaited, so the room can be caught while it is still connecting.
    // Disconnecting then makes the pending connect finish with an error, and awaiting it
    // afterwards must not hang.
    void disconnectWhileConnectingCancels()
    {
        EventLog log;
        auto alice = makeRoom();
        alice->addDelegate(&log);
        auto connecting = alice->connect(kUrl, token(QStringLiteral("alice")));
        QCOMPARE(alice->connectionState(), ConnectionState::Connecting);
        wait(alice->disconnect());
        const auto result = wait(std::move(connecting));
        QVERIFY(!result);
        QCOMPARE(result.error().code(), 100);
        QCOMPARE(alice->connectionState(), ConnectionState::Disconnected);
        // Nobody saw a participant that never arrived, and no disconnect is reported for it.
        auto bob = joined(QStringLiteral("bob"));
        QVERIFY(bob->remoteParticipants().empty());
        QVERIFY(log.disconnects.empty());
    }

    void networkLossAndReturn()
    {
        EventLog log;
        auto alice = joined(QStringLiteral("alice"), &log);
        hub->loseNetwork(QStringLiteral("alice"));
        settle();
        QCOMPARE(alice->connectionState(), ConnectionState::Reconnecting);
        hub->restoreNetwork(QStringLiteral("alice"));
        settle();
        QCOMPARE(alice->connectionState(), ConnectionState::Connected);
        // The full list is compared, so a short loss must show no disconnect and no fresh joins.
        QCOMPARE(log.lines, QStringList({QStringLiteral("reconnecting"), QStringLiteral("reconnected")}));
    }

    void roomStateChanges()
    {
        EventLog log;
        auto alice = joined(QStringLiteral("alice"), &log);
        auto bob = joined(QStringLiteral("bob"));
        settle();
        log.lines.clear();
        hub->setRecording(kUrl, QStringLiteral("math-7"), true);
        hub->setParticipantName(QStringLiteral("bob"), QStringLiteral("Bob B."));
        hub->setConnectionQuality(QStringLiteral("bob"), ConnectionQuality::Poor);
        settle();
        QVERIFY(alice->isRecording());
        QCOMPARE(log.lines, QStringList({QStringLiteral("recording:1"), QStringLiteral("name:Bob B."),
                                         QStringLiteral("quality:bob")}));
        // A rename made at the hub reaches the renamed participant too, not just those who watch
        // it.
        QCOMPARE(bob->localParticipant().name(), QStringLiteral("Bob B."));
    }

    // Builds the claims by hand, since token() has no way to set the kind or the hidden and
    // recorder grants. Alice still finds the participant in her list although it is hidden: the
    // grant arrives as a flag for the caller to act on.
    void recorderIsMarked()
    {
        auto alice = joined(QStringLiteral("alice"));
        RoomTokenClaims claims;
        claims.identity = QStringLiteral("EG_rec");
        claims.kind = QStringLiteral("egress");
        claims.grants.room = QStringLiteral("math-7");
        claims.grants.hidden = true;
        claims.grants.recorder = true;
        claims.notBefore = now;
        claims.expires = now.addSecs(60);
        auto recorder = makeRoom();
        QVERIFY(wait(recorder->connect(kUrl, RoomToken::mint(QStringLiteral("APIloop"), kSecret, claims))));
        settle();
        const auto seen = alice->remoteParticipant(QStringLiteral("EG_rec"));
        QVERIFY(seen);
        QCOMPARE(seen->kind(), ParticipantKind::Egress);
        QVERIFY(seen->permissions().hidden);
        QVERIFY(seen->permissions().recorder);
        QCOMPARE(alice->remoteParticipant(QStringLiteral("alice")), nullptr);
    }

    void refusedToken_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("code");
        // Signed with another secret but otherwise valid, so the signature alone causes the
        // refusal.
        QTest::newRow("bad signature") << kUrl << token(QStringLiteral("eve"), QStringLiteral("math-7"), 600, "wrong")
                                       << 203;
        QTest::newRow("expired") << kUrl << token(QStringLiteral("eve"), QStringLiteral("math-7"), -5) << 203;
        // The address asks for room math-7 while the token grants art-2. The token itself is good,
        // so the code differs from that of an unusable token.
        QTest::newRow("wrong room") << kUrl + QStringLiteral("/math-7")
                                    << token(QStringLiteral("eve"), QStringLiteral("art-2")) << 506;
        QTest::newRow("garbage") << kUrl << QStringLiteral("not-a-token") << 203;
        QTest::newRow("unreadable address") << QStringLiteral("::no host::") << token(QStringLiteral("eve")) << 102;
    }

    void refusedToken()
    {
        QFETCH(QString, url);
        // This local hides the token() method inside the test. Alice still gets a valid token,
        // because joined() calls the method itself.
        QFETCH(QString, token);
        QFETCH(int, code);
        EventLog aliceLog;
        auto alice = joined(QStringLiteral("alice"), &aliceLog);
        auto eve = makeRoom();
        const auto result = wait(eve->connect(url, token));
        QVERIFY(!result);
        QCOMPARE(result.error().code(), code);
        QCOMPARE(eve->connectionState(), ConnectionState::Disconnected);
        settle();
        // A refused connect must leave no trace for those in the room, not even a join followed by
        // a leave.
        QVERIFY(aliceLog.lines.isEmpty());
        QVERIFY(alice->remoteParticipants().empty());
    }

    // Empties the device lists before anything is opened. Publishing must then return an error and
    // leave no half-made publication behind. The last part brings a camera back but denies access,
    // which gives a different code from a missing device.
    void noDevicesFailsPublishing()
    {
        devices->inputs.clear();
        devices->cameraList.clear();
        auto alice = joined(QStringLiteral("alice"));
        QVERIFY(audio->inputDevices().empty());
        const auto mic = wait(alice->localParticipant().setMicrophoneEnabled(true));
        QVERIFY(!mic);
        QCOMPARE(mic.error().code(), 701);
        const auto cam = wait(alice->localParticipant().setCameraEnabled(true));
        QVERIFY(!cam);
        QCOMPARE(cam.error().code(), 701);
        QVERIFY(alice->localParticipant().trackPublications().empty());

        devices->cameraList = {{QStringLiteral("cam-1"), QStringLiteral("Desk Camera")}};
        devices->cameraFailure = RoomErrorKind::DeviceAccessDenied;
        const auto denied = wait(alice->localParticipant().setCameraEnabled(true));
        QVERIFY(!denied);
        QCOMPARE(denied.error().code(), 705);
    }

    void audioDeviceChoice()
    {
        devices->inputs.push_back({QStringLiteral("mic-2"), QStringLiteral("Headset")});
        auto alice = joined(QStringLiteral("alice"));
        QCOMPARE(audio->inputDevice().deviceId, QStringLiteral("mic-1"));
        QCOMPARE(audio->defaultInputDevice().name, QStringLiteral("Desk Microphone"));
        QVERIFY(wait(alice->localParticipant().setMicrophoneEnabled(true)));
        QCOMPARE(devices->microphone->id(), QStringLiteral("mic-1"));
        QSignalSpy changed(audio.get(), &AudioDeviceManager::inputDeviceChanged);
        audio->setInputDevice(devices->inputs[1]);
        QCOMPARE(changed.size(), 1);
        // The running microphone follows the choice.
        QCOMPARE(devices->microphone->id(), QStringLiteral("mic-2"));
        // A device that went away leaves the default in use, and the manager passes the notice on.
        QSignalSpy listChanged(audio.get(), &AudioDeviceManager::devicesChanged);
        // Removes mic-2, the one in use, since it was added last. The manager goes back to mic-1
        // without a new choice being made.
        devices->inputs.pop_back();
        devices->changeDevices();
        QCOMPARE(listChanged.size(), 1);
        QCOMPARE(audio->inputDevice().deviceId, QStringLiteral("mic-1"));
    }

    // Restarts the camera once on a device that exists and once on one that does not. The second
    // attempt must fail without giving up the running capture, and the stored options must still
    // name cam-2, so they describe what is really running.
    void cameraRestartKeepsOldCaptureOnFailure()
    {
        devices->cameraList.push_back({QStringLiteral("cam-2"), QStringLiteral("USB Camera")});
        auto alice = joined(QStringLiteral("alice"));
        QVERIFY(wait(alice->localParticipant().setCameraEnabled(true)));
        auto *camera = alice->localParticipant().firstCameraVideoTrack()->cameraCapturer();
        QVERIFY(camera);
        CameraCaptureOptions other;
        other.deviceId = QStringLiteral("cam-2");
        other.dimensions = {640, 360};
        QVERIFY(wait(camera->restart(other)));
        QCOMPARE(devices->camera->id(), QStringLiteral("cam-2"));
        QCOMPARE(devices->camera->options().dimensions, (VideoDimensions{640, 360}));
        other.deviceId = QStringLiteral("gone");
        const auto failed = wait(camera->restart(other));
        QVERIFY(!failed);
        QCOMPARE(failed.error().code(), 701);
        QVERIFY(devices->camera && devices->camera->running());
        QCOMPARE(camera->options().deviceId, QStringLiteral("cam-2"));
    }

    // Switching encryption publishes the same tracks again; the camera must capture again.
    void republishedCameraCapturesAgain()
    {
        auto alice = joined(QStringLiteral("alice"));
        auto bob = joined(QStringLiteral("bob"));
        auto pub = wait(alice->localParticipant().setCameraEnabled(true));
        QVERIFY(pub);
        // Holding the track here keeps it alive after its publication is gone, so the same object
        // can be published again.
        auto track = (*pub)->videoTrack();
        QVERIFY(wait(alice->localParticipant().unpublish(*pub, true)));
        // Unpublishing released the camera, so the running camera checked after the second publish
        // must have been opened again.
        QCOMPARE(devices->camera, nullptr);
        QVERIFY(wait(alice->localParticipant().publishVideoTrack(track)));
        QVERIFY(devices->camera && devices->camera->running());
        settle();
        auto remote = remoteCamera(*bob, QStringLiteral("alice"));
        QVERIFY(remote);
        CountingRenderer far;
        remote->videoTrack()->addRenderer(&far);
        devices->camera->pushFrame(5, 0);
        QCOMPARE(far.frames, 1);
        remote->videoTrack()->removeRenderer(&far);
    }

    void keptPublicationStopsWithItsRoom()
    {
        auto alice = joined(QStringLiteral("alice"));
        auto bob = joined(QStringLiteral("bob"));
        QVERIFY(wait(alice->localParticipant().setCameraEnabled(true)));
        settle();
        auto kept = remoteCamera(*bob, QStringLiteral("alice"));
        QVERIFY(kept && kept->isSubscribed());
        // The publication outlives its room through the shared pointer held here. It must report
        // itself unsubscribed and not reach back into the destroyed room. The frame pushed below
        // has no check after it; getting through the call is the test.
        bob.reset();
        QVERIFY(!kept->isSubscribed());
        // The camera goes on; nothing reaches the room that is gone.
        devices->camera->pushFrame(1, 0);
    }

    // Feeds a screen share by hand instead of from a device. The size seen by bob is the declared
    // 1920x1080, known before any frame, while the frames themselves are 32x18. A frame captured
    // while muted is dropped, so the count stays at 1.
    void bufferFedScreenShare()
    {
        EventLog bobLog;
        auto alice = joined(QStringLiteral("alice"));
        auto bob = joined(QStringLiteral("bob"), &bobLog);
        auto screen = LocalVideoTrack::createBufferTrack(LocalVideoTrack::screenShareTrackName(),
                                                         TrackSource::ScreenShareVideo, {1920, 1080}, 15);
        const auto pub = wait(alice->localParticipant().publishVideoTrack(screen));
        QVERIFY(pub);
        settle();
        auto remote = bob->remoteParticipant(QStringLiteral("alice"))->firstScreenSharePublication();
        QVERIFY(remote);
        QCOMPARE(remote->dimensions(), (VideoDimensions{1920, 1080}));
        CountingRenderer far;
        std::static_pointer_cast<VideoTrack>(remote->track())->addRenderer(&far);
        screen->bufferCapturer()->capture(FakeVideoSource::makeFrame(32, 18, 1, BufferCapturer::captureTimeNs()));
        QCOMPARE(far.frames, 1);

        QVERIFY(wait((*pub)->mute()));
        screen->bufferCapturer()->capture(FakeVideoSource::makeFrame(32, 18, 1, 0));
        QCOMPARE(far.frames, 1);
        QVERIFY(wait((*pub)->unmute()));
        std::static_pointer_cast<VideoTrack>(remote->track())->removeRenderer(&far);

        QVERIFY(wait(alice->localParticipant().unpublish(*pub, true)));
        settle();
        QVERIFY(!bob->remoteParticipant(QStringLiteral("alice"))->firstScreenSharePublication());
        QCOMPARE(bobLog.lines.last(), QStringLiteral("unpublished:alice"));
    }

    // The first frame shows that sending alone produces no statistics; they appear for a frame
    // sent after the switch.
    void statisticsOnlyOnceSwitchedOn()
    {
        auto alice = joined(QStringLiteral("alice"));
        CameraCaptureOptions capture;
        capture.dimensions = {64, 36};
        QVERIFY(wait(alice->localParticipant().setCameraEnabled(true, capture)));
        auto track = alice->localParticipant().firstCameraVideoTrack();
        devices->camera->pushFrame(1, 0);
        QVERIFY(!track->statistics());
        QVERIFY(wait(track->setStatisticsEnabled(true)));
        devices->camera->pushFrame(1, 1);
        const auto stats = track->statistics();
        QVERIFY(stats && stats->outboundRtp.size() == 1);
        QCOMPARE(stats->outboundRtp[0].frameWidth, 64u);
        // 64 * 36 = 2304 bytes, one byte for each pixel, is taken as the lower bound.
        QVERIFY(stats->outboundRtp[0].bytesSent >= 64u * 36u);
        QCOMPARE(stats->outboundRtp[0].qualityLimitationReason, QStringLiteral("none"));
    }

    void frameEncryption()
    {
        // The options carry plain pointers to these providers, so they are declared before the
        // rooms and outlive them. Each side has its own, which lets the test change one key later.
        KeyProvider aliceKeys, bobKeys;
        aliceKeys.setSharedKey("media-key-1");
        bobKeys.setSharedKey("media-key-1");
        RoomOptions aliceOptions, bobOptions;
        aliceOptions.e2ee = E2eeOptions{&aliceKeys, EncryptionType::Gcm};
        bobOptions.e2ee = E2eeOptions{&bobKeys, EncryptionType::Gcm};
        EventLog bobLog;
        auto alice = joined(QStringLiteral("alice"), nullptr, aliceOptions);
        auto bob = joined(QStringLiteral("bob"), &bobLog, bobOptions);
        QVERIFY(alice->e2eeManager() && bob->e2eeManager());

        // No cryptor installed: nothing is encrypted, and nothing claims to be.
        CameraCaptureOptions capture;
        capture.dimensions = {16, 8};
        auto pub = wait(alice->localParticipant().setCameraEnabled(true, capture));
        QVERIFY(pub);
        // The options ask for Gcm, yet the publication reports what is really applied: None
        // without a cryptor, then Custom once XorCryptor is installed on both sides. The camera is
        // unpublished in between so that the second publication is made with the cryptor in place.
        QCOMPARE((*pub)->encryptionType(), EncryptionType::None);
        QVERIFY(wait(alice->localParticipant().unpublish(*pub, true)));

        alice->e2eeManager()->setCryptor(std::make_shared<XorCryptor>());
        bob->e2eeManager()->setCryptor(std::make_shared<XorCryptor>());
        pub = wait(alice->localParticipant().setCameraEnabled(true, capture));
        QVERIFY(pub);
        QCOMPARE((*pub)->encryptionType(), EncryptionType::Custom);
        settle();
        auto remote = remoteCamera(*bob, QStringLiteral("alice"));
        QCOMPARE(remote->encryptionType(), EncryptionType::Custom);
        CountingRenderer far;
        remote->videoTrack()->addRenderer(&far);
        devices->camera->pushFrame(77, 0);
        settle();
        QCOMPARE(far.frames, 1);
        // The value 77 has come back, so the frame was really decrypted and not just passed on.
        QCOMPARE(far.last.buffer->plane(0)[5], uint8_t(77));
        QCOMPARE(bobLog.lines.last(), QStringLiteral("cryptor:alice:1"));

        // Changes bob's key alone. The check byte on the next frame no longer matches, decrypt()
        // returns false and the frame is dropped, so the count stays at 1 and no garbled picture
        // is shown. Bob's log and his manager both report the failure for alice.
        bobKeys.setSharedKey("stale-key");
        devices->camera->pushFrame(77, 1);
        settle();
        QCOMPARE(far.frames, 1);
        QCOMPARE(bobLog.lines.last(), QStringLiteral("cryptor:alice:5"));
        QCOMPARE(bob->e2eeManager()->cryptorState(QStringLiteral("alice")), CryptorState::DecryptionFailed);
        remote->videoTrack()->removeRenderer(&far);
    }
};

// The test class is declared in a source file and uses Q_OBJECT, so the generated moc code has to
// be included after it or the link fails.
TANDRO_TEST_MAIN_CORE(TestLoopbackRoom)
#include "tst_loopback_room.moc"
