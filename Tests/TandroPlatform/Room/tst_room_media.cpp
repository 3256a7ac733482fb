/*
 * Checks room media from its source to its renderers: frame numbers, chroma conversion, cameras
 * fed by a pattern, a picture or a clip, the test tone, the speaker, and a call between two
 * participants. A camera test that expects frames attaches a collector, starts the track, polls
 * until enough has arrived, then stops and detaches before reading the frames. Collectors guard
 * their data with a mutex, since delivery and polling may overlap. TANDRO_FAKE_CAMERA chooses the
 * camera's source, so tests set it before building the devices and clear it on exit. The last test
 * covers system devices and the errors given when there are none.
 */
#include "AudioDeviceManager.h"
#include "LocalAudioTrack.h"
#include "LocalVideoTrack.h"
#include "TestEnv.h"
#include "media/GstAudioOutput.h"
#include "media/GstMediaDevices.h"
#include "RemoteAudioTrack.h"
#include "RemoteVideoTrack.h"
#include "RoomToken.h"
#include "loopback/LoopbackRoom.h"
#include "media/TestPattern.h"

#include <QCoroTask>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

using namespace tandro::room;

namespace {

// Keeps each frame it is given, in order of arrival. The mutex covers renderFrame and count; tests
// read frames directly only after removing the renderer.
class FrameCollector : public VideoRenderer
{
public:
    void renderFrame(const VideoFrame &frame) override
    {
        std::lock_guard guard(lock);
        frames.push_back(frame);
    }
    size_t count() const
    {
        std::lock_guard guard(lock);
        return frames.size();
    }
    mutable std::mutex lock;
    std::vector<VideoFrame> frames;
};

// Holds the latest block's size and level plus a running count, so a test can wait for a level
// change without storing audio. Callers take lock themselves while blocks may still arrive.
class LevelCollector : public AudioRenderer
{
public:
    void render(const AudioBuffer &buffer) override
    {
        std::lock_guard guard(lock);
        ++blocks;
        frames = buffer.frames;
        level = audioLevelDbfs(buffer);
    }
    std::mutex lock;
    int blocks = 0;
    int frames = 0;
    // Far below any level the tests accept, so a collector that got no block cannot pass a level
    // check.
    float level = -127;
};

// Packs the top left 150 by 42 luma bytes, 6300 in all, into one array. Rows are found through the
// stride, which may exceed the width, so padding stays out of the comparison. The frame must be at
// least 150 wide and 42 high.
QByteArray counterRegion(const VideoFrame &frame)
{
    QByteArray out;
    for (int y = 0; y < 42; ++y)
        out.append(reinterpret_cast<const char *>(frame.buffer->plane(0)) + y * frame.buffer->stride(0), 150);
    return out;
}

} // namespace

class TestRoomMedia : public QObject
{
    Q_OBJECT

private slots:
    void generatedDeviceLists()
    {
        GstMediaDevices devices(GstMediaDevices::Mode::Generated);
        QCOMPARE(devices.cameras().size(), size_t(1));
        QCOMPARE(devices.audioInputs().size(), size_t(1));
        QCOMPARE(devices.defaultAudioInputId(), QString::fromLatin1(GstMediaDevices::kTestToneId));
        QVERIFY(!devices.createCamera(QStringLiteral("elsewhere")));
    }

    void frameCounterDiffersPerFrame()
    {
        std::vector<uint8_t> a(200 * 60, 0), b(200 * 60, 0);
        // The arguments are buffer, stride, width, height and number, so the two pictures differ
        // only in 41 against 42.
        drawFrameCounter(a.data(), 200, 200, 60, 41);
        drawFrameCounter(b.data(), 200, 200, 60, 42);
        QVERIFY(a != b);
        QCOMPARE(int(*std::max_element(a.begin(), a.end())), 235);
        // A picture narrower than the box is not written past.
        std::vector<uint8_t> tiny(10 * 4 + 7, 7);
        // The picture takes 10 * 4 = 40 of the 47 bytes, so the last byte lies beyond it and must
        // keep its 7.
        drawFrameCounter(tiny.data(), 10, 10, 4, 123456);
        QCOMPARE(int(tiny.back()), 7);
    }

    // NV12's chroma row to I420's and back, at counts around the 16-sample vector step.
    void chromaRowsBothWays_data()
    {
        QTest::addColumn<int>("count");
        // 16 and 640 are whole vector steps, 0 must write nothing, and the other counts leave a
        // remainder to be handled sample by sample or otherwise.
        for (int count : {0, 1, 15, 16, 17, 31, 33, 640, 641})
            QTest::addRow("%d", count) << count;
    }
    void chromaRowsBothWays()
    {
        QFETCH(int, count);
        // The extra byte of 0xee is a guard behind the row, and it gives data() real storage even
        // when count is 0.
        std::vector<uint8_t> cbcr(size_t(2 * count) + 1, 0xee);
        for (int x = 0; x < 2 * count; ++x)
            cbcr[size_t(x)] = uint8_t(x * 7 + 3);
        std::vector<uint8_t> cb(size_t(count) + 1, 0xee), cr(size_t(count) + 1, 0xee);
        deinterleaveChroma(cbcr.data(), cb.data(), cr.data(), count);
        // Source byte i holds i * 7 + 3 modulo 256, and pair x sits at bytes 2x and 2x + 1. For x
        // = 1 that gives Cb 17 and Cr 24, so swapped planes would show.
        for (int x = 0; x < count; ++x) {
            QCOMPARE(cb[size_t(x)], uint8_t(2 * x * 7 + 3));
            QCOMPARE(cr[size_t(x)], uint8_t((2 * x + 1) * 7 + 3));
        }
        // Nothing is written past the row.
        QCOMPARE(cb.back(), uint8_t(0xee));
        QCOMPARE(cr.back(), uint8_t(0xee));
        std::vector<uint8_t> again(cbcr.size(), 0xee);
        interleaveChroma(cb.data(), cr.data(), again.data(), count);
        // Comparing whole vectors covers the guard too, as both must still end in 0xee.
        QCOMPARE(again, cbcr);
    }

    void testCameraDeliversNumberedFrames()
    {
        GstMediaDevices devices(GstMediaDevices::Mode::Generated);
        CameraCaptureOptions options;
        options.dimensions = {320, 240};
        options.fps = 30;
        auto track = LocalVideoTrack::createCameraTrack(options, nullptr, devices);
        FrameCollector frames;
        // Attached before start, so that no early frame is missed.
        track->addRenderer(&frames);
        QVERIFY(!track->capturer().hasFrame());
        QVERIFY(QCoro::waitFor(track->start()));
        QVERIFY(TestEnv::waitFor([&] { return frames.count() >= 3; }));
        QVERIFY(QCoro::waitFor(track->stop()));
        track->removeRenderer(&frames);
        QCOMPARE(track->capturer().dimensions(), (VideoDimensions{320, 240}));
        const VideoFrame first = frames.frames[0], third = frames.frames[2];
        QCOMPARE(first.buffer->format(), PixelFormat::Nv12);
        QCOMPARE(first.width(), 320);
        QVERIFY(first.buffer->stride(0) >= 320);
        QVERIFY(third.timestampNs > first.timestampNs);
        // A camera that repeated one still picture would pass the checks above but fail here.
        QVERIFY(counterRegion(first) != counterRegion(third));
    }

    // TANDRO_FAKE_CAMERA=picture:FILE shows that picture at the camera's size on every start;
    // a file that is no picture is refused when the camera starts.
    void pictureCamera_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("shows");
        QImage halves(64, 48, QImage::Format_RGB32);
        halves.fill(QColor(40, 40, 40));
        // Columns 32 to 63 become light. The uneven halves reveal a picture that is mirrored or
        // not stretched to the frame.
        for (int y = 0; y < halves.height(); ++y)
            for (int x = halves.width() / 2; x < halves.width(); ++x)
                halves.setPixelColor(x, y, QColor(200, 200, 200));
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        QVERIFY(halves.save(&out, "PNG"));
        QTest::newRow("dark left, light right") << png << true;
        QTest::newRow("text, not a picture") << QByteArray("not a picture\n") << false;
    }

    void pictureCamera()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, shows);
        QTemporaryDir dir;
        // Both rows use the name camera.png, so the text is refused for its content, not its
        // extension.
        const QString path = dir.filePath(QStringLiteral("camera.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        qputenv("TANDRO_FAKE_CAMERA", ("picture:" + path).toLocal8Bit());
        // Runs on the early return of a failed check as well, so later tests get the ordinary
        // generated camera.
        auto unset = qScopeGuard([] { qunsetenv("TANDRO_FAKE_CAMERA"); });
        GstMediaDevices devices(GstMediaDevices::Mode::Generated);
        CameraCaptureOptions options;
        options.dimensions = {320, 240};
        options.fps = 30;
        // Creating the track gives no error for an unreadable picture; the refusal comes from
        // start.
        if (!shows) {
            auto track = LocalVideoTrack::createCameraTrack(options, nullptr, devices);
            const auto started = QCoro::waitFor(track->start());
            QVERIFY(!started);
            QCOMPARE(started.error().message, QStringLiteral("The test camera's picture could not be read."));
            return;
        }
        // Each start delivers: the picture must not depend on how its decoder and the camera's
        // clock happen to come up.
        for (int run = 0; run < 12; ++run) {
            auto track = LocalVideoTrack::createCameraTrack(options, nullptr, devices);
            FrameCollector frames;
            track->addRenderer(&frames);
            QVERIFY(QCoro::waitFor(track->start()));
            QVERIFY2(TestEnv::waitFor([&] { return frames.count() >= 3; }), qPrintable(QString::number(run)));
            QVERIFY(QCoro::waitFor(track->stop()));
            track->removeRenderer(&frames);
            const VideoFrame last = frames.frames.back();
            QCOMPARE(last.width(), 320);
            // Below the frame counter: the picture stretched to the frame, halves in place, in
            // video range (16 + 219/255 of the grey).
            const uint8_t *row = last.buffer->plane(0) + size_t(200) * size_t(last.buffer->stride(0));
            // Column 60 is in the left half of 320 and column 260 in the right. Grey 40 becomes 16
            // + 40 * 219 / 255, about 50, and grey 200 about 188; the margin of 4 leaves room for
            // rounding and scaling.
            QVERIFY2(std::abs(int(row[60]) - 50) <= 4, qPrintable(QString::number(row[60])));
            QVERIFY2(std::abs(int(row[260]) - 188) <= 4, qPrintable(QString::number(row[260])));
        }
        QFile::remove(path);
        // The variable still names the removed file, and here createCamera itself must fail,
        // earlier than for an unreadable picture.
        QVERIFY(!devices.createCamera({}));
    }

    // TANDRO_FAKE_CAMERA=clip:FILE.y4m plays the clip's frames in a loop, chroma interleaved as
    // NV12; a clip that is not whole 4:2:0 frames at the camera's size is refused on start.
    void clipCamera_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("refusal");
        // Builds a header line, then for each frame a FRAME marker, a full luma plane and
        // quarter-size U and V planes. Frame i has luma 40 + 80 * i, so three frames give 40, 120
        // and 200, and a fourth would overflow the byte. cut drops bytes from the end.
        const auto clip = [](int w, int h, const QByteArray &colour, int frames, int cut = 0) {
            QByteArray out = "YUV4MPEG2 W" + QByteArray::number(w) + " H" + QByteArray::number(h) + " F30:1 Ip A1:1 " +
                             colour + "\n";
            for (int i = 0; i < frames; ++i) {
                out += "FRAME\n";
                out += QByteArray(w * h, char(40 + 80 * i));
                out += QByteArray(w * h / 4, char(100));
                out += QByteArray(w * h / 4, char(160));
            }
            return out.left(out.size() - cut);
        };
        QTest::newRow("three frames") << clip(320, 240, "C420jpeg", 3) << QString();
        // The planes are still laid out as 4:2:0; the header's colour tag alone must cause the
        // refusal.
        QTest::newRow("4:4:4") << clip(320, 240, "C444", 3)
                               << QStringLiteral("The test camera's clip could not be read: the clip is not 4:2:0.");
        // A frame is 76800 + 2 * 19200 = 115200 bytes. Cutting 320 * 120 = 38400 leaves the luma
        // and removes both chroma planes.
        QTest::newRow("half a frame") << clip(320, 240, "C420", 1, 320 * 120)
                                      << QStringLiteral("The test camera's clip could not be read: the clip holds no whole frame.");
        // The header is 39 bytes, so a search from 60 skips the first marker and finds the second
        // at 39 + 6 + 115200 = 115245. The luma value 40 is an opening parenthesis in ASCII, so
        // frame data cannot match. The whole frame before the damage does not save the clip.
        QByteArray damaged = clip(320, 240, "C420", 2);
        damaged[damaged.indexOf("FRAME", 60)] = 'X';
        QTest::newRow("damaged second frame")
            << damaged << QStringLiteral("The test camera's clip could not be read: the clip's frames are damaged.");
        QTest::newRow("other size") << clip(160, 120, "C420", 2)
                                    << QStringLiteral("The test camera's clip is 160x120, not the camera's 320x240.");
        QTest::newRow("not a clip") << QByteArray("not a clip\n")
                                    << QStringLiteral("The test camera's clip could not be read: the file is no YUV4MPEG2 clip.");
    }

    void clipCamera()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("camera.y4m"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        qputenv("TANDRO_FAKE_CAMERA", ("clip:" + path).toLocal8Bit());
        auto unset = qScopeGuard([] { qunsetenv("TANDRO_FAKE_CAMERA"); });
        GstMediaDevices devices(GstMediaDevices::Mode::Generated);
        CameraCaptureOptions options;
        options.dimensions = {320, 240};
        options.fps = 30;
        auto track = LocalVideoTrack::createCameraTrack(options, nullptr, devices);
        // An empty refusal marks the row that must play; any other text is the exact message start
        // has to give.
        if (!refusal.isEmpty()) {
            const auto started = QCoro::waitFor(track->start());
            QVERIFY(!started);
            QCOMPARE(started.error().message, refusal);
            return;
        }
        FrameCollector frames;
        track->addRenderer(&frames);
        QVERIFY(QCoro::waitFor(track->start()));
        // Eight frames are more than the clip's three, so delivery has to go on past the clip's
        // end.
        QVERIFY(TestEnv::waitFor([&] { return frames.count() >= 8; }));
        QVERIFY(QCoro::waitFor(track->stop()));
        track->removeRenderer(&frames);
        // Below the frame counter: each frame is one of the clip's, in turn, and the chroma is U
        // then V.
        QSet<int> seen;
        for (const VideoFrame &f : frames.frames) {
            const int luma = f.buffer->plane(0)[size_t(200) * size_t(f.buffer->stride(0)) + 260];
            QVERIFY2(luma == 40 || luma == 120 || luma == 200, qPrintable(QString::number(luma)));
            seen.insert(luma);
            // Chroma has half the rows, so row 100 belongs to luma row 200. U and V alternate, so
            // the even offset 130 is U and 131 its V.
            const uint8_t *uv = f.buffer->plane(1) + size_t(100) * size_t(f.buffer->stride(1));
            QCOMPARE(int(uv[130]), 100);
            QCOMPARE(int(uv[131]), 160);
        }
        // A single value would mean that the camera is stuck on one frame of the clip.
        QVERIFY(seen.size() >= 2);
    }

    void testToneFollowsItsLevel()
    {
        GstMediaDevices devices(GstMediaDevices::Mode::Generated);
        AudioDeviceManager manager(devices);
        LevelCollector tap;
        manager.addLocalAudioRenderer(&tap);
        auto track = LocalAudioTrack::create(QStringLiteral("microphone"), {}, manager);
        track->setToneLevel(0.5);
        QVERIFY(QCoro::waitFor(track->start()));
        QVERIFY(TestEnv::waitFor([&] {
            std::lock_guard guard(tap.lock);
            return tap.blocks >= 3;
        }));
        // Copied out in a scope of its own, because the next predicate locks the same
        // non-recursive mutex and would deadlock if the guard were still held.
        float loud;
        {
            std::lock_guard guard(tap.lock);
            QCOMPARE(tap.frames, 480);
            loud = tap.level;
        }
        // A sine at half scale: -6 dB peak, -9 dB root mean square.
        QVERIFY2(std::abs(loud + 9.03f) < 0.5f, qPrintable(QString::number(loud)));
        track->setToneLevel(0.05);
        // Blocks made at the old level may still arrive, so this polls instead of checking the
        // next one. A tenth of the amplitude is 20 dB less: -9.03 - 20 = -29.03.
        QVERIFY(TestEnv::waitFor([&] {
            std::lock_guard guard(tap.lock);
            return std::abs(tap.level + 29.03f) < 0.5f;
        }));
        QVERIFY(QCoro::waitFor(track->stop()));
        // The tap is destroyed before the manager, so it has to be taken off while both exist.
        manager.removeLocalAudioRenderer(&tap);
    }

    void testSpeakerPlaysBlocks()
    {
        GstMediaDevices devices(GstMediaDevices::Mode::Generated);
        auto speaker = devices.createSpeaker({});
        QVERIFY(speaker);
        QVERIFY((*speaker)->start());
        AudioBlock block;
        for (int i = 0; i < 5; ++i)
            (*speaker)->write(block.buffer());
        // The cast relies on the generated speaker being a GstAudioOutput, whose counter must
        // match the five writes.
        QCOMPARE(static_cast<GstAudioOutput *>(speaker->get())->blocksWritten(), uint64_t(5));
        (*speaker)->stop();
    }

    // The generated camera and tone of a demo, through the loopback room to another participant.
    void generatedMediaThroughLoopbackRoom()
    {
        GstMediaDevices devices(GstMediaDevices::Mode::Generated);
        AudioDeviceManager manager(devices);
        LoopbackHub hub;
        // Both tokens below are minted with this key and secret, so the hub must know it before
        // anyone connects.
        hub.addKey(QStringLiteral("APIdemo"), "demo-secret");
        LoopbackRoom alice(hub, devices, manager), bob(hub, devices, manager);
        RoomGrants grants;
        grants.room = QStringLiteral("demo");
        for (LoopbackRoom *room : {&alice, &bob}) {
            const QString who = room == &alice ? QStringLiteral("alice") : QStringLiteral("bob");
            QVERIFY(QCoro::waitFor(
                room->connect(QStringLiteral("wss://demo.test"),
                              RoomToken::mint(QStringLiteral("APIdemo"), "demo-secret", who, who, grants, {}, 600))));
        }
        CameraCaptureOptions options;
        options.dimensions = {160, 120};
        QVERIFY(QCoro::waitFor(alice.localParticipant().setCameraEnabled(true, options)));
        QVERIFY(QCoro::waitFor(alice.localParticipant().setMicrophoneEnabled(true)));
        // Bob may not see alice at once, hence the null check, and her camera and microphone
        // publications may appear one after the other.
        QVERIFY(TestEnv::waitFor([&] {
            auto p = bob.remoteParticipant(QStringLiteral("alice"));
            return p && p->trackPublications().size() == 2;
        }));
        auto remote = bob.remoteParticipant(QStringLiteral("alice"));
        auto camera = std::dynamic_pointer_cast<RemoteTrackPublication>(remote->firstCameraPublication());
        auto voice =
            std::dynamic_pointer_cast<RemoteTrackPublication>(remote->firstPublication(TrackSource::Microphone));
        FrameCollector frames;
        LevelCollector sound;
        camera->videoTrack()->addRenderer(&frames);
        voice->audioTrack()->addRenderer(&sound);
        // Takes frames.lock inside sound.lock. Each collector locks only its own mutex while
        // rendering, so the order cannot deadlock.
        QVERIFY(TestEnv::waitFor([&] {
            std::lock_guard guard(sound.lock);
            return frames.count() >= 2 && sound.blocks >= 5;
        }));
        camera->videoTrack()->removeRenderer(&frames);
        voice->audioTrack()->removeRenderer(&sound);
        QCOMPARE(frames.frames[0].width(), 160);
        // Blocks of silence would satisfy the wait above; this makes sure that the tone itself
        // came through.
        QVERIFY(sound.level > -20.0f);
        QCoro::waitFor(alice.disconnect());
        QCoro::waitFor(bob.disconnect());
    }

    void systemDevicesWithoutHardware()
    {
        GstMediaDevices devices(GstMediaDevices::Mode::System);
        // With a camera or audio input present, the calls below could succeed, so the test holds
        // only on a machine with neither.
        if (!devices.cameras().empty() || !devices.audioInputs().empty())
            QSKIP("this machine has media devices");
        QElapsedTimer clock;
        clock.start();
        const auto camera = devices.createCamera({});
        QVERIFY(!camera);
        QCOMPARE(camera.error().code(), 701);
        AudioDeviceManager manager(devices);
        // A missing camera is reported by createCamera, whereas the audio track can be created
        // without a microphone and gives the same code 701 from start.
        auto track = LocalAudioTrack::create(QStringLiteral("microphone"), {}, manager);
        const auto started = QCoro::waitFor(track->start());
        QVERIFY(!started);
        QCOMPARE(started.error().code(), 701);
        // Both failures share these two seconds, so neither may wait long for a device to turn up.
        QVERIFY(clock.elapsed() < 2000);
    }
};

TANDRO_TEST_MAIN_CORE(TestRoomMedia)
#include "tst_room_media.moc"
