#include "FxEngine.h"
#include "MtVideoFx.h"

#include "PictureConvert.h"
#include "SettingsStore.h"
#include "VideoSettings.h"
#include "TestEnv.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

// The camera frame processor on frames of its own making: what passes untouched, turning,
// the budget, the colour filter, blur behind a test person mask, the mask request cadence and
// auto-framing on a moving person.

using namespace tandro::room;
using tandro::video::nv12Fill;

namespace {

VideoFrame nv12Frame(int w, int h, uint32_t rgb, int64_t ts = 1234567, VideoRotation r = VideoRotation::R0)
{
    auto buffer = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, w, h);
    std::vector<uint8_t> packed(size_t(tandro::video::nv12Size(w, h)));
    nv12Fill(packed.data(), w, h, rgb);
    tandro::video::nv12Unpack(packed.data(), w, h, buffer->mutablePlane(0), buffer->stride(0), buffer->mutablePlane(1),
                              buffer->stride(1));
    VideoFrame f;
    f.buffer = buffer;
    f.timestampNs = ts;
    f.rotation = r;
    return f;
}

// Dark grey 64x36, with its top-left 16x8 corner bright.
VideoFrame markedFrame(VideoRotation r)
{
    VideoFrame f = nv12Frame(64, 36, 0x202020, 42, r);
    auto buffer = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, 64, 36);
    for (int y = 0; y < 36; ++y)
        std::memcpy(buffer->mutablePlane(0) + size_t(y) * size_t(buffer->stride(0)),
                    f.buffer->plane(0) + size_t(y) * size_t(f.buffer->stride(0)), 64);
    for (int y = 0; y < 18; ++y)
        std::memcpy(buffer->mutablePlane(1) + size_t(y) * size_t(buffer->stride(1)),
                    f.buffer->plane(1) + size_t(y) * size_t(f.buffer->stride(1)), 64);
    for (int y = 0; y < 8; ++y)
        std::memset(buffer->mutablePlane(0) + size_t(y) * size_t(buffer->stride(0)), 235, 16);
    f.buffer = buffer;
    return f;
}

// A black and white checkerboard of 4-pixel squares, as BGRA.
VideoFrame checkerFrame(int w, int h)
{
    auto buffer = std::make_shared<MemoryVideoBuffer>(PixelFormat::Bgra, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t *p = buffer->mutablePlane(0) + size_t(y) * size_t(buffer->stride(0)) + size_t(x) * 4;
            const uint8_t v = ((x / 4 + y / 4) % 2) ? 255 : 0;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    VideoFrame f;
    f.buffer = buffer;
    f.timestampNs = 99;
    return f;
}

const uint8_t *pixel(const VideoFrame &f, int x, int y)
{
    return f.buffer->plane(0) + size_t(y) * size_t(f.buffer->stride(0)) + size_t(x) * 4;
}

// A frame's picture as packed BGRA, whichever format it came in.
std::vector<uint8_t> bgraOf(const VideoFrame &f)
{
    const VideoBuffer &b = *f.buffer;
    std::vector<uint8_t> out(size_t(b.width()) * size_t(b.height()) * 4);
    if (b.format() == PixelFormat::Nv12) {
        tandro::video::nv12PlanesToBgra(b.plane(0), b.stride(0), b.plane(1), b.stride(1), b.width(), b.height(),
                                        out.data(), b.width() * 4);
    } else {
        for (int y = 0; y < b.height(); ++y)
            std::memcpy(out.data() + size_t(y) * size_t(b.width()) * 4, b.plane(0) + size_t(y) * size_t(b.stride(0)),
                        size_t(b.width()) * 4);
    }
    return out;
}

// Skin tones in 4-pixel squares of two shades over a grey left third, as packed NV12; `shade`
// scales the light, so a low value makes a dim room.
std::vector<uint8_t> skinPicture(int w, int h, float shade)
{
    std::vector<uint8_t> bgra(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t *p = bgra.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            const bool dark = (x / 4 + y / 4) % 2;
            const uint32_t rgb = x < w / 3 ? (dark ? 0x606060 : 0x909090) : (dark ? 0xB07850 : 0xE0AC80);
            p[2] = uint8_t(((rgb >> 16) & 0xff) * shade);
            p[1] = uint8_t(((rgb >> 8) & 0xff) * shade);
            p[0] = uint8_t((rgb & 0xff) * shade);
            p[3] = 255;
        }
    std::vector<uint8_t> nv12(size_t(tandro::video::nv12Size(w, h)));
    tandro::video::bgraToNv12(bgra.data(), w * 4, w, h, nv12.data());
    return nv12;
}

VideoFrame frameOf(const std::vector<uint8_t> &nv12, int w, int h, PixelFormat format)
{
    auto buffer = std::make_shared<MemoryVideoBuffer>(format, w, h);
    if (format == PixelFormat::Nv12)
        tandro::video::nv12Unpack(nv12.data(), w, h, buffer->mutablePlane(0), buffer->stride(0),
                                  buffer->mutablePlane(1), buffer->stride(1));
    else
        tandro::video::nv12ToBgra(nv12.data(), w, h, buffer->mutablePlane(0), buffer->stride(0));
    VideoFrame f;
    f.buffer = buffer;
    f.timestampNs = 5;
    return f;
}

// A person box in fractions of the frame, moved by the test; same-frame or beside the camera.
// A closed gate holds a run beside the camera until the test opens it.
class TestMasks final : public MtMaskSource
{
public:
    bool same = true;
    std::atomic<double> left{0.4}, top{0.1}, width{0.2};

    bool paces = false;
    std::string why; // no mask can be made, for this reason
    std::atomic<int> asked{0};
    std::string noMask() const override { return why; }
    // The person fills the middle half of the frame's width, top to bottom.
    void middleHalf()
    {
        left = 0.25;
        top = 0.0;
        width = 0.5;
    }
    void askAgain() override { ++asked; }
    bool sameFrame() const override { return same; }
    bool pacesItself() const override { return paces; }
    std::optional<MtPersonMask> run(const uint8_t *, int w, int h, int) override
    {
        {
            std::unique_lock guard(m_lock);
            ++m_runs;
            m_changed.notify_all();
            m_changed.wait(guard, [this] { return m_open; });
        }
        MtPersonMask m;
        m.width = w / 2;
        m.height = h / 2;
        m.bytes.assign(size_t(m.width) * size_t(m.height), 0);
        const int x0 = int(left * m.width), x1 = int((left + width) * m.width), y0 = int(top * m.height);
        for (int y = y0; y < m.height; ++y)
            for (int x = std::max(0, x0); x < std::min(m.width, x1); ++x)
                m.bytes[size_t(y) * size_t(m.width) + size_t(x)] = 255;
        return m;
    }
    int runs()
    {
        std::lock_guard guard(m_lock);
        return m_runs;
    }
    bool waitRuns(int n)
    {
        std::unique_lock guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(10), [&] { return m_runs >= n; });
    }
    void setOpen(bool open)
    {
        std::lock_guard guard(m_lock);
        m_open = open;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_runs = 0;
    bool m_open = true;
};

// A plain red background picture in the folder; empty when it could not be written.
QString redPicture(const QTemporaryDir &dir)
{
    QImage red(64, 36, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    const QString path = dir.filePath(QStringLiteral("red.png"));
    return red.save(path) ? path : QString();
}

void settings(std::initializer_list<std::pair<const char *, QJsonValue>> values)
{
    // Touch-up and automatic low light are on out of the box; these tests switch them on alone.
    setVideoSettings({"video.macEffects", "bgMode", "bgImage", "video.touchUp", "video.touchUpLevel", "video.lowLight",
                      "video.lowLightMode", "video.lowLightLevel", "video.zoomFilter", "video.portraitLight",
                      "video.autoFraming", "video.rotation"},
                     values);
}

} // namespace

class TestVideoFx : public QObject
{
    Q_OBJECT

private slots:
    void passThrough_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("expected");
        QTest::newRow("all off") << 0 << true << 0 << 0;
        QTest::newRow("a turned camera keeps its rotation") << 0 << true << 180 << 180;
        QTest::newRow("effects off ignore the rotation") << 90 << false << 0 << 0;
    }

    // Nothing on: the frame's own pixels go out with the camera's own rotation.
    void passThrough()
    {
        QFETCH(int, rotation);
        QFETCH(bool, enabled);
        QFETCH(int, input);
        QFETCH(int, expected);
        settings({{"video.rotation", rotation}, {"video.macEffects", enabled}});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        const VideoFrame in = nv12Frame(64, 36, 0x336699, 777, VideoRotation(input));
        const auto out = fx.process(in);
        QVERIFY(out);
        QCOMPARE(out->buffer.get(), in.buffer.get());
        QCOMPARE(int(out->rotation), expected);
        QCOMPARE(out->timestampNs, int64_t(777));
        QCOMPARE(fx.turnedNow(), 0);
    }

    void userTurnGoesIntoThePixels_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<bool>("effect");
        QTest::addColumn<int>("camera");
        // Where the bright top-left corner of the camera's picture ends up: 0 top-left,
        // 1 top-right, 2 bottom-right, 3 bottom-left.
        QTest::addColumn<int>("corner");
        QTest::newRow("90, nothing else on") << 90 << false << 0 << 3;
        QTest::newRow("90 with a filter") << 90 << true << 0 << 3;
        QTest::newRow("180, nothing else on") << 180 << false << 0 << 2;
        QTest::newRow("270, nothing else on") << 270 << false << 0 << 1;
        QTest::newRow("270 with a filter") << 270 << true << 0 << 1;
        QTest::newRow("90 on a turned camera") << 90 << false << 180 << 3;
    }

    // The user's turn reaches every consumer only in the pixels (no encoder or view honours a
    // frame's rotation), whether or not an effect runs, and always a quarter counter-clockwise
    // per 90 degrees; the camera's own rotation is carried on.
    void userTurnGoesIntoThePixels()
    {
        QFETCH(int, rotation);
        QFETCH(bool, effect);
        QFETCH(int, camera);
        QFETCH(int, corner);
        if (effect)
            settings({{"video.rotation", rotation}, {"video.zoomFilter", QStringLiteral("color:1")}});
        else
            settings({{"video.rotation", rotation}});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        const VideoFrame in = markedFrame(VideoRotation(camera));
        const auto out = fx.process(in);
        QVERIFY(out);
        const bool swap = rotation != 180;
        QCOMPARE(out->width(), swap ? 36 : 64);
        QCOMPARE(out->height(), swap ? 64 : 36);
        QCOMPARE(int(out->rotation), camera);
        QCOMPARE(out->timestampNs, int64_t(42));
        QCOMPARE(fx.turnedNow(), rotation);
        const std::vector<uint8_t> pic = bgraOf(*out);
        const int w = out->width(), h = out->height();
        auto grey = [&](int x, int y) { return int(pic[(size_t(y) * size_t(w) + size_t(x)) * 4 + 1]); };
        const int xs[4] = {2, w - 3, w - 3, 2}, ys[4] = {2, 2, h - 3, h - 3};
        for (int c = 0; c < 4; ++c)
            QVERIFY2((grey(xs[c], ys[c]) > 128) == (c == corner),
                     qPrintable(QStringLiteral("corner %1 reads %2").arg(c).arg(grey(xs[c], ys[c]))));
    }

    void previewFrameWhileAMeetingFrameIsOut_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("NV12 camera") << int(PixelFormat::Nv12);
        QTest::newRow("BGRA camera") << int(PixelFormat::Bgra);
    }

    // The meeting's processor is inside a frame, its person mask still being made, when the page
    // turns the picture: the preview's own next frame shows the turn without waiting for the
    // meeting's frame, and the meeting's next frame shows it too.
    void previewFrameWhileAMeetingFrameIsOut()
    {
        QFETCH(int, format);
        settings({{"bgMode", 1}});
        TestMasks meetingMasks, previewMasks;
        meetingMasks.setOpen(false);
        MtVideoFx meeting(FxEngine::shared(), SettingsStore::shared()),
            preview(FxEngine::shared(), SettingsStore::shared());
        meeting.setMaskSource(&meetingMasks);
        preview.setMaskSource(&previewMasks);
        meeting.sync(true);
        preview.sync(true);
        const VideoFrame in = frameOf(skinPicture(64, 36, 1.0f), 64, 36, PixelFormat(format));
        std::optional<VideoFrame> meetingOut, previewOut;
        std::thread meetingFrame([&] { meetingOut = meeting.process(in); });
        const bool meetingInside = meetingMasks.waitRuns(1);
        // The page's change, synced into both processors as the page does.
        settings({{"bgMode", 1}, {"video.rotation", 90}});
        preview.sync(true);
        meeting.sync(true);
        std::atomic<bool> previewDone{false};
        std::thread previewFrame([&] {
            previewOut = preview.process(in);
            previewDone = true;
        });
        const bool shownFirst = TestEnv::waitFor([&] { return previewDone.load(); }, 10000);
        meetingMasks.setOpen(true);
        previewFrame.join();
        meetingFrame.join();
        QVERIFY(meetingInside);
        QVERIFY2(shownFirst, "the preview's frame waited for the meeting's");
        QVERIFY(previewOut && meetingOut);
        QCOMPARE(previewOut->width(), 36);
        QCOMPARE(preview.turnedNow(), 90);
        // The meeting's frame was begun before the change; its next one carries it.
        QCOMPARE(meetingOut->width(), 64);
        const auto next = meeting.process(in);
        QVERIFY(next);
        QCOMPARE(next->width(), 36);
        QCOMPARE(meeting.turnedNow(), 90);
        meeting.setMaskSource(nullptr);
        preview.setMaskSource(nullptr);
    }

    void smallFramesPassUnchanged_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("31x720") << 31 << 720;
        QTest::newRow("720x31") << 720 << 31;
        QTest::newRow("2x2") << 2 << 2;
    }

    void smallFramesPassUnchanged()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        settings({{"video.zoomFilter", QStringLiteral("color:6")}});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        const VideoFrame in = nv12Frame(w, h, 0x102030);
        QCOMPARE(fx.process(in)->buffer.get(), in.buffer.get());
    }

    // Black & white on a coloured picture: every pixel comes out grey, odd sizes included.
    void colourLookReachesThePixels_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("64x36") << 64 << 36;
        QTest::newRow("odd 33x35") << 33 << 35;
    }

    void colourLookReachesThePixels()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        settings({{"video.zoomFilter", QStringLiteral("color:1")}});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        const auto out = fx.process(nv12Frame(w, h, 0xD02020));
        QVERIFY(out && out->buffer->format() == PixelFormat::Bgra);
        for (const auto &[x, y] : {std::pair{0, 0}, {w - 1, h - 1}, {w / 2, h / 2}}) {
            const uint8_t *p = pixel(*out, x, y);
            QVERIFY2(std::abs(p[0] - p[2]) <= 2 && std::abs(p[1] - p[2]) <= 2,
                     qPrintable(QStringLiteral("%1 %2 %3").arg(p[0]).arg(p[1]).arg(p[2])));
        }
    }

    // A clock that jumps past the budget inside the frame: the frame is counted late and still
    // goes out processed, never as the camera gave it.
    void lateFrameStillGoesOutProcessed_data()
    {
        QTest::addColumn<double>("stepMs");
        QTest::addColumn<int>("late");
        QTest::newRow("in time") << 1.0 << 0;
        QTest::newRow("late") << 40.0 << 1;
    }

    void lateFrameStillGoesOutProcessed()
    {
        QFETCH(double, stepMs);
        QFETCH(int, late);
        settings({{"video.zoomFilter", QStringLiteral("color:1")}});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        auto now = std::make_shared<double>(0);
        fx.setClock([now, stepMs] { return *now += stepMs; });
        const VideoFrame in = nv12Frame(64, 36, 0xD02020, 555);
        const auto out = fx.process(in);
        QVERIFY(out);
        QVERIFY(out->buffer.get() != in.buffer.get());
        // The grey filter's picture, not the red camera's.
        const uint8_t *p = pixel(*out, 32, 18);
        QVERIFY2(std::abs(p[0] - p[2]) <= 2 && std::abs(p[1] - p[2]) <= 2,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(p[0]).arg(p[1]).arg(p[2])));
        QCOMPARE(out->timestampNs, int64_t(555));
        QCOMPARE(fx.lateFrames(), late);
    }

    // Blur before any mask covers the whole picture; with a mask the person stays sharp.
    void blurBehindThePerson()
    {
        settings({{"bgMode", 1}});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        const VideoFrame in = checkerFrame(128, 72);
        const auto before = fx.process(in);
        QVERIFY(before);
        const auto spread = [](const VideoFrame &f, int x0, int y0) {
            int lo = 255, hi = 0;
            for (int y = y0; y < y0 + 8; ++y)
                for (int x = x0; x < x0 + 8; ++x) {
                    lo = std::min<int>(lo, pixel(f, x, y)[1]);
                    hi = std::max<int>(hi, pixel(f, x, y)[1]);
                }
            return hi - lo;
        };
        QVERIFY(spread(*before, 60, 36) < 60);
        QVERIFY(spread(*before, 4, 4) < 60);

        TestMasks masks;
        masks.middleHalf();
        fx.setMaskSource(&masks);
        const auto after = fx.process(in);
        QVERIFY(after);
        QCOMPARE(spread(*after, 60, 36), 255);
        QVERIFY(spread(*after, 4, 4) < 60);
        fx.setMaskSource(nullptr);
    }

    // While no mask can be made, choosing a background or the portrait light asks the source again;
    // frames and other changes do not.
    void noMaskAskedAgainWhenChosen()
    {
        settings({});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        TestMasks masks;
        masks.why = "too slow on this computer";
        fx.setMaskSource(&masks);
        const VideoFrame in = checkerFrame(128, 72);
        settings({{"bgMode", 1}});
        fx.sync(true);
        fx.process(in);
        fx.process(in);
        fx.sync(true);
        QCOMPARE(masks.asked.load(), 1);
        settings({{"bgMode", 1}, {"video.touchUp", true}});
        fx.sync(true);
        QCOMPARE(masks.asked.load(), 1);
        settings({{"bgMode", 1}, {"video.portraitLight", true}});
        fx.sync(true);
        QCOMPARE(masks.asked.load(), 2);
        settings({});
        fx.sync(true);
        masks.why.clear();
        settings({{"bgMode", 1}});
        fx.sync(true);
        QCOMPARE(masks.asked.load(), 2);
        fx.setMaskSource(nullptr);
    }

    // A chosen picture that cannot be read turns the background off, so the settings never name a
    // picture the camera does not show.
    void anUnreadablePictureTurnsTheBackgroundOff()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        settings({{"bgMode", 2}, {"bgImage", path}});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        QVERIFY(TestEnv::waitFor([] { return SettingsStore::shared().intValue(QStringLiteral("bgMode"), 2) == 0; }));
    }

    // A chosen picture replaces the outside of the person, the blur shows until a mask is there.
    void pictureOutsideThePerson()
    {
        QTemporaryDir dir;
        const QString path = redPicture(dir);
        QVERIFY(!path.isEmpty());
        settings({{"bgMode", 2}, {"bgImage", path}});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        // The picture is prepared off this thread; frames show the blur until it is ready.
        QVERIFY(TestEnv::waitFor([&] { return FxEngine::shared().pictureKey() == path; }));
        const VideoFrame in = checkerFrame(128, 72);
        const auto unmasked = fx.process(in);
        QVERIFY(unmasked);
        // No mask yet: the blur, not the picture, so nothing of the room shows and the person is not hidden.
        QVERIFY(std::abs(int(pixel(*unmasked, 4, 4)[2]) - int(pixel(*unmasked, 4, 4)[1])) < 40);

        TestMasks masks;
        masks.middleHalf();
        fx.setMaskSource(&masks);
        const auto after = fx.process(in);
        QVERIFY(after);
        const uint8_t *outside = pixel(*after, 4, 4);
        QVERIFY2(outside[2] > 240 && outside[1] < 16 && outside[0] < 16,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(outside[2]).arg(outside[1]).arg(outside[0])));
        // The person keeps the camera's own picture.
        int lo = 255, hi = 0;
        for (int x = 60; x < 68; ++x) {
            lo = std::min<int>(lo, pixel(*after, x, 36)[1]);
            hi = std::max<int>(hi, pixel(*after, x, 36)[1]);
        }
        QCOMPARE(hi - lo, 255);
        fx.setMaskSource(nullptr);
        settings({});
        fx.sync(true);
    }

    // The steps after the picture's blend reach the outgoing frame: a colour filter greys the
    // picture, a frame overlay is drawn over it; frames still held downstream keep their pixels.
    void laterStepsOverThePicture_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("grey"); // else red, with the overlay at the edge
        QTest::newRow("colour filter") << QStringLiteral("color:1") << true;
        QTest::newRow("frame overlay") << QStringLiteral("frame:neon") << false;
    }
    void laterStepsOverThePicture()
    {
        QFETCH(QString, look);
        QFETCH(bool, grey);
        QTemporaryDir dir;
        const QString path = redPicture(dir);
        QVERIFY(!path.isEmpty());
        settings({{"bgMode", 2}, {"bgImage", path}, {"video.zoomFilter", look}});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        QVERIFY(TestEnv::waitFor([&] { return FxEngine::shared().pictureKey() == path; }));
        TestMasks masks;
        masks.middleHalf();
        fx.setMaskSource(&masks);
        const VideoFrame in = checkerFrame(128, 72);
        std::vector<VideoFrame> held;
        for (int i = 0; i < 3; ++i) {
            const auto out = fx.process(in);
            QVERIFY(out);
            held.push_back(*out);
        }
        QVERIFY(held[0].buffer != held[1].buffer && held[1].buffer != held[2].buffer);
        for (const VideoFrame &f : held) {
            const uint8_t *outside = pixel(f, 20, 36), *edge = pixel(f, 1, 1);
            const QString seen = QStringLiteral("%1 %2 %3").arg(outside[2]).arg(outside[1]).arg(outside[0]);
            if (grey) {
                // Red greyed: neither the camera's black nor its white.
                QVERIFY2(std::abs(outside[0] - outside[2]) <= 2 && std::abs(outside[1] - outside[2]) <= 2 &&
                             outside[2] > 40 && outside[2] < 200,
                         qPrintable(seen));
            } else {
                QVERIFY2(outside[2] > 240 && outside[1] < 16 && outside[0] < 16, qPrintable(seen));
                QVERIFY(std::abs(edge[2] - 255) > 20 || edge[1] > 20 || edge[0] > 20);
            }
            int lo = 255, hi = 0;
            for (int x = 60; x < 68; ++x) {
                lo = std::min<int>(lo, pixel(f, x, 36)[1]);
                hi = std::max<int>(hi, pixel(f, x, 36)[1]);
            }
            QVERIFY(hi - lo > 200); // the person keeps the camera's checkerboard
        }
        fx.setMaskSource(nullptr);
        settings({});
        fx.sync(true);
    }

    // A frame overlay alone is drawn into every frame, with nothing else switched on.
    void frameOverlayAlone()
    {
        settings({{"video.zoomFilter", "frame:neon"}});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        const VideoFrame in = nv12Frame(128, 72, 0x808080);
        const auto out = fx.process(in);
        QVERIFY(out);
        QCOMPARE(out->buffer->format(), PixelFormat::Bgra);
        const uint8_t *edge = pixel(*out, 1, 1), *middle = pixel(*out, 64, 36);
        QVERIFY(std::abs(int(middle[1]) - 128) < 4);
        QVERIFY(std::abs(int(edge[1]) - int(middle[1])) > 20 || std::abs(int(edge[2]) - int(middle[2])) > 20);
        settings({});
        fx.sync(true);
        QCOMPARE(fx.process(in)->buffer, in.buffer);
    }

    // Auto-framing alone asks beside the camera on every third frame, one request at a time.
    void maskRequestsEveryThirdFrame()
    {
        settings({{"video.autoFraming", true}});
        TestMasks masks;
        masks.same = false;
        masks.setOpen(false);
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        fx.setMaskSource(&masks);
        const VideoFrame in = nv12Frame(64, 36, 0x808080);
        fx.process(in);
        fx.process(in);
        QCOMPARE(masks.runs(), 0);
        fx.process(in); // frame 3 asks
        QVERIFY(masks.waitRuns(1));
        for (int i = 4; i <= 8; ++i)
            fx.process(in); // frame 6 finds the request still out
        QCOMPARE(masks.runs(), 1);
        masks.setOpen(true);
        fx.waitForMaskIdle();
        fx.process(in); // frame 9 asks again
        QVERIFY(masks.waitRuns(2));
        fx.waitForMaskIdle();
        QCOMPARE(masks.runs(), 2);
        fx.setMaskSource(nullptr);
    }

    // Blur on the Low tier asks for a mask every second frame and keeps the last one between,
    // unless the source keeps that cadence itself.
    void lowTierMaskCadence_data()
    {
        QTest::addColumn<int>("tier");
        QTest::addColumn<bool>("paces");
        QTest::addColumn<int>("runs");
        QTest::newRow("mid tier") << 1 << false << 12;
        QTest::newRow("low tier") << 0 << false << 6;
        QTest::newRow("low tier, source paces itself") << 0 << true << 12;
    }
    void lowTierMaskCadence()
    {
        QFETCH(int, tier);
        QFETCH(bool, paces);
        QFETCH(int, runs);
        settings({{"bgMode", 1}});
        TestMasks masks;
        masks.same = false;
        masks.paces = paces;
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.setTier(tier);
        fx.setBudgetMs(1e9);
        fx.sync(true);
        fx.setMaskSource(&masks);
        const VideoFrame in = nv12Frame(64, 36, 0x808080);
        for (int i = 0; i < 12; ++i) {
            QVERIFY(fx.process(in));
            fx.waitForMaskIdle();
        }
        QCOMPARE(masks.runs(), runs);
        fx.setMaskSource(nullptr);
        settings({{"bgMode", 0}});
    }

    void measureMask_data()
    {
        QTest::addColumn<int>("mw");
        QTest::addColumn<int>("mh");
        QTest::addColumn<QRect>("person"); // in mask pixels; empty for none
        QTest::addColumn<double>("l");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("w");
        QTest::newRow("too narrow a mask") << 15 << 100 << QRect(0, 0, 15, 100) << 0.0 << 0.0 << 1.0;
        QTest::newRow("empty") << 100 << 100 << QRect() << 0.0 << 0.0 << 1.0;
        QTest::newRow("too little person") << 100 << 100 << QRect(50, 50, 2, 2) << 0.0 << 0.0 << 1.0;
        QTest::newRow("whole width") << 100 << 100 << QRect(0, 30, 100, 70) << 0.0 << 0.0 << 1.0;
        QTest::newRow("narrow in the middle") << 100 << 100 << QRect(44, 2, 12, 98) << 0.1875 << 0.0 << 0.625;
    }

    void measureMask()
    {
        QFETCH(int, mw);
        QFETCH(int, mh);
        QFETCH(QRect, person);
        QFETCH(double, l);
        QFETCH(double, t);
        QFETCH(double, w);
        settings({{"video.autoFraming", true}});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        std::vector<uint8_t> mask(size_t(mw) * size_t(mh), 0);
        for (int y = person.top(); person.isValid() && y <= person.bottom(); ++y)
            for (int x = person.left(); x <= person.right(); ++x)
                mask[size_t(y) * size_t(mw) + size_t(x)] = 255;
        fx.measureMask(mask.data(), mw, mh, mw);
        const MtVideoFx::Window g = fx.framingGoal();
        QVERIFY2(std::fabs(g.l - l) < 0.011 && std::fabs(g.t - t) < 0.011 && std::fabs(g.w - w) < 0.011,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(g.l).arg(g.t).arg(g.w)));
    }

    // A source with a mask grid of its own: framing measures that grid when a result says it is
    // new, on the camera's frame and beside it; a result without a matte leaves no mask behind.
    void framingMeasuresTheSourcesGrid_data()
    {
        QTest::addColumn<bool>("same");
        QTest::addColumn<bool>("gridNew");
        QTest::newRow("same frame, new grid") << true << true;
        QTest::newRow("same frame, old grid") << true << false;
        QTest::newRow("beside the camera, new grid") << false << true;
        QTest::newRow("beside the camera, old grid") << false << false;
    }

    void framingMeasuresTheSourcesGrid()
    {
        QFETCH(bool, same);
        QFETCH(bool, gridNew);
        // A narrow person in the middle of a 100 x 100 grid; the results carry no matte.
        class GridSource final : public MtMaskSource
        {
        public:
            bool same = true, gridNew = true;
            mutable std::atomic<int> grids{0};
            bool sameFrame() const override { return same; }
            std::optional<MtPersonMask> run(const uint8_t *, int, int, int) override
            {
                MtPersonMask m;
                m.gridNew = gridNew;
                return m;
            }
            std::optional<MtPersonMask> maskGrid() const override
            {
                ++grids;
                MtPersonMask g;
                g.width = g.height = 100;
                g.bytes.assign(100 * 100, 0);
                for (int y = 2; y < 100; ++y)
                    std::fill_n(g.bytes.begin() + y * 100 + 44, 12, uint8_t(255));
                return g;
            }
        } source;
        source.same = same;
        source.gridNew = gridNew;
        settings({{"video.autoFraming", true}});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        fx.setMaskSource(&source);
        const VideoFrame in = nv12Frame(64, 36, 0x808080);
        for (int i = 0; i < 3; ++i)
            QVERIFY(fx.process(in));
        fx.waitForMaskIdle();
        fx.setMaskSource(nullptr);
        const MtVideoFx::Window g = fx.framingGoal();
        QCOMPARE(source.grids.load() > 0, gridNew);
        if (gridNew)
            QVERIFY2(std::fabs(g.l - 0.1875) < 0.011 && std::fabs(g.w - 0.625) < 0.011,
                     qPrintable(QStringLiteral("%1 %2").arg(g.l).arg(g.w)));
        else
            QCOMPARE(g.w, 1.0);
    }

    // A person walking slowly across and stopping: the zoom follows, settles on the person
    // and never swings back once it has passed.
    void autoFramingFollowsWithoutSwinging()
    {
        settings({{"video.autoFraming", true}});
        TestMasks masks;
        masks.width = 0.12;
        masks.left = 0.2;
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        fx.setMaskSource(&masks);
        const VideoFrame in = nv12Frame(160, 90, 0x808080);
        std::vector<double> lefts;
        for (int i = 0; i < 400; ++i) {
            if (i < 150)
                masks.left = 0.2 + 0.002 * i;
            QVERIFY(fx.process(in));
            lefts.push_back(fx.framingApplied().l);
        }
        const MtVideoFx::Window goal = fx.framingGoal();
        const MtVideoFx::Window applied = fx.framingApplied();
        QVERIFY2(std::fabs(applied.l - goal.l) < 1e-3 && std::fabs(applied.w - goal.w) < 1e-3,
                 qPrintable(QStringLiteral("%1/%2 %3/%4").arg(applied.l).arg(goal.l).arg(applied.w).arg(goal.w)));
        QVERIFY(applied.w < 0.7);
        const double centre = applied.l + applied.w / 2;
        QVERIFY2(std::fabs(centre - (0.5 + 0.06)) < 0.05, qPrintable(QString::number(centre)));
        // The person only moves right, so the window never moves left.
        for (size_t i = 1; i < lefts.size(); ++i)
            QVERIFY2(lefts[i] >= lefts[i - 1] - 1e-9, qPrintable(QString::number(i)));
        fx.setMaskSource(nullptr);
    }

    void prefsFromSettings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("allowBackground");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("expected");
        QTest::newRow("picture without a key") << "bgMode" << QJsonValue(2) << true << "bgMode" << 0;
        QTest::newRow("blur not allowed") << "bgMode" << QJsonValue(1) << false << "bgMode" << 0;
        QTest::newRow("blur") << "bgMode" << QJsonValue(1) << true << "bgMode" << 1;
        QTest::newRow("touch-up 0") << "video.touchUpLevel" << QJsonValue(0) << true << "touchUp" << 1;
        QTest::newRow("touch-up 250") << "video.touchUpLevel" << QJsonValue(250) << true << "touchUp" << 100;
        QTest::newRow("colour 7") << "video.zoomFilter" << QJsonValue("color:7") << true << "filter" << 7;
        QTest::newRow("colour 8") << "video.zoomFilter" << QJsonValue("color:8") << true << "filter" << 0;
        QTest::newRow("colour 0") << "video.zoomFilter" << QJsonValue("color:0") << true << "filter" << 0;
        QTest::newRow("colour letter") << "video.zoomFilter" << QJsonValue("color:x") << true << "filter" << 0;
        QTest::newRow("colour sign") << "video.zoomFilter" << QJsonValue("color:+3") << true << "filter" << 0;
        QTest::newRow("a frame") << "video.zoomFilter" << QJsonValue("frame:gold") << true << "filter" << 0;
        QTest::newRow("rotation 45") << "video.rotation" << QJsonValue(45) << true << "rotation" << 0;
        QTest::newRow("rotation 270") << "video.rotation" << QJsonValue(270) << true << "rotation" << 270;
        QTest::newRow("wrong type") << "video.rotation" << QJsonValue("90") << true << "rotation" << 0;
    }

    void prefsFromSettings()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, allowBackground);
        QFETCH(QString, field);
        QFETCH(int, expected);
        settings({{"video.touchUp", true}});
        SettingsStore::shared().set(key, value);
        const MtFxPrefs p = MtFxPrefs::load(SettingsStore::shared(), allowBackground);
        const int got = field == QLatin1String("bgMode")    ? p.bgMode
                        : field == QLatin1String("touchUp") ? p.touchUp
                        : field == QLatin1String("filter")  ? p.filter
                                                            : p.rotation;
        QCOMPARE(got, expected);
    }

    // Manual low light: level 0 leaves the picture, level 100 brightens a dark one.
    void manualLowLight()
    {
        settings({{"video.lowLight", true}, {"video.lowLightMode", 1}, {"video.lowLightLevel", 0}});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        const VideoFrame in = nv12Frame(64, 36, 0x303030);
        const int plain = bgraOf(*fx.process(in))[(10 * 64 + 10) * 4 + 1];
        SettingsStore::shared().set(QStringLiteral("video.lowLightLevel"), 100);
        fx.sync(true);
        const int lifted = bgraOf(*fx.process(in))[(10 * 64 + 10) * 4 + 1];
        QVERIFY2(lifted > plain + 20, qPrintable(QStringLiteral("%1 %2").arg(plain).arg(lifted)));
    }

    void defaultLookOnTheCameraPlanes_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<float>("shade");
        QTest::newRow("touch-up as it comes") << QVariantMap{{"video.touchUp", true}} << 1.0f;
        QTest::newRow("touch-up strongest")
            << QVariantMap{{"video.touchUp", true}, {"video.touchUpLevel", 100}} << 1.0f;
        QTest::newRow("manual low light")
            << QVariantMap{{"video.lowLight", true}, {"video.lowLightMode", 1}, {"video.lowLightLevel", 80}} << 0.5f;
        QTest::newRow("automatic low light in a dim room") << QVariantMap{{"video.lowLight", true}} << 0.3f;
        QTest::newRow("both, as out of the box")
            << QVariantMap{{"video.touchUp", true}, {"video.lowLight", true}} << 0.3f;
    }

    // Touch-up and low light alone keep an NV12 camera frame NV12, and give it the look a BGRA
    // frame of the same picture gets: the look changes the picture, the two agree, and the
    // grey part is left out of the touch-up.
    void defaultLookOnTheCameraPlanes()
    {
        QFETCH(QVariantMap, values);
        QFETCH(float, shade);
        settings({});
        for (auto it = values.begin(); it != values.end(); ++it)
            SettingsStore::shared().set(it.key(), QJsonValue::fromVariant(it.value()));
        const int w = 96, h = 64;
        const std::vector<uint8_t> picture = skinPicture(w, h, shade);
        const VideoFrame nv12In = frameOf(picture, w, h, PixelFormat::Nv12);
        const VideoFrame bgraIn = frameOf(picture, w, h, PixelFormat::Bgra);
        MtVideoFx onPlanes(FxEngine::shared(), SettingsStore::shared()),
            onBgra(FxEngine::shared(), SettingsStore::shared());
        onPlanes.sync(true);
        onBgra.sync(true);
        const auto a = onPlanes.process(nv12In);
        const auto b = onBgra.process(bgraIn);
        QVERIFY(a && b);
        QCOMPARE(a->buffer->format(), PixelFormat::Nv12);
        QCOMPARE(a->width(), w);
        QCOMPARE(a->timestampNs, int64_t(5));
        const std::vector<uint8_t> got = bgraOf(*a), want = bgraOf(*b), before = bgraOf(bgraIn);
        double apart = 0, changed = 0;
        int worst = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            if (i % 4 == 3)
                continue;
            const int d = std::abs(int(got[i]) - int(want[i]));
            apart += d;
            worst = std::max(worst, d);
            changed += std::abs(int(want[i]) - int(before[i]));
        }
        const double n = double(w) * h * 3;
        QVERIFY2(changed / n > 2, qPrintable(QStringLiteral("the look moved %1 on average").arg(changed / n)));
        QVERIFY2(apart / n < 2 && worst <= 16,
                 qPrintable(QStringLiteral("%1 apart on average, %2 at most").arg(apart / n).arg(worst)));
        // Touch-up alone: the grey third is not skin, so it stays exactly as it was.
        if (!values.contains(QStringLiteral("video.lowLight"))) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w / 3 - 4; ++x)
                    for (int k = 0; k < 3; ++k) {
                        const size_t at = (size_t(y) * w + size_t(x)) * 4 + size_t(k);
                        QCOMPARE(int(got[at]), int(before[at]));
                    }
        }
    }

    // Last, as it switches the shared engine's background denoiser off for the process: frames
    // that stay slow by the processor's clock reach the engine's governor.
    void slowFramesReachTheGovernor()
    {
        settings({{"video.zoomFilter", QStringLiteral("color:3")}});
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        fx.setBudgetMs(1e9);
        auto now = std::make_shared<double>(0);
        // Every reading is two seconds later: each frame is slow from the first one on.
        fx.setClock([now] { return *now += 2000; });
        const VideoFrame in = nv12Frame(64, 36, 0x406080);
        for (int i = 0; i < 119; ++i)
            QVERIFY(fx.process(in));
        QCOMPARE(FxEngine::shared().floorLevel(), 0);
        QVERIFY(fx.process(in));
        QCOMPARE(FxEngine::shared().floorLevel(), 2);
        QVERIFY(!FxEngine::shared().choice().bgDenoise);
    }
};

TANDRO_TEST_MAIN_CORE(TestVideoFx)
#include "tst_video_fx.moc"
