/*
 * Drives the meeting stage's QML views and the C++ models behind them, and checks pixels,
 * geometry, signals, key answers and QML warnings. Tests of video put a single MtVideoView in a
 * bare window with showVideo, tests of whole views load a QML file with show, and a few use
 * MtStageModel with no window. Both helpers keep the window in m_view, which cleanup destroys
 * while warnings are still collected. Input comes from generated cameras, fixture tiles and a
 * hand-run host, so sizes, colours and times are known in advance. Most waits poll, because
 * drawing and deferred layout finish after the call that caused them.
 */
#include "LocalVideoTrack.h"
#include "MtStageModel.h"
#include "MtTileLayers.h"
#include "MtTileList.h"
#include "MtVideoView.h"
#include "VideoFrame.h"
#include "NotifySpies.h"
#include "QmlWarnings.h"
#include "QmlWindow.h"
#include "QuickFind.h"
#include "RemoteTrackPublication.h"
#include "RemoteVideoTrack.h"
#include "SettingsStore.h"
#include "MtFloatReaction.h"
#include "ShRowModel.h"
#include "ShThemeState.h"
#include "StageFixture.h"
#include "TestEnv.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QSGRendererInterface>
#include <cstring>
#include <QStringListModel>
#include <QTest>

#include <QQmlEngineExtensionPlugin>
// A statically linked QML module is registered only if something refers to its plugin class. These
// lines make that reference, so the engine can find the modules' types and the qrc files loaded
// through kBase.
Q_IMPORT_QML_PLUGIN(Tandro_CorePlugin)
Q_IMPORT_QML_PLUGIN(Tandro_ShellKitPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_MeetingStagePlugin)

using namespace tandro::room;

namespace {

// A reference to the collector's own list, so a test reads the warnings as they stand at that
// moment.
QStringList &g_warnings = QmlWarnings::collected();
// Joined to a bare file name in show, so the closing slash has to stay.
const QString kBase = QStringLiteral("qrc:/qt/qml/Tandro/MeetingStage/qml/");

// A remote camera that records what the layer requests ask of it.
class RecordingPublication : public RemoteTrackPublication
{
public:
    // The list is kept by reference and has to outlive the publication. Several cameras write to
    // the same list, which keeps the order of requests between them.
    RecordingPublication(const QString &identity, QStringList &calls)
        : RemoteTrackPublication("TR_" + identity, QStringLiteral("camera"), TrackKind::Video, TrackSource::Camera)
        , m_identity(identity)
        , m_calls(calls)
    {
        // The full track size from which the expected requests follow: 640x360 is half of it and
        // 320x180 a quarter.
        setDimensions({1280, 720});
        setTrack(std::make_shared<RemoteVideoTrack>(QStringLiteral("camera"), TrackSource::Camera));
    }
    // A QCoro task starts running as soon as it is called, so the entry is in the list before the
    // caller gets the task back, whether or not it is awaited.
    QCoro::Task<RoomResult<void>> setVideoEnabled(bool enabled) override
    {
        m_calls << m_identity + (enabled ? " enable" : " disable");
        // This override doesn't call the base method, so the flag has to be set here.
        m_enabled = enabled;
        co_return RoomResult<void>{};
    }
    QCoro::Task<RoomResult<void>> setPreferredDimensions(VideoDimensions d) override
    {
        // Tests compare these strings whole, for example "bob dims 640x360", so their wording and
        // spacing are part of what is checked.
        m_calls << QStringLiteral("%1 dims %2x%3").arg(m_identity).arg(d.width).arg(d.height);
        co_return RoomResult<void>{};
    }
    QCoro::Task<RoomResult<void>> setPreferredFrameRate(int fps) override
    {
        // No expected list holds an "fps" entry, so a frame rate request while the calls are being
        // compared would fail the test.
        m_calls << QStringLiteral("%1 fps %2").arg(m_identity).arg(fps);
        co_return RoomResult<void>{};
    }

private:
    QString m_identity;
    QStringList &m_calls;
};

// The meeting as the layer requests see it, with its clock and timers run by hand.
class LayersHost : public MtTileLayersHost
{
public:
    // The test fills cams and tiles itself. Their ids have to match those of the tiles laid out by
    // the stage, or a reported box finds no camera here.
    std::vector<CameraPublication> cams;
    std::vector<MtStageTile> tiles;
    // Milliseconds. It moves only when a test adds to it, so waits of 0.2 s or 1.2 s pass without
    // real time going by.
    qint64 now = 10'000;
    int scheduledPasses = 0;
    std::vector<std::function<void()>> due;

    // The answers from here to perfTier are fixed: connected, window in view, scale 1.0, high
    // tier. With these held still, a change in the requests comes from tile sizes and the clock.
    bool inRoom() const override { return true; }
    bool roomConnected() const override { return true; }
    std::vector<CameraPublication> cameraPublications() const override { return cams; }
    std::vector<MtStageTile> stageTiles() const override { return tiles; }
    bool windowAway() const override { return false; }
    double backingScale() const override { return 1.0; }
    MtPerfTierKind perfTier() const override { return MtPerfTierKind::High; }
    qint64 nowMs() const override { return now; }
    // The delay is dropped and the work is only stored. Nothing runs until the test calls run, and
    // scheduledPasses tells how often work was asked for.
    void after(double, std::function<void()> work) override
    {
        ++scheduledPasses;
        due.push_back(std::move(work));
    }
    // Runs what is due now. Work that schedules more work through after adds it to the emptied
    // list, where it waits for the next run.
    void run()
    {
        // Taken out before the loop, because a push_back into the list being walked could
        // invalidate its iterators. The clear gives the moved-from vector a definite empty state.
        auto work = std::move(due);
        due.clear();
        for (auto &w : work)
            w();
        // Lets queued events triggered by the work finish before the test compares the recorded
        // calls.
        QCoreApplication::processEvents();
    }
};

// Builds one tile by hand. Fields not named here, such as speaking and quality, keep the defaults
// of FixtureTile.
FixtureTile tileOf(const QString &id, const QString &name, bool isSelf, bool isScreen, bool hasVideo)
{
    FixtureTile t;
    t.id = id;
    t.name = name;
    t.isSelf = isSelf;
    t.isScreen = isScreen;
    t.hasVideo = hasVideo;
    return t;
}

// Builds n tiles whose state follows from the index alone, so the same n gives the same stage
// every time. Index 0 is the user's own tile, index 2 speaks, quality runs 0, 1, 2, 3 and round
// again, and the microphone is off at 1, 4, 7 and so on. Tiles have video only when cams is given.
std::vector<FixtureTile> people(int n, std::vector<std::unique_ptr<GeneratedCamera>> *cams = nullptr)
{
    static const char *names[] = {"Ada Lovelace", "Grace Hopper", "Alan Turing",  "Edsger Dijkstra", "Barbara Liskov",
                                  "Donald Knuth", "Frances Allen", "Ken Thompson", "Radia Perlman",   "Tim Berners"};
    std::vector<FixtureTile> out;
    for (int i = 0; i < n; ++i) {
        FixtureTile t;
        // The ids are stable across calls: people(5) repeats the ids of people(4) and adds "p4",
        // which tileViewsAreKept relies on.
        t.id = i == 0 ? QStringLiteral("__self__") : QStringLiteral("p%1").arg(i);
        t.isSelf = i == 0;
        t.name = QString::fromLatin1(names[i % 10]);
        t.quality = i % 4;
        t.micOn = i % 3 != 1;
        t.speaking = i == 2;
        // Every third tile stays without video. For nine people the indexes 0, 1, 3, 4, 6 and 7
        // get a camera, while 2, 5 and 8 show the tile without one.
        if (cams && i % 3 != 2) {
            // Steps of 47 degrees keep neighbours apart in hue: index 1 gets 47, index 3 gets 141
            // and index 7 gets 329.
            const QColor colour = QColor::fromHsv((i * 47) % 360, 160, 200);
            cams->push_back(std::make_unique<GeneratedCamera>(320, 180, 15, colour));
            t.hasVideo = true;
            // A plain pointer into the camera, so the caller's vector has to outlive the use of
            // the tiles. Growth of the vector moves the unique_ptrs and not the cameras, so
            // pointers handed out earlier stay valid.
            t.track = cams->back()->source.get();
        }
        out.push_back(t);
    }
    return out;
}

} // namespace

// The stage's views: video from generated frames, the stage's layout and its reports to the
// layer requests, keyboard answers of the dialogs and status card, and every view loading in
// light and dark without a warning. With TANDRO_GRAB_DIR set, pictures of the gallery and the
// speaker view are saved there.
class TestStageViews : public QObject
{
    Q_OBJECT

    // The reaction chips the overlays show, as the meeting's reactions list them.
    ShRowModel<MtFloatReaction> m_floats;
    // The window of the running test, at most one at a time; items found in it are valid only
    // until it is reset or replaced. It is declared after m_floats and so is destroyed before the
    // model that its QML may show.
    std::unique_ptr<QQuickView> m_view;

    // Loads one view and returns its root item, or null when loading failed, which callers check
    // before they use it. The root belongs to m_view.
    QQuickItem *show(const QString &file, const QVariantMap &properties, QSize size = QSize(900, 600))
    {
        if (!loadAppView(m_view, QUrl(kBase + file), properties, size, QColor(26, 26, 28)))
            return nullptr;
        m_view->show();
        // Key tests need the window to have focus. Activation is only asked for here, so those
        // tests also wait for the window to become active.
        m_view->requestActivate();
        return m_view->rootObject();
    }

    // A video view alone in a window, showing `source`.
    MtVideoView *showVideo(MtVideoSource *source, bool fill = true)
    {
        // Replacing m_view destroys any window left from before. The new item belongs to the
        // window's content item, while the source stays the caller's.
        m_view = std::make_unique<QQuickView>();
        m_view->setColor(Qt::black);
        m_view->resize(320, 180);
        m_view->show();
        auto *video = new MtVideoView(m_view->contentItem());
        video->setSize(QSizeF(320, 180));
        video->setFill(fill);
        // Set last, so the item already has its size and fill mode when frames can start to come.
        video->setSource(source);
        return video;
    }

private slots:
    // Runs before each test function and again before each data row.
    void init()
    {
        QmlWarnings::install();
        // Values left in the store by an earlier run would otherwise carry over into these tests.
        SettingsStore::shared().remove(QStringLiteral("meetings.galleryMax"));
        SettingsStore::shared().remove(QStringLiteral("meetings.showNonVideo"));
    }
    // Runs after each test and each data row, also when a check failed. The locals of the test are
    // already destroyed by then, so the window outlives the sources and tile lists it was showing.
    void cleanup()
    {
        // The window goes first, so warnings raised while its QML is torn down still reach the
        // collector, and no view is left to react to the change of theme.
        m_view.reset();
        // load can leave the dark theme on. This state is shared by all tests, so it goes back to
        // light here.
        ShThemeState::set(false, 0);
        QmlWarnings::uninstall();
    }

    // Frames from a media thread reach the screen in both pixel formats, in their colour.
    void videoDraws_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("NV12") << int(PixelFormat::Nv12);
        QTest::newRow("BGRA") << int(PixelFormat::Bgra);
    }
    void videoDraws()
    {
        QFETCH(int, format);
        // A strong, uneven colour: swapped red and blue channels, or a wrong colour conversion,
        // would show clearly at the centre pixel.
        GeneratedCamera cam(320, 180, 30, QColor(220, 40, 30), PixelFormat(format));
        MtVideoView *video = showVideo(cam.source.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // The camera starts only once the view is attached, so its frames have a receiver from the
        // first one on.
        QTRY_VERIFY(video->attached());
        cam.start();
        QTRY_VERIFY_WITH_TIMEOUT(video->framesDrawn() >= 5, 5000);
        QTRY_COMPARE(video->frameSize(), QSize(320, 180));
        const QColor centre = m_view->grabWindow().pixelColor(160, 90);
        // Conversion between RGB and the YUV of NV12 rounds, so each channel may be off by 6: a
        // red from 214 to 226 passes.
        QVERIFY2(std::abs(centre.red() - 220) <= 6 && std::abs(centre.green() - 40) <= 6 &&
                     std::abs(centre.blue() - 30) <= 6,
                 qPrintable(centre.name()));
        cam.stop();
        // Not every frame is drawn when they come faster than the window paints, but the last is.
        QVERIFY(video->framesDrawn() <= video->framesReceived());
    }

    // On the software renderer a layer a few pixels larger than its tile, at a position between
    // whole pixels, is still drawn over the whole tile, each quarter of it in its place, and
    // nothing of it outside the tile.
    void videoQuartersInASmallerTile()
    {
        using namespace tandro::room;
        // The graphics API is a process-wide setting and has to be chosen before the window is
        // created. The guard puts the old one back even when a check leaves the function early, so
        // later tests get their usual renderer.
        const QSGRendererInterface::GraphicsApi was = QQuickWindow::graphicsApi();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        const auto restore = qScopeGuard([was] { QQuickWindow::setGraphicsApi(was); });
        const QColor quarters[4] = {QColor(220, 40, 30), QColor(30, 60, 230), QColor(240, 240, 240), QColor(40, 200, 60)};
        const int w = 320, h = 180;
        auto buffer = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, w, h);
        // Assembles one frame from four solid ones. The index gives the column as q % 2 and the
        // row as q / 2: 0 is top left, 1 top right, 2 bottom left and 3 bottom right, which starts
        // at x 160, y 90.
        for (int q = 0; q < 4; ++q) {
            const VideoFrame solid = solidFrame(PixelFormat::Nv12, w, h, quarters[q]);
            const int left = q % 2 ? w / 2 : 0, top = q / 2 ? h / 2 : 0;
            // The luma plane has one byte per pixel. Rows are copied one at a time through each
            // buffer's own stride, since a row may be padded and the two strides need not be
            // equal.
            for (int row = top; row < top + h / 2; ++row)
                std::memcpy(buffer->mutablePlane(0) + row * buffer->stride(0) + left,
                            solid.buffer->plane(0) + row * solid.buffer->stride(0) + left, size_t(w / 2));
            // The chroma plane has half the rows, and each pair of bytes covers two pixels across.
            // The byte offset and length are therefore the same as for luma, while the rows are
            // halved: quarter 3 fills rows 45 to 89, bytes 160 to 319. The offset has to be even,
            // or U and V would swap.
            for (int row = top / 2; row < (top + h / 2) / 2; ++row)
                std::memcpy(buffer->mutablePlane(1) + row * buffer->stride(1) + left,
                            solid.buffer->plane(1) + row * solid.buffer->stride(1) + left, size_t(w / 2));
        }
        // No camera thread feeds this track; the test pushes the frame itself in the wait below.
        auto track = LocalVideoTrack::createBufferTrack(QStringLiteral("camera"), TrackSource::Camera, {w, h}, 15);
        MtVideoSource source(track);
        m_view = std::make_unique<QQuickView>();
        m_view->setColor(Qt::black);
        m_view->resize(340, 200);
        m_view->show();
        auto *video = new MtVideoView(m_view->contentItem());
        // The tile reaches from 10.4 to 328.4 across and from 6.6 to 184.6 down. The frame is 2
        // pixels larger each way, and the 340 x 200 window leaves a black margin on all sides in
        // which stray drawing would show.
        const QRectF tile(10.4, 6.6, 318, 178);
        video->setPosition(tile.topLeft());
        video->setSize(tile.size());
        video->setSource(&source);
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // Makes sure the software renderer is really in use; on another one the test would pass or
        // fail for something else.
        QCOMPARE(m_view->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        QTRY_VERIFY(video->attached());
        QImage shot;
        // The first frame may be converted before the view has told the sink its size.
        QTRY_VERIFY_WITH_TIMEOUT((track->bufferCapturer()->capture(VideoFrame{buffer, 0, VideoRotation::R0}),
                                  video->framesDrawn() >= 3),
                                 5000);
        // Each poll of the wait above evaluated the whole comma expression and so pushed the frame
        // once more. At least three draws have happened when the picture is taken.
        shot = m_view->grabWindow();
        const auto near = [](QColor got, QColor want) {
            return std::abs(got.red() - want.red()) <= 8 && std::abs(got.green() - want.green()) <= 8 &&
                   std::abs(got.blue() - want.blue()) <= 8;
        };
        // The first and last pixels that lie wholly inside the tile: 10.4 rounds up to 11, and the
        // right edge at 328.4 makes 327 the last full column. Likewise 6.6 gives 7 and 184.6 gives
        // 183. The centre is at 169.4, 95.6, in pixel 169, 95. Pixels cut by an edge are a blend
        // and are not tested.
        const int l = 11, t = 7, r = 327, b = 183, cx = 169, cy = 95;
        // Each quarter is probed twice, near its outer corner and 3 pixels from the centre, so a
        // shifted or scaled picture shows at one end or the other. The last four points lie 3
        // pixels beyond the edges, at x 8 and 330 and at y 4 and 186, and have to stay black.
        const struct
        {
            QPoint at;
            QColor want;
        } checks[] = {{{l + 1, t + 1}, quarters[0]}, {{cx - 3, cy - 3}, quarters[0]}, {{r - 1, t + 1}, quarters[1]},
                      {{cx + 3, cy - 3}, quarters[1]}, {{l + 1, b - 1}, quarters[2]}, {{cx - 3, cy + 3}, quarters[2]},
                      {{r - 1, b - 1}, quarters[3]}, {{cx + 3, cy + 3}, quarters[3]}, {{l - 3, cy}, QColor(Qt::black)},
                      {{r + 3, cy}, QColor(Qt::black)},   {{cx, t - 3}, QColor(Qt::black)}, {{cx, b + 3}, QColor(Qt::black)}};
        for (const auto &c : checks)
            QVERIFY2(near(shot.pixelColor(c.at), c.want),
                     qPrintable(QStringLiteral("(%1, %2): %3, want %4")
                                    .arg(c.at.x())
                                    .arg(c.at.y())
                                    .arg(shot.pixelColor(c.at).name(), c.want.name())));
    }

    // Fitting letterboxes a 4:3 picture in a 16:9 item: the sides stay the window's colour.
    void videoFits()
    {
        // White in BGRA needs no YUV conversion, so the centre can be compared exactly and not
        // within a tolerance.
        GeneratedCamera cam(240, 180, 30, QColor(255, 255, 255), PixelFormat::Bgra);
        MtVideoView *video = showVideo(cam.source.get(), false);
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QTRY_VERIFY(video->attached());
        // One frame is enough for a still picture, so the camera's thread isn't started.
        cam.push();
        QTRY_VERIFY(video->framesDrawn() >= 1);
        QImage shot;
        // The grab is assigned inside the polled expression, so shot ends up as the picture that
        // passed and the next line looks at that same one.
        QTRY_COMPARE((shot = m_view->grabWindow()).pixelColor(160, 90), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(10, 90), QColor(Qt::black)); // picture is 240 wide, from x 40
    }

    // The track goes while frames flow: the renderer is gone, nothing holds the track or the
    // frames, and the picture is cleared.
    void trackGoesAway()
    {
        // Held by pointer so that the test can destroy the camera before it ends and then look at
        // what is left.
        auto cam = std::make_unique<GeneratedCamera>(320, 180, 60, QColor(0, 200, 0), PixelFormat::Bgra);
        MtVideoView *video = showVideo(cam->source.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QTRY_VERIFY(video->attached());
        cam->start();
        QTRY_VERIFY(video->framesDrawn() >= 3);
        // Weak references, since a shared one held by the test would itself keep the track or the
        // frame alive.
        std::weak_ptr<LocalVideoTrack> track = cam->track();
        const std::weak_ptr<const VideoBuffer> buffer = cam->buffer();

        cam->source->setTrack(nullptr); // while the thread keeps pushing
        // Checked without waiting: the view has to be detached by the time setTrack returns.
        QVERIFY(!video->attached());
        // The camera still pushes at 60 frames a second, about three or four frames during the 60
        // ms wait, and none of them may be counted.
        const quint64 received = video->framesReceived();
        QTest::qWait(60);
        QCOMPARE(video->framesReceived(), received);
        // QSize() is Qt's invalid size, -1 x -1, and not 0 x 0. Clearing the size and the picture
        // is waited for, unlike the detaching.
        QTRY_COMPARE(video->frameSize(), QSize());
        QTRY_COMPARE(m_view->grabWindow().pixelColor(160, 90), QColor(Qt::black));

        // The order matters for the two checks below: the thread stops, the camera gives up its
        // own frame, and then the camera goes with its source. Only then would a live weak pointer
        // mean that the view still holds something.
        cam->stop();
        cam->dropFrame();
        cam.reset();
        QVERIFY(track.expired());
        QTRY_VERIFY(buffer.expired()); // the last texture let go of the frame
    }

    // The item goes first, while frames flow; then its source goes and takes nothing along.
    void itemGoesAway()
    {
        // At 120 frames a second a frame comes about every 8 ms, which makes it likely that one is
        // under way when the item is deleted.
        GeneratedCamera cam(320, 180, 120, QColor(0, 0, 200), PixelFormat::Nv12);
        MtVideoView *video = showVideo(cam.source.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QTRY_VERIFY(video->attached());
        cam.start();
        QTRY_VERIFY(video->framesDrawn() >= 3);
        // Deleted while still attached and without clearing its source first, so the destructor
        // has to end the attachment itself.
        delete video;
        QTest::qWait(50); // frames keep coming to the track, none to the deleted item
        // The window goes and the thread stops before the references are counted, so neither can
        // add one for a moment.
        m_view.reset();
        cam.stop();
        const std::weak_ptr<LocalVideoTrack> track = cam.track();
        QCOMPARE(track.use_count(), 2); // the camera's own and the source's
        cam.source.reset();
        // One less than before: the source gave up exactly its own reference, and the camera's
        // remains.
        QCOMPARE(track.use_count(), 1);
    }

    // A source deleted under the view detaches it.
    void sourceDeleted()
    {
        // The camera is never started, so this looks at the detaching alone, with no frames in
        // flight.
        GeneratedCamera cam(320, 180, 30, QColor(200, 200, 0), PixelFormat::Bgra);
        MtVideoView *video = showVideo(cam.source.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QTRY_VERIFY(video->attached());
        const std::weak_ptr<LocalVideoTrack> track = cam.track();
        cam.source.reset();
        // Checked at once, as the view may not keep a pointer to the deleted source until a later
        // event.
        QVERIFY(!video->attached());
        QCOMPARE(track.use_count(), 1);
    }

    // Each view input signals alone when it changes, and not again for the same value.
    void inputSignals_data()
    {
        QTest::addColumn<QByteArray>("prop");
        QTest::addColumn<QVariant>("value");
        // Each value has to differ from what the property holds in a new model; otherwise nothing
        // changes and the expected signal doesn't come.
        QTest::newRow("stageWidth") << QByteArray("stageWidth") << QVariant(qreal(1280));
        QTest::newRow("stageHeight") << QByteArray("stageHeight") << QVariant(qreal(720));
        QTest::newRow("speakerView") << QByteArray("speakerView") << QVariant(true);
        QTest::newRow("hideSelf") << QByteArray("hideSelf") << QVariant(true);
        QTest::newRow("shareKey") << QByteArray("shareKey") << QVariant(QStringLiteral("bob/screen"));
        QTest::newRow("leaveOutShares") << QByteArray("leaveOutShares") << QVariant(true);
        QTest::newRow("shareMax") << QByteArray("shareMax") << QVariant(true);
        QTest::newRow("activeSpeaker") << QByteArray("activeSpeaker") << QVariant(QStringLiteral("bob"));
        QTest::newRow("remoteLayout") << QByteArray("remoteLayout") << QVariant(2);
        QTest::newRow("layoutFrom") << QByteArray("layoutFrom") << QVariant(QStringLiteral("host"));
        QTest::newRow("galPage") << QByteArray("galPage") << QVariant(1);
        // These three need objects that live only while the test function runs. The rows carry an
        // empty QVariant, and inputSignals puts in the real value by name.
        QTest::newRow("tiles") << QByteArray("tiles") << QVariant();
        QTest::newRow("tileLayers") << QByteArray("tileLayers") << QVariant();
        QTest::newRow("settings") << QByteArray("settings") << QVariant();
    }
    void inputSignals()
    {
        QFETCH(QByteArray, prop);
        QFETCH(QVariant, value);
        // Declared before the stage and so destroyed after it, which keeps the pointers it is
        // given valid for its whole life.
        QStringListModel tiles;
        QObject layers;
        // A variant remembers the exact pointer type, so the cast makes it hold a
        // QAbstractItemModel pointer and not a QStringListModel one.
        if (prop == "tiles")
            value = QVariant::fromValue(static_cast<QAbstractItemModel *>(&tiles));
        else if (prop == "tileLayers")
            value = QVariant::fromValue(&layers);
        else if (prop == "settings")
            value = QVariant::fromValue(&SettingsStore::shared());
        MtStageModel stage;
        // Set up after construction, so only signals caused by the test are counted.
        NotifySpies spies(&stage);
        QVERIFY(spies.has(prop));
        QVERIFY(stage.setProperty(prop, value));
        QVERIFY(spies.fired(prop));
        const QMetaObject *mo = stage.metaObject();
        // Starts at propertyOffset to leave out properties inherited from base classes, such as
        // objectName.
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
            const QByteArray other = mo->property(i).name();
            // Properties that share the tested one's notify signal fire with it by necessity, so
            // they are passed over.
            if (spies.signalOf(other) != spies.signalOf(prop))
                QVERIFY2(!spies.fired(other), other.constData());
        }
        // setProperty returns true for a value that is already set, so only the silent spy shows
        // that nothing was signalled.
        spies.clear();
        QVERIFY(stage.setProperty(prop, value));
        QVERIFY(!spies.fired(prop));
        QTest::qWait(0); // the layout that follows
    }

    // Layouts report only when the signature changes, and each report reaches the layer
    // requests, which ask each remote camera for the layer its on-screen size needs.
    void reportsReachTheLayers()
    {
        // Declared first and so destroyed last, since the publications in the host write to it by
        // reference.
        QStringList calls;
        LayersHost host;
        MtTileLayers layers(host, SettingsStore::shared());
        FixtureTiles tiles;
        std::vector<FixtureTile> list;
        list.push_back(tileOf("__self__", "Me", true, false, true));
        // Each remote camera is entered three times under the same id: in the stage's tile list,
        // as a publication that records requests, and as a tile the host reports. The user's own
        // tile has no publication.
        for (const QString id : {"bob", "cat"}) {
            list.push_back(tileOf(id, id, false, false, true));
            host.cams.push_back({id, std::make_shared<RecordingPublication>(id, calls)});
            host.tiles.push_back({id, id, false, false, true, 16.0 / 9});
        }
        tiles.set(list);

        MtStageModel stage;
        QSignalSpy reported(&stage, &MtStageModel::reported);
        stage.setTiles(&tiles);
        stage.setTileLayers(&layers);
        stage.setStageWidth(1280);
        stage.setStageHeight(720);
        // Runs the layout now and not at the next turn of the event loop. The count of one also
        // covers the setters above, none of which may have sent a report of its own.
        stage.relayout();
        QCOMPARE(reported.count(), 1);
        // A report only schedules a pass through the host. No camera is asked for anything until
        // host.run.
        QCOMPARE(host.scheduledPasses, 1);
        // A 2 x 2 gallery on 1280 x 720: tiles of 626 x 352, about half the 720p track.
        const QVariantList boxes = reported.last().at(1).toList();
        // Three tiles are laid out but two boxes are reported: the user's own tile needs no remote
        // layer.
        QCOMPARE(boxes.size(), 2);
        // The width times 9 / 16 gives 352.1, so the tile keeps the camera's shape to the whole
        // point.
        QCOMPARE(boxes[0].toMap().value("w").toInt(), 626);
        QCOMPARE(boxes[0].toMap().value("h").toInt(), 352);
        host.run();
        // At scale 1.0, 640x360 is the smallest of the sizes asked for in this test that still
        // covers 626 x 352.
        QCOMPARE(calls, (QStringList{"bob dims 640x360", "cat dims 640x360"}));

        // Redraws with the same signature send nothing: a speaking change, a sub-point resize.
        tiles.change(1, [](FixtureTile &t) { t.speaking = true; });
        stage.setStageWidth(1280.3);
        stage.relayout();
        QCOMPARE(reported.count(), 1);
        QCOMPARE(host.scheduledPasses, 1);

        // Speaker view: bob big, cat in the strip (160 x 90, the low layer after the wait).
        stage.setSpeakerView(true);
        // Both changes are made before a single relayout, so together they count as one more
        // report.
        stage.setActiveSpeaker(QStringLiteral("bob"));
        stage.relayout();
        QCOMPARE(reported.count(), 2);
        const QVariantList speaker = reported.last().at(1).toList();
        QCOMPARE(speaker.size(), 2);
        QVERIFY(speaker[1].toMap().value("stage").toBool()); // bob, the main tile
        // Up after 0.2 s, down after 1.2 s.
        calls.clear();
        // The pass runs with the clock unmoved. Neither the wait for a larger layer nor the one
        // for a smaller has passed, so nothing is asked.
        host.run();
        QCOMPARE(calls, QStringList());
        // 250 ms after the change: past the 200 ms wait for a larger layer, but short of the 1200
        // ms for a smaller one. Only bob changes.
        host.now += 250;
        layers.reportTiles();
        QCoreApplication::processEvents();
        QCOMPARE(calls, (QStringList{"bob dims 1280x720"}));
        // 1250 ms after the change, so the wait for a smaller layer is over too and cat drops to
        // 320x180, which covers its 160 x 90 box.
        host.now += 1000;
        layers.reportTiles();
        QCoreApplication::processEvents();
        QCOMPARE(calls, (QStringList{"bob dims 1280x720", "cat dims 320x180"}));
        // Nothing is asked twice.
        host.now += 3000;
        // Three seconds later the same boxes give the same layers. The size of the list shows that
        // no request is repeated.
        layers.reportTiles();
        QCoreApplication::processEvents();
        QCOMPARE(calls.size(), 2);
    }

    // Every field of the session's tile list reaches the stage's rows under the list's name
    // (the id as "tileId"), so a tile role added to the list is not lost on the stage.
    void tileRolesPassThrough()
    {
        MtTileList list;
        MtTileModel t;
        t.id = QStringLiteral("bob|screen");
        t.identity = QStringLiteral("bob");
        t.name = QStringLiteral("Bob");
        // The values are picked to stand out: true, 2 and 4:3 are unlikely to equal what an
        // unfilled field would hold, so a role that is dropped on the way shows up in the
        // comparison.
        t.isScreen = t.micOn = t.hasVideo = t.speaking = t.paused = true;
        t.quality = 2;
        t.aspect = 4.0 / 3.0;
        list.setTiles({t});
        MtStageModel stage;
        stage.setTiles(&list);
        stage.setStageWidth(1280);
        stage.setStageHeight(720);
        stage.relayout();
        QCOMPARE(stage.rowCount(), 1);
        // roleNames maps numbers to names. It is turned round here because the two models are
        // matched by name, and the same role may have a different number in each.
        QHash<QByteArray, int> stageRole;
        const QHash<int, QByteArray> stageNames = stage.roleNames();
        for (auto it = stageNames.begin(); it != stageNames.end(); ++it)
            stageRole.insert(it.value(), it.key());
        const QHash<int, QByteArray> listNames = list.roleNames();
        // The loop walks the list's roles and not the stage's, so the stage may have roles of its
        // own, but may lack none of the list's.
        for (auto it = listNames.begin(); it != listNames.end(); ++it) {
            const QByteArray name = it.value() == "id" ? QByteArray("tileId") : it.value();
            QVERIFY2(stageRole.contains(name), name.constData());
            QCOMPARE(stage.data(stage.index(0), stageRole.value(name)), list.data(list.index(0), it.key()));
        }
    }

    // The view of a tile that stays is kept when the layout changes; a new tile gets a view.
    void tileViewsAreKept()
    {
        FixtureTiles tiles;
        tiles.set(people(4));
        QQuickItem *root = show(QStringLiteral("MtStageView.qml"), {{"tiles", QVariant::fromValue<QObject *>(&tiles)}});
        QVERIFY2(root, qPrintable(g_warnings.join(u'\n')));
        QTRY_VERIFY(findItem(root, "tile:p1"));
        QQuickItem *p1 = findItem(root, "tile:p1");
        const qreal galleryWidth = p1->width();
        root->setProperty("speakerView", true);
        root->setProperty("activeSpeaker", QStringLiteral("p1"));
        // Waiting for the larger width makes sure the new layout has been applied before the views
        // are compared.
        QTRY_VERIFY(p1->width() > galleryWidth);
        // Compared by pointer: the tile has to be the same item as before, not a new one under the
        // same name.
        QCOMPARE(findItem(root, "tile:p1"), p1);
        // The ids of the first four are unchanged, so a full new list still counts as the same
        // tiles plus "p4".
        auto next = people(5);
        tiles.set(next);
        QTRY_VERIFY(findItem(root, "tile:p4"));
        QCOMPARE(findItem(root, "tile:p1"), p1);
        QVERIFY(g_warnings.isEmpty());
    }

    // The "+N" box asks for the gallery; a double-click on the shown share toggles it large.
    void stagePointer()
    {
        // Eight people in a 500 x 400 speaker view are more than fit, which brings up the "+N"
        // box.
        FixtureTiles tiles;
        tiles.set(people(8));
        QQuickItem *root = show(QStringLiteral("MtStageView.qml"),
                                {{"tiles", QVariant::fromValue<QObject *>(&tiles)}, {"speakerView", true}},
                                QSize(500, 400));
        QVERIFY(root);
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QTRY_VERIFY(findItem(root, "moreBox") && findItem(root, "moreBox")->isVisible());
        // The signal is declared in QML and has no C++ member to point to, hence the string form.
        QSignalSpy gallery(root, SIGNAL(galleryRequested()));
        QQuickItem *more = findItem(root, "moreBox");
        // Mouse events are given in window coordinates, so a point inside the item is mapped to
        // the scene first.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, more->mapToScene(QPointF(20, 20)).toPoint());
        QCOMPARE(gallery.count(), 1);

        auto list = people(3);
        list.push_back(tileOf("p1|screen", "Grace Hopper (screen)", false, true, true));
        tiles.set(list);
        root->setProperty("shareKey", QStringLiteral("p1|screen"));
        QTRY_VERIFY(findItem(root, "tile:p1|screen"));
        QQuickItem *share = findItem(root, "tile:p1|screen");
        QSignalSpy toggled(root, SIGNAL(shareMaxToggled()));
        QTest::mouseDClick(m_view.get(), Qt::LeftButton, {}, share->mapToScene(QPointF(50, 50)).toPoint());
        QCOMPARE(toggled.count(), 1);
        // The same gesture on a camera tile has to leave the count at one, as only the share can
        // be made large.
        QQuickItem *camera = findItem(root, "tile:p1");
        QTest::mouseDClick(m_view.get(), Qt::LeftButton, {}, camera->mapToScene(QPointF(20, 20)).toPoint());
        QCOMPARE(toggled.count(), 1);
    }

    // Every view loads with sample values in light and dark without a warning.
    void load_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<bool>("dark");
        const QVariantList waiters{QVariantMap{{"id", "w1"}, {"name", "Ben"}}, QVariantMap{{"id", "w2"}, {"name", "Zoë"}}};
        const QVariantMap overlays{{"isHost", true},         {"waiters", waiters},      {"welcome", true},
                                   {"netCard", true},        {"connectingCard", true},  {"volBanner", true},
                                   {"noticeShown", true},    {"noticeText", "Could not start video"},
                                   {"noticeKind", 2},
                                   {"floats", QVariant::fromValue<QObject *>(&m_floats)}};
        // Qt Test runs this before the first load row. The model is a member, so the pointer
        // placed in the overlays row stays valid when the row is used later.
        m_floats.setRows({MtFloatReaction{1, QStringLiteral("👍"), QStringLiteral("Ada"), {}}});
        const QVariantMap security{{"verified", true},  {"toggleShow", true},  {"toggleCan", false},
                                   {"recording", true}, {"roomPass", "x1"},    {"e2eeWanted", true},
                                   {"e2eeRunning", true}, {"e2eeLock", 1},     {"e2eeCode", "1234 5678 9012 3456"}};
        const QVariantMap info{{"topic", "Algebra, group B"}, {"meetingId", "1234567890"}, {"isHost", true},
                               {"selfName", "Ada"},           {"roomPass", "x1"},          {"inviteLink", "https://web.tandro.test/j/1234567890"}};
        const QVariantMap status{{"card", 5}, {"signedIn", false}, {"secondsLeft", 2}, {"hasSecondary", true}};
        const QVariantMap dialog{{"kind", "muteAll"}, {"title", "Mute all current and new participants"},
                                 {"primary", "Yes"}, {"close", "No"},
                                 {"checkLabel", "Allow participants to unmute themselves"}, {"checkOn", true}};
        const QVariantMap tile{{"name", "Ada Lovelace"}, {"quality", 2}, {"micOn", false}, {"showName", true},
                               {"badge", QVariantMap{{"seq", 1}, {"emoji", "🎉"}}}};
        // Eight views in two themes make sixteen rows. The suffix keeps the row names apart, and
        // the names also serve as names for saved pictures.
        for (bool dark : {false, true}) {
            const char *mode = dark ? " dark" : "";
            QTest::addRow("overlays%s", mode) << "MtStageOverlays.qml" << overlays << dark;
            QTest::addRow("security%s", mode) << "MtSecurityCard.qml" << security << dark;
            QTest::addRow("info%s", mode) << "MtInfoCard.qml" << info << dark;
            QTest::addRow("status%s", mode) << "MtStatusCardView.qml" << status << dark;
            QTest::addRow("dialog%s", mode) << "MtDialogView.qml" << dialog << dark;
            QTest::addRow("tile%s", mode) << "MtTileView.qml" << tile << dark;
            QTest::addRow("stage%s", mode) << "MtStageView.qml" << QVariantMap{} << dark;
            QTest::addRow("chip%s", mode) << "MtFloatChip.qml" << QVariantMap{{"emoji", "👏"}, {"text", "You"}} << dark;
        }
    }
    void load()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(bool, dark);
        // Set before loading, so the view is built in the tested theme and doesn't switch to it
        // afterwards.
        ShThemeState::set(dark, 0);
        QQuickItem *root = show(file, properties);
        QVERIFY2(root, qPrintable(g_warnings.join(u'\n')));
        // Waits for a drawn frame before the warnings are read, so that those raised by the first
        // layout and paint are in the list.
        QVERIFY(QmlWarnings::waitFrame(m_view.get()));
        // The row name with its spaces turned into dashes names the picture: "tile dark" becomes
        // "tile-dark".
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }

    // Return gives the primary answer when there is one, also from the rename field; Escape
    // always gives the closing one.
    void dialogKeys_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<int>("key");
        // "primary" or "close" names the one signal expected; an empty string means that neither
        // may come.
        QTest::addColumn<QString>("answer");
        QTest::newRow("Return answers") << "remove" << "Remove" << int(Qt::Key_Return) << "primary";
        // Qt tells the main Return key from the keypad's Enter, so each needs a row.
        QTest::newRow("Enter answers") << "askUnmute" << "Unmute" << int(Qt::Key_Enter) << "primary";
        QTest::newRow("Escape closes") << "recConfirm" << "Record" << int(Qt::Key_Escape) << "close";
        QTest::newRow("note without primary: Return does nothing") << "note" << "" << int(Qt::Key_Return) << "";
        QTest::newRow("note without primary: Escape closes") << "note" << "" << int(Qt::Key_Escape) << "close";
        QTest::newRow("rename field Return") << "rename" << "Change" << int(Qt::Key_Return) << "primary";
        QTest::newRow("rename field Escape") << "rename" << "Change" << int(Qt::Key_Escape) << "close";
    }
    void dialogKeys()
    {
        QFETCH(QString, kind);
        QFETCH(QString, primary);
        QFETCH(int, key);
        QFETCH(QString, answer);
        QQuickItem *root = show(QStringLiteral("MtDialogView.qml"),
                                {{"kind", kind}, {"title", "Question"}, {"primary", primary}, {"close", "Cancel"},
                                 {"text", "Grace"}});
        QVERIFY(root);
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        if (kind == QLatin1String("rename")) {
            // The typing below goes to whatever has focus, so the test first waits for the field
            // to get it without a click.
            QTRY_VERIFY(findItem(root, "dialogField")->hasActiveFocus());
            // End puts the cursor after "Grace" and drops any selection, which the first typed
            // character would otherwise replace. The result is "Grace H.".
            QTest::keyClick(m_view.get(), Qt::Key_End);
            for (const char c : {' ', 'H', '.'})
                QTest::keyClick(m_view.get(), c);
        }
        QSignalSpy primaries(root, SIGNAL(primaryAnswer(bool, QString)));
        QSignalSpy closes(root, SIGNAL(closeAnswer()));
        QTest::keyClick(m_view.get(), Qt::Key(key));
        // Both signals are counted in every row, so an extra or doubled answer fails as well as a
        // missing one.
        QCOMPARE(primaries.count(), answer == QLatin1String("primary") ? 1 : 0);
        QCOMPARE(closes.count(), answer == QLatin1String("close") ? 1 : 0);
        // The second argument carries the field's text. The first is the state of the check box,
        // which dialogCheck reads.
        if (kind == QLatin1String("rename") && !primaries.isEmpty())
            QCOMPARE(primaries.first().at(1).toString(), QStringLiteral("Grace H."));
    }

    // The check box starts from the record and its state goes with the answer.
    void dialogCheck()
    {
        QQuickItem *root = show(QStringLiteral("MtDialogView.qml"),
                                {{"kind", "muteAll"}, {"title", "Mute all"}, {"primary", "Yes"}, {"close", "No"},
                                 {"checkLabel", "Allow participants to unmute themselves"}, {"checkOn", true}});
        QVERIFY(root);
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        QQuickItem *check = findItem(root, "dialogCheck");
        QVERIFY(check->property("isOn").toBool());
        // One click turns the box from its given value of true to false, so the false found in the
        // answer below can only come from the box and not from the record.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, check->mapToScene(QPointF(8, 8)).toPoint());
        QVERIFY(!check->property("isOn").toBool());
        QSignalSpy primaries(root, SIGNAL(primaryAnswer(bool, QString)));
        QQuickItem *yes = findItem(root, "dialogPrimary");
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, yes->mapToScene(QPointF(10, 10)).toPoint());
        QCOMPARE(primaries.count(), 1);
        QCOMPARE(primaries.first().at(0).toBool(), false);
    }

    // Each row sends one key to one status card and names the button it stands for. Escape has no
    // fixed meaning: it takes the secondary button where there is one, dismisses card 4 through
    // its primary, and does nothing on card 2.
    void statusKeys_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<bool>("hasSecondary");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("answer");
        QTest::newRow("ended Return") << 1 << false << int(Qt::Key_Return) << "primary";
        QTest::newRow("guest left Escape") << 5 << true << int(Qt::Key_Escape) << "secondary";
        QTest::newRow("sharing Escape dismisses") << 4 << false << int(Qt::Key_Escape) << "primary";
        QTest::newRow("removed Escape waits") << 2 << false << int(Qt::Key_Escape) << "";
    }
    void statusKeys()
    {
        QFETCH(int, card);
        QFETCH(bool, hasSecondary);
        QFETCH(int, key);
        QFETCH(QString, answer);
        QQuickItem *root = show(QStringLiteral("MtStatusCardView.qml"), {{"card", card}, {"hasSecondary", hasSecondary}});
        QVERIFY(root);
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        QSignalSpy primaries(root, SIGNAL(primary()));
        QSignalSpy secondaries(root, SIGNAL(secondary()));
        QTest::keyClick(m_view.get(), Qt::Key(key));
        // An empty answer makes both expected counts zero, so the card that has to wait for a
        // click may send neither signal.
        QCOMPARE(primaries.count(), answer == QLatin1String("primary") ? 1 : 0);
        QCOMPARE(secondaries.count(), answer == QLatin1String("secondary") ? 1 : 0);
    }

    // The admit bar is the host's only and answers for the first waiter; the banner's buttons
    // answer.
    void overlayButtons()
    {
        const QVariantList waiters{QVariantMap{{"id", "w1"}, {"name", "Ben"}}, QVariantMap{{"id", "w2"}, {"name", "Zoë"}}};
        QQuickItem *root = show(QStringLiteral("MtStageOverlays.qml"),
                                {{"isHost", false}, {"waiters", waiters}, {"volBanner", true}});
        QVERIFY(root);
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // There are waiters but the user isn't the host, so the bar has to stay hidden for that
        // reason alone.
        QVERIFY(!findItem(root, "admitBar")->isVisible());
        root->setProperty("isHost", true);
        QQuickItem *bar = findItem(root, "admitBar");
        QVERIFY(bar->isVisible());
        // Two wait and the first has the bar to itself, which leaves "1 more" for the caption.
        QCOMPARE(findItem(root, "waiterCaption")->property("text").toString(), QStringLiteral("and 1 more are waiting"));
        QSignalSpy admit(root, SIGNAL(admit(QString)));
        QSignalSpy closed(root, SIGNAL(volumeClosed()));
        QVERIFY(QmlWarnings::waitFrame(m_view.get())); // the bar laid out where it is clicked
        QQuickItem *button = findItem(root, "admitButton");
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, button->mapToScene(QPointF(10, 10)).toPoint());
        QCOMPARE(admit.count(), 1);
        // The test never changes the list of waiters, so "w1" is still first when it is denied
        // from the keyboard below.
        QCOMPARE(admit.first().at(0).toString(), QStringLiteral("w1"));
        QQuickItem *close = findItem(root, "volumeClose");
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, close->mapToScene(QPointF(13, 13)).toPoint());
        QCOMPARE(closed.count(), 1);

        // From the keyboard: Tab reaches Admit and Remove, which say whom, and Return and Space
        // press them.
        QSignalSpy deny(root, SIGNAL(deny(QString)));
        QQuickItem *remove = findItem(root, "denyButton");
        for (QQuickItem *b : {button, remove}) {
            // The number of Tab steps to the button isn't fixed here. The limit of 20 ends the
            // loop if the button can't be reached, and the check after it then names the button.
            for (int i = 0; i < 20 && !b->hasActiveFocus(); ++i)
                QTest::keyClick(m_view.get(), Qt::Key_Tab);
            QVERIFY2(b->hasActiveFocus(), qPrintable(b->objectName()));
            // May be null for an item without accessibility support, so it is checked before its
            // name is read.
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(b);
            QVERIFY(face);
            QCOMPARE(face->text(QAccessible::Name),
                     b == button ? QStringLiteral("Admit Ben") : QStringLiteral("Remove Ben"));
        }
        // The loop ended on the remove button, so Space presses that one.
        QTest::keyClick(m_view.get(), Qt::Key_Space);
        QCOMPARE(deny.count(), 1);
        QCOMPARE(deny.first().at(0).toString(), QStringLiteral("w1"));
        // One step back reaches the admit button again, which also shows that the two are
        // neighbours in the Tab order.
        QTest::keyClick(m_view.get(), Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(button->hasActiveFocus());
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        // Two in all: the earlier mouse click and this Return.
        QCOMPARE(admit.count(), 2);
    }

    // A new reaction adds its chip and keeps the ones on screen; an old one going takes only
    // its own.
    void chipsKeepTheirViews()
    {
        // The id is what tells one reaction from another; the name is the same for all of them.
        auto chip = [](int id, const char *emoji) {
            return MtFloatReaction{id, QString::fromUtf8(emoji), QStringLiteral("Ada"), {}};
        };
        m_floats.setRows({chip(1, "A")});
        QQuickItem *root = show(QStringLiteral("MtStageOverlays.qml"), {{"floats", QVariant::fromValue<QObject *>(&m_floats)}});
        QVERIFY(root);
        // Looks the chips up afresh on each call, since the children change. The filter by name
        // leaves out other children of "floats", such as a repeater, which is an item too.
        auto chips = [root] {
            QList<QQuickItem *> out;
            for (QQuickItem *c : findItem(root, "floats")->childItems())
                if (c->objectName() == QLatin1String("chip"))
                    out << c;
            return out;
        };
        QCOMPARE(chips().size(), 1);
        QQuickItem *first = chips().first();
        m_floats.setRows({chip(1, "A"), chip(2, "B")});
        // A new chip has to be there as soon as the rows are set, while the removal further down
        // is waited for.
        QCOMPARE(chips().size(), 2);
        // first is the very item made for row 1, so finding it shows that the chip was kept and
        // not rebuilt.
        QVERIFY(chips().contains(first));
        m_floats.setRows({chip(2, "B")});
        QTRY_COMPARE(chips().size(), 1);
        QCOMPARE(chips().first()->property("emoji").toString(), QStringLiteral("B"));
        QVERIFY(g_warnings.isEmpty());
    }

    // Pictures of a gallery of nine generated cameras and of the speaker view.
    void pictures_data()
    {
        QTest::addColumn<bool>("speaker");
        QTest::newRow("gallery-9") << false;
        QTest::newRow("speaker-view") << true;
    }
    void pictures()
    {
        QFETCH(bool, speaker);
        // Declared before the tiles and so destroyed after them, because the tiles hold plain
        // pointers to the cameras' sources.
        std::vector<std::unique_ptr<GeneratedCamera>> cams;
        FixtureTiles tiles;
        tiles.set(people(9, &cams));
        QQuickItem *root = show(QStringLiteral("MtStageView.qml"),
                                {{"tiles", QVariant::fromValue<QObject *>(&tiles)},
                                 {"speakerView", speaker},
                                 {"activeSpeaker", QStringLiteral("p1")},
                                 {"hoverTile", QStringLiteral("p4")}},
                                QSize(1280, 720));
        QVERIFY(root);
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        for (auto &c : cams)
            c->start();
        QTRY_VERIFY(findItem(root, "tile:p1"));
        // Searched inside p1's own tile, since other tiles may hold a video item of the same name.
        // p1 has index 1 and is among the six of nine tiles that get a camera.
        auto *video = findItem(findItem(root, "tile:p1"), "video");
        QVERIFY(video);
        QTRY_VERIFY(static_cast<MtVideoView *>(video)->framesDrawn() >= 2);
        // Only p1 was waited for. At 15 frames a second this gives each of the other cameras time
        // for about two frames.
        QTest::qWait(150);
        // Stopped before the picture is taken, so the cameras send nothing more during the grab.
        for (auto &c : cams)
            c->stop();
        QVERIFY(QmlWarnings::grabIfAsked(m_view.get(), QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class. Without it the meta-object code would be missing and the program wouldn't link.
TANDRO_TEST_MAIN(TestStageViews)
#include "tst_stage_views.moc"
