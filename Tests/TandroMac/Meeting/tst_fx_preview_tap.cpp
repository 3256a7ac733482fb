/*
 * Pushes small grey frames into a buffer track and checks what an FxPreviewTap hands to its sink.
 * The tests that run frames write the shared SettingsStore first, then build an MtVideoFx on it
 * and attach the tap to the track. capture() is followed at once by the checks, so the sink has to
 * be called before it returns. Whether a frame was processed is read from its buffer pointer: the
 * camera's own buffer means it passed through untouched. The placement table needs no track and
 * calls a static function.
 */
#include "FxEngine.h"
#include "FxPreviewTap.h"
#include "MtVideoFx.h"

#include "LocalVideoTrack.h"
#include "PictureConvert.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QTest>

// The settings page's preview tap on a buffer-fed track: nothing runs without a view, frames
// go through the processor with its rotation baked in, settings are re-read at most every
// 300 ms, and the picture is placed back into the camera's orientation.

using namespace tandro::room;

// Lets a Placement be the "expected" column of placement_data(), since QTest stores and fetches
// table values by their meta type.
Q_DECLARE_METATYPE(FxPreviewTap::Placement)

namespace {

// Makes a new buffer on each call, so two frames never share a pointer unless one was passed
// through.
VideoFrame frame(int w, int h)
{
    auto buffer = std::make_shared<MemoryVideoBuffer>(PixelFormat::Bgra, w, h);
    // Fills w * h * 4 bytes, which takes the rows as packed without padding: 64 x 36 gives 9216
    // bytes. The alpha byte is 90 as well.
    std::fill(buffer->mutablePlane(0), buffer->mutablePlane(0) + size_t(w) * size_t(h) * 4, uint8_t(90));
    VideoFrame f;
    f.buffer = buffer;
    f.timestampNs = 5;
    return f;
}

// Touch-up and low light are switched off so that the filter and the rotation are what changes a
// frame. The store is shared by the tests, so each one has to set the values it depends on.
void effects(const QString &filter, int rotation)
{
    SettingsStore &s = SettingsStore::shared();
    s.set(QStringLiteral("video.touchUp"), false);
    s.set(QStringLiteral("video.lowLight"), false);
    s.set(QStringLiteral("video.zoomFilter"), filter);
    s.set(QStringLiteral("video.rotation"), rotation);
}

struct Shown
{
    int frames = 0;
    // -1 tells "the sink was never called" from a baked rotation of 0.
    int baked = -1;
    VideoFrame last;
};

} // namespace

class TestFxPreviewTap : public QObject
{
    Q_OBJECT

private slots:
    void nothingRunsWithoutAView()
    {
        effects(QStringLiteral("color:1"), 90);
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        fx.sync(true);
        // The track outlives the tap that draws from it, as the preview's owner keeps them.
        auto track = LocalVideoTrack::createBufferTrack(QStringLiteral("preview"), TrackSource::Camera, {64, 36}, 30);
        FxPreviewTap tap(fx);
        tap.attach(*track);
        track->bufferCapturer()->capture(frame(64, 36));
        // The frame above came with no sink set, so it must not have reached the processor
        // although a filter and a rotation are on.
        QCOMPARE(fx.turnedNow(), 0);
        Shown shown;
        tap.setSink([&](const VideoFrame &f, int baked) {
            ++shown.frames;
            shown.baked = baked;
            shown.last = f;
        });
        tap.attach(*track); // the same track again: still one tap
        track->bufferCapturer()->capture(frame(64, 36));
        // One capture gives one call; a second registration by the repeated attach() would make
        // this 2.
        QCOMPARE(shown.frames, 1);
        QCOMPARE(shown.baked, 90);
        // The quarter turn is in the pixels: the 64 x 36 frame arrives 36 wide.
        QCOMPARE(shown.last.width(), 36);
        // The turned picture gets a box with the host's sides swapped, 180 x 320, centred at (160,
        // 90) and turned back by -90.
        QCOMPARE(tap.place(QRectF(0, 0, 320, 180)),
                 (FxPreviewTap::Placement{QSizeF(180, 320), QPointF(160, 90), -90.0, false}));
        // An empty function takes the sink away, so the next capture leaves the count at 1.
        tap.setSink({});
        track->bufferCapturer()->capture(frame(64, 36));
        QCOMPARE(shown.frames, 1);
    }

    void settingsReReadEvery300ms()
    {
        effects(QStringLiteral("color:1"), 0);
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        double now = 1000;
        auto track = LocalVideoTrack::createBufferTrack(QStringLiteral("preview"), TrackSource::Camera, {64, 36}, 30);
        // The tap reads its time from this variable, so the test decides when 300 ms have passed.
        FxPreviewTap tap(fx, [&] { return now; });
        tap.attach(*track);
        Shown shown;
        tap.setSink([&](const VideoFrame &f, int) { shown.last = f; });
        const VideoFrame in = frame(64, 36);
        track->bufferCapturer()->capture(in);
        QVERIFY(shown.last.buffer != in.buffer); // the filter was read on the first frame
        SettingsStore::shared().set(QStringLiteral("video.zoomFilter"), QStringLiteral("none"));
        // 250 ms after the first read the old filter still applies, though the store already says
        // "none".
        now = 1250;
        track->bufferCapturer()->capture(in);
        QVERIFY(shown.last.buffer != in.buffer);
        // At 301 ms the store is read again; with no effect left the camera's buffer itself comes
        // through.
        now = 1301;
        track->bufferCapturer()->capture(in);
        QCOMPARE(shown.last.buffer, in.buffer);
    }

    // The re-read settings keep a running meeting's rule on backgrounds, and the diagnostic's
    // watch sees the camera frame beside the picture shown.
    void backgroundFollowsTheRuleGiven_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::newRow("allowed") << true;
        QTest::newRow("not in this meeting") << false;
    }

    void backgroundFollowsTheRuleGiven()
    {
        QFETCH(bool, allowed);
        effects(QStringLiteral("none"), 0);
        SettingsStore::shared().set(QStringLiteral("bgMode"), 1);
        MtVideoFx fx(FxEngine::shared(), SettingsStore::shared());
        auto track = LocalVideoTrack::createBufferTrack(QStringLiteral("preview"), TrackSource::Camera, {64, 36}, 30);
        FxPreviewTap tap(fx);
        tap.setBackgroundAllowed([allowed] { return allowed; });
        tap.attach(*track);
        Shown shown;
        tap.setSink([&](const VideoFrame &f, int) { shown.last = f; });
        VideoFrame watchedCamera, watchedShown;
        tap.setWatch([&](const VideoFrame &camera, const VideoFrame &picture) {
            watchedCamera = camera;
            watchedShown = picture;
        });
        const VideoFrame in = frame(64, 36);
        track->bufferCapturer()->capture(in);
        // Put back before the checks, since a failing QCOMPARE leaves the function and the store
        // would keep the 1. The prefs checked next were read during the capture and do not follow
        // this.
        SettingsStore::shared().set(QStringLiteral("bgMode"), 0);
        QCOMPARE(fx.prefs().bgMode, allowed ? 1 : 0);
        QCOMPARE(shown.last.buffer != in.buffer, allowed);
        QCOMPARE(watchedCamera.buffer, in.buffer);
        QCOMPARE(watchedShown.buffer, shown.last.buffer);
    }

    void placement_data()
    {
        QTest::addColumn<int>("baked");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<FxPreviewTap::Placement>("expected");
        // The same rectangle is written out in placement(). Its centre, (10 + 400 / 2, 20 + 200 /
        // 2) = (210, 120), is the position in each row; quarter turns swap the sides to 200 x 400.
        const QRectF host(10, 20, 400, 200);
        QTest::newRow("nothing baked") << 0 << false << FxPreviewTap::Placement{{400, 200}, {210, 120}, 0, false};
        QTest::newRow("mirrored only") << 0 << true << FxPreviewTap::Placement{{400, 200}, {210, 120}, 0, true};
        QTest::newRow("90") << 90 << false << FxPreviewTap::Placement{{200, 400}, {210, 120}, -90, false};
        QTest::newRow("180") << 180 << false << FxPreviewTap::Placement{{400, 200}, {210, 120}, -180, false};
        QTest::newRow("270 mirrored") << 270 << true << FxPreviewTap::Placement{{200, 400}, {210, 120}, -270, true};
    }

    void placement()
    {
        QFETCH(int, baked);
        QFETCH(bool, mirrored);
        QFETCH(FxPreviewTap::Placement, expected);
        QCOMPARE(FxPreviewTap::placement(baked, mirrored, QRectF(10, 20, 400, 200)), expected);
    }
};

TANDRO_TEST_MAIN_CORE(TestFxPreviewTap)
#include "tst_fx_preview_tap.moc"
