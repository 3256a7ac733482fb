/*
 * Drives the Video settings page, its camera preview and its diagnostic recorder through the calls
 * their users make, then checks the settings store, the log and the files left on disk. The tests
 * work on the process-wide settings store and thumbnail cache, so a fixed list of keys is removed
 * before and after each row. Recorder tests set a clock variable by hand, call start(), feed
 * made-up frames and wait for the writer before they read the folder. Each of them uses its own
 * subfolder of one temporary directory, so recordings do not meet. The disk-limit cases run a
 * helper program and read its printed output.
 */
#include "SettingsAreas.h"
#include "StBgThumbs.h"
#include "StCameraModel.h"
#include "StLive.h"
#include "StVideo.h"
#include "StVideoDiag.h"
#include "StVideoDiagMasks.h"
#include "StVideoDiagCore.h"
#include "StVideoDiagModel.h"

#include "LogTail.h"
#include "SettingsStore.h"
#include "FirstFrame.h"
#include "fake/FakeMediaDevices.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>

#include <atomic>
#include <QTemporaryDir>
#include <QTest>

using tandro::room::FakeMediaDevices;
using tandro::room::FakeVideoSource;
using tandro::room::MemoryVideoBuffer;
using tandro::room::PixelFormat;
using tandro::room::VideoFrame;

namespace {

SettingsStore &store()
{
    return SettingsStore::shared();
}

// A test that writes another key which a later test expects at its default must add that key here,
// because the store is shared by the whole process.
void forget()
{
    for (const char *k : {"bgMode", "bgImage", "bgImages", "video.zoomFilter", "video.filter", "video.rotation",
                          "camera", "video.touchUp", "video.touchUpLevel", "video.hd"})
        store().remove(QString::fromLatin1(k));
}

// Effects that hand back a smaller BGRA picture, as a processor that scales would.
struct Shrink : tandro::room::VideoProcessor
{
    // The result is 32 x 18 whatever comes in, while the test camera sends 64 x 36, so a recorder
    // that took the output size from the camera would fail the width check on out.mp4. Timestamp
    // and rotation are passed on unchanged.
    std::optional<VideoFrame> process(const VideoFrame &frame) override
    {
        auto out = std::make_shared<MemoryVideoBuffer>(PixelFormat::Bgra, 32, 18);
        // The fill covers stride times height, not width times height, so padding at the end of a
        // row is set too.
        std::fill_n(out->mutablePlane(0), size_t(out->stride(0)) * 18, uint8_t(90));
        return VideoFrame{out, frame.timestampNs, frame.rotation};
    }
};

// A file that is missing, is a directory or does not parse as JSON gives an empty object. Look-ups
// in it then return defaults such as 0, so a check that expects 0 cannot tell a missing file from
// a stored zero.
QJsonObject readMeta(const QString &folder)
{
    QFile f(folder + QStringLiteral("/meta.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Four seconds and a frame of 64 x 36 camera pictures, 30 a second.
void record(StVideoDiag &diag, double &now, int frames = 121)
{
    // The time is computed from the start for each frame instead of being added up, so rounding
    // does not build up. With 121 frames the last has i = 120 and falls at t0 + 120 / 30 = t0 +
    // 4.0 s. The phase is looked at before each frame, so feeding stops once the recorder has
    // begun to write.
    const double t0 = now;
    for (int i = 0; i < frames && diag.current().phase != StVideoDiag::Phase::Writing; ++i) {
        now = t0 + i / 30.0;
        diag.process(FakeVideoSource::makeFrame(64, 36, uint8_t(i), int64_t(i) * 33333333));
    }
    // Files, meta.json and the final phase are read right after this helper returns, so it has to
    // wait for the writer first.
    diag.waitWritten();
}

} // namespace

// The Video page's rules, the camera preview model against fake devices, and the video
// diagnostic's folder, meta.json and failures.
class TestStVideo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // One instance serves the whole class while the store is changed beneath it, so the tests
    // depend on it reading the store at each call and not keeping values from its construction.
    StVideo m_video{store(), StBgThumbs::shared(), nullptr};

private slots:
    void init() { forget(); }
    // QtTest calls this after each data row, also after one that failed. The preview test expects
    // StLive's count to be exactly 1 and later 0, so nothing may stay registered from an earlier
    // test.
    void cleanup()
    {
        StLive::stopAll();
        forget();
    }

    // The list is kept as one string with a path per line. Empty lines are dropped, but a line of
    // two spaces stays as an entry: lines are not trimmed.
    void bgImages_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("unset") << "" << QStringList{};
        QTest::newRow("gaps") << "/a.png\n\n/b.jpg\n" << QStringList{"/a.png", "/b.jpg"};
        QTest::newRow("blank line") << "/a.png\n  \n" << QStringList{"/a.png", "  "};
    }
    void bgImages()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, list);
        store().setValue(QStringLiteral("bgImages"), stored);
        QCOMPARE(m_video.bgImages(), list);
    }

    // The stored picture changes only together with mode 2. Blur leaves /old.png in place, and the
    // unknown mode 7 is stored as 0 without touching the picture.
    void chooseBackground_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("bgMode");
        QTest::addColumn<QString>("bgImage");
        QTest::newRow("blur ignores the path") << 1 << "/x.png" << 1 << "/old.png";
        QTest::newRow("picture") << 2 << "/x.png" << 2 << "/x.png";
        QTest::newRow("picture without path") << 2 << "" << 0 << "/old.png";
        QTest::newRow("unknown mode") << 7 << "/x.png" << 0 << "/old.png";
    }
    void chooseBackground()
    {
        QFETCH(int, mode);
        QFETCH(QString, path);
        QFETCH(int, bgMode);
        QFETCH(QString, bgImage);
        // The old picture is put in first so that an unwanted write shows up. Reading bgMode with
        // a default of -1 below makes a missing key fail instead of passing as mode 0.
        store().setValue(QStringLiteral("bgImage"), QStringLiteral("/old.png"));
        m_video.chooseBackground(mode, path);
        QCOMPARE(store().intValue(QStringLiteral("bgMode"), -1), bgMode);
        QCOMPARE(store().stringValue(QStringLiteral("bgImage"), {}), bgImage);
    }

    // A file named like a picture that holds something else is refused and nothing changes.
    void backgroundThatIsNotAPicture()
    {
        const QString fake = m_dir.filePath(QStringLiteral("beach.png"));
        QFile f(fake);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is a note, not a picture");
        f.close();
        // For a picture the answer comes back directly: a sentence when it is refused, an empty
        // string when it is taken. The text file carries a .png name, so the extension alone must
        // not decide.
        const QString answer = m_video.addBackground(fake);
        QVERIFY(answer.contains(QStringLiteral("\"beach.png\" is not a picture")));
        QVERIFY(m_video.bgImages().isEmpty());
        QCOMPARE(store().intValue(QStringLiteral("bgMode"), 0), 0);
        QVERIFY(!m_video.addBackground(m_dir.filePath(QStringLiteral("missing.png"))).isEmpty());

        const QString real = m_dir.filePath(QStringLiteral("room.jpg"));
        QImage picture(32, 24, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(real, "JPG"));
        // Adding a picture also selects it: the list gains the path, bgMode becomes 2 and bgImage
        // names the file.
        QCOMPARE(m_video.addBackground(real), QString());
        QCOMPARE(m_video.bgImages(), QStringList{real});
        QCOMPARE(store().intValue(QStringLiteral("bgMode"), 0), 2);
        QCOMPARE(store().stringValue(QStringLiteral("bgImage"), {}), real);
        // Adding it again does not list it twice.
        QCOMPARE(m_video.addBackground(real), QString());
        QCOMPARE(m_video.bgImages().size(), 1);
    }

    // A video the user adds joins the list with its first frame as the tile's picture, cut to
    // the thumbnail's edge; a file that does not decode is refused with a sentence and adds nothing.
    void videoBackground_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("clip"); // empty: no real clip
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QSize>("thumb");
        const QColor c(200, 40, 40);
        QTest::newRow("a small clip keeps its size") << "small.mp4" << QSize(64, 36) << "" << QSize(64, 36);
        // The longer side is brought down to 320 and the other follows in proportion: 640 x 360
        // becomes 320 x 180, and 200 x 400 becomes 160 x 320. The 64 x 36 clip is below that edge
        // and is not enlarged. The upper-case extension has to be accepted as well.
        QTest::newRow("a wide clip is cut to the edge") << "wide.MOV" << QSize(640, 360) << "" << QSize(320, 180);
        QTest::newRow("a tall clip is cut to the edge") << "tall.m4v" << QSize(200, 400) << "" << QSize(160, 320);
        QTest::newRow("not a video at all") << "notes.mp4" << QSize() << "text" << QSize();
        QTest::newRow("a clip cut in half") << "half.mp4" << QSize(320, 180) << "truncate" << QSize();
    }
    void videoBackground()
    {
        QFETCH(QString, file);
        QFETCH(QSize, clip);
        QFETCH(QString, damage);
        QFETCH(QSize, thumb);
        const QString path = m_dir.filePath(file);
        const QColor colour(200, 40, 40);
        // A default QSize is -1 x -1 and not valid, so the plain text row writes no clip. The row
        // cut in half first gets a real clip, which is then shortened, so its beginning is still
        // that of a video.
        if (clip.isValid()) {
            QString why;
            QVERIFY2(tandro::playback::writeColourClip(path, 1, clip.width(), clip.height(), colour, &why),
                     qPrintable(why));
        }
        QFile f(path);
        if (damage == u"text") {
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("this is a note, not a video") > 0);
            f.close();
        } else if (damage == u"truncate") {
            // QFile::resize works by file name here, as the file has not been opened.
            QVERIFY(f.resize(f.size() / 2));
        }
        // Counts the decodings while the real one does the work.
        auto calls = std::make_shared<std::atomic<int>>(0);
        // The real decoder is taken from the function itself and not from the installed hook, so
        // the counting wrappers of successive rows do not stack up.
        const auto real = tandro::playback::firstVideoFrame;
        // The hook stays installed in the shared cache after this test returns. It therefore owns
        // its counter through a shared pointer; a reference to a local would dangle. The counter
        // is atomic so that it may be raised from another thread.
        StBgThumbs::shared().decode = [calls, real](const QString &p, int edge, QString *error) {
            ++*calls;
            return real(p, edge, error);
        };
        // Both spies must exist before addBackground() is called, or a signal sent early would be
        // missed and the wait below would run out.
        QSignalSpy refused(&StBgThumbs::shared(), &StBgThumbs::refused);
        QSignalSpy changed(&StBgThumbs::shared(), &StBgThumbs::changed);
        // Unlike a picture, a video gets an empty answer even when it is broken. The verdict comes
        // later as either refused or changed, so the list and the mode can be checked only after
        // the wait.
        QCOMPARE(m_video.addBackground(path), QString());
        QVERIFY(QTest::qWaitFor([&] { return !refused.isEmpty() || !changed.isEmpty(); }, 20000));
        // After a refusal the list, the mode and the cached picture must look as if the file had
        // not been added.
        if (!thumb.isValid()) {
            QCOMPARE(refused.count(), 1);
            QVERIFY(refused.first().first().toString().contains(QStringLiteral("\"%1\" is not a video").arg(file)));
            QVERIFY(m_video.bgImages().isEmpty());
            QCOMPARE(store().intValue(QStringLiteral("bgMode"), 0), 0);
            QVERIFY(StBgThumbs::shared().image(path).isNull());
            return;
        }
        QCOMPARE(refused.count(), 0);
        QCOMPARE(m_video.bgImages(), QStringList{path});
        QCOMPARE(store().intValue(QStringLiteral("bgMode"), 0), 2);
        QCOMPARE(store().stringValue(QStringLiteral("bgImage"), {}), path);
        const QImage picture = StBgThumbs::shared().image(path);
        QCOMPARE(picture.size(), thumb);
        // Video coding is lossy, so the middle pixel is compared with a tolerance: each channel
        // must be less than 16 away from the colour the clip was written in.
        const QColor mid = picture.pixelColor(thumb.width() / 2, thumb.height() / 2);
        QVERIFY2(std::abs(mid.red() - colour.red()) < 16 && std::abs(mid.green() - colour.green()) < 16 &&
                     std::abs(mid.blue() - colour.blue()) < 16,
                 qPrintable(mid.name()));
        // Asked again, the tile's picture comes from the cache: no second decoding.
        QVERIFY(!StBgThumbs::shared().image(path).isNull());
        QCOMPARE(calls->load(), 1);
        QCOMPARE(changed.count(), 1);
    }

    // The old setting is a number, the new one a string: 3 becomes "color:3", while 0 and the
    // out-of-range 8 become "none".
    void filterPref_data()
    {
        QTest::addColumn<int>("legacy");
        QTest::addColumn<QString>("value");
        QTest::newRow("warm") << 3 << "color:3";
        QTest::newRow("none") << 0 << "none";
        QTest::newRow("out of range") << 8 << "none";
    }
    void filterPref()
    {
        QFETCH(int, legacy);
        QFETCH(QString, value);
        store().setValue(QStringLiteral("video.filter"), legacy);
        // Reading has a side effect: the translated value is also stored under video.zoomFilter.
        // The cleared store matters here, since the case under test is the one with no new-style
        // value yet.
        QCOMPARE(m_video.filterPref(), value);
        QCOMPARE(store().stringValue(QStringLiteral("video.zoomFilter"), {}), value);
    }

    // Each call adds a quarter turn and wraps at 360, so 270 + 90 gives 0. A stored value that is
    // not a quarter turn counts as 0 first, so 45 leads to 90 and not to 135.
    void rotate_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("next");
        QTest::newRow("45 counts as 0") << 45 << 90;
        QTest::newRow("270 wraps") << 270 << 0;
        QTest::newRow("90") << 90 << 180;
    }
    void rotate()
    {
        QFETCH(int, stored);
        QFETCH(int, next);
        store().setValue(QStringLiteral("video.rotation"), stored);
        m_video.rotate();
        QCOMPARE(store().intValue(QStringLiteral("video.rotation"), -1), next);
    }

    // Slider values are rounded to the nearest whole number, with a half going up, and limited to
    // 100 before they are stored. Touch-up and low light follow the same rule.
    void levels_data()
    {
        QTest::addColumn<double>("slider");
        QTest::addColumn<int>("stored");
        QTest::newRow("42.5 rounds up") << 42.5 << 43;
        QTest::newRow("42.4 rounds down") << 42.4 << 42;
        QTest::newRow("above") << 150.0 << 100;
    }
    void levels()
    {
        QFETCH(double, slider);
        QFETCH(int, stored);
        m_video.setTouchUpLevel(slider);
        QCOMPARE(store().intValue(QStringLiteral("video.touchUpLevel"), -1), stored);
        m_video.setLowLightLevel(slider);
        QCOMPARE(store().intValue(QStringLiteral("video.lowLightLevel"), -1), stored);
        // The page shows a stored level out of range at the slider's end.
        store().setValue(QStringLiteral("video.touchUpLevel"), -5);
        // The limit holds on reading too: a stored -5, which did not come through the setter, is
        // shown as 0.
        QCOMPARE(VideoSettingsArea(store()).touchUpLevel(), 0);
    }

    // The fake devices start with one camera, cam-1, so the added cam-2 has index 1. An id that is
    // no longer in the list falls back to the first camera.
    void selectedCamera_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("index");
        QTest::newRow("none saved") << "" << 0;
        QTest::newRow("second") << "cam-2" << 1;
        QTest::newRow("gone") << "cam-9" << 0;
    }
    void selectedCamera()
    {
        QFETCH(QString, saved);
        QFETCH(int, index);
        FakeMediaDevices devices;
        devices.cameraList.push_back({QStringLiteral("cam-2"), QStringLiteral("USB Camera")});
        StCameraModel cam;
        cam.setHubs(&StMediaHubs::shared());
        cam.setDevices(&devices);
        store().setValue(QStringLiteral("camera"), saved);
        cam.refreshList();
        QCOMPARE(cam.selectedIndex(), index);
    }

    // The preview runs, switches camera, and goes dark when its camera is unplugged.
    void previewAndVanishingCamera()
    {
        // The model keeps working with the devices and the processor it is given, so both are
        // declared before it. Locals are destroyed in reverse order, which lets the model go
        // first.
        FakeMediaDevices devices;
        devices.cameraList.push_back({QStringLiteral("cam-2"), QStringLiteral("USB Camera")});
        StVideoDiag diag(SettingsStore::shared(), nullptr);
        StCameraModel cam;
        cam.setHubs(&StMediaHubs::shared());
        cam.setDevices(&devices);
        cam.setProcessor(&diag);
        cam.start();
        // A repeated start must change nothing: StLive still counts one and the generation is
        // still 1 once the camera is live.
        cam.start();
        QCOMPARE(StLive::count(), 1);
        QTRY_VERIFY(cam.live());
        QCOMPARE(cam.generation(), 1);
        QCOMPARE(cam.names(), QStringList({"Desk Camera", "USB Camera"}));
        QVERIFY(devices.camera && devices.camera->id() == QStringLiteral("cam-1"));
        // The frame travels from the fake camera through the model to the processor set above,
        // which the recorder's own counter shows.
        devices.camera->pushFrame(40, 1000);
        QCOMPARE(diag.framesSeenEver(), quint64(1));

        // The generation tells how often a camera was opened. Picking the one already running
        // leaves it at 1; picking the other stores its id and raises it to 2. The switch may need
        // the event loop, hence the retrying check.
        cam.pick(0);
        QCOMPARE(cam.generation(), 1);
        cam.pick(1);
        QCOMPARE(store().stringValue(QStringLiteral("camera"), {}), QStringLiteral("cam-2"));
        QTRY_COMPARE(cam.generation(), 2);
        QCOMPARE(devices.camera->id(), QStringLiteral("cam-2"));

        LogTail log;
        // The last entry is cam-2, the camera now running. The log line is expected as soon as
        // changeDevices() returns, so the log tail is created before it; the change to cam-1 is
        // given time.
        devices.cameraList.pop_back();
        devices.changeDevices();
        QVERIFY(log.lines().contains(QStringLiteral("settings: the camera in the preview was disconnected")));
        // The other camera takes over.
        QTRY_VERIFY(cam.live());
        QCOMPARE(cam.currentId(), QStringLiteral("cam-1"));
        QVERIFY(cam.source()->live());
        // With no camera left there is nothing to switch to, so both the model and its source must
        // be dark at once, without a retry. The model still counts as running until stop() brings
        // StLive back to 0.
        devices.cameraList.clear();
        devices.changeDevices();
        QVERIFY(!cam.live());
        QVERIFY(!cam.source()->live());
        QCOMPARE(cam.lost(), StCameraModel::kLost);
        QVERIFY(cam.names().isEmpty());
        cam.stop();
        QCOMPARE(StLive::count(), 0);
    }

    // Two ways to have no picture: first an empty list, then a camera that is listed but fails to
    // open. The stop() in between is needed because start() on a running model opens nothing new.
    void noCamera()
    {
        FakeMediaDevices devices;
        devices.cameraList.clear();
        StCameraModel cam;
        cam.setHubs(&StMediaHubs::shared());
        cam.setDevices(&devices);
        cam.start();
        QVERIFY(!cam.live());
        devices.cameraList.push_back({QStringLiteral("cam-1"), QStringLiteral("Desk Camera")});
        devices.brokenIds = {QStringLiteral("cam-1")};
        LogTail log;
        cam.stop();
        cam.start();
        QTRY_VERIFY(log.lines().contains(QStringLiteral("settings: the camera preview could not start")));
        QVERIFY(!cam.live());
    }

    // The result includes the surrounding quotes. Tab gets its short escape, another control
    // character the four-digit form, and accented letters and the slash stay as they are.
    void jsonString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("json");
        QTest::newRow("quote and tab") << "a\"b\tc"
                                       << "\"a\\\"b\\tc\"";
        QTest::newRow("control") << QString(QChar(1)) << "\"\\u0001\"";
        QTest::newRow("accent and slash") << "caf\u00e9/x"
                                          << "\"caf\u00e9/x\"";
        QTest::newRow("backslash") << "a\\b"
                                   << "\"a\\\\b\"";
    }
    void jsonString()
    {
        QFETCH(QString, text);
        QFETCH(QString, json);
        QCOMPARE(StVideoDiagCore::jsonString(text), json);
    }

    // The number of decimals is an upper limit, so 12.5 with three stays "12.5", and 4000 keeps
    // the zeros before the point. -0.0001 rounds to zero and must lose its sign. JSON has no NaN
    // or infinity, so both become null.
    void jsonNum_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("json");
        QTest::newRow("12.5") << 12.5 << 3 << "12.5";
        QTest::newRow("30") << 30.0 << 2 << "30";
        QTest::newRow("4000") << 4000.0 << 3 << "4000";
        QTest::newRow("33.3333") << 33.3333 << 3 << "33.333";
        QTest::newRow("minus zero") << -0.0001 << 3 << "0";
        QTest::newRow("nan") << qQNaN() << 3 << "null";
        QTest::newRow("inf") << qInf() << 2 << "null";
    }
    void jsonNum()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, json);
        QCOMPARE(StVideoDiagCore::jsonNum(value, decimals), json);
    }

    // In touch_up, 0 is reserved for "off". While the effect is on, the level is held within 1 to
    // 100: 150 gives 100 and a stored 0 gives 1. send_half is the opposite of video.hd, and a
    // filter without a number counts as 0. Each row sets one key and leaves the others at their
    // defaults.
    void effects_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("member");
        QTest::newRow("filter 7") << "video.zoomFilter" << QVariant("color:7") << "\"filter\":7";
        QTest::newRow("filter empty") << "video.zoomFilter" << QVariant("color:") << "\"filter\":0";
        QTest::newRow("touch-up 150") << "video.touchUpLevel" << QVariant(150) << "\"touch_up\":100";
        QTest::newRow("touch-up 0") << "video.touchUpLevel" << QVariant(0) << "\"touch_up\":1";
        QTest::newRow("touch-up off") << "video.touchUp" << QVariant(false) << "\"touch_up\":0";
        QTest::newRow("rotation 45") << "video.rotation" << QVariant(45) << "\"rotation\":0";
        QTest::newRow("hd off") << "video.hd" << QVariant(false) << "\"send_half\":true";
    }
    void effects()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, member);
        store().setValue(key, value);
        QVERIFY2(StVideoDiagEffects::current(SettingsStore::shared()).json().contains(member),
                 qPrintable(StVideoDiagEffects::current(SettingsStore::shared()).json()));
    }

    // A whole recording: the folder's files and meta.json.
    void diagnosticFolder()
    {
        // The recorder holds the clock by reference and the effects by pointer, so both must be
        // declared before it and outlive it.
        double now = 50;
        Shrink shrink;
        StVideoDiag diag(SettingsStore::shared(), &shrink);
        diag.setRoot(m_dir.filePath(QStringLiteral("diag")));
        diag.setClock([&] { return now; });
        // The quotes in the name have to be escaped in meta.json; the check below reads the name
        // back through the JSON parser.
        diag.attach(QStringLiteral("Desk \"HD\" Camera"), QStringLiteral("cam-1"));
        // start() returns an optional reason for refusing, so no value means that recording is set
        // up. It then waits for a first frame. A second call returns kBusy and must not disturb
        // the first.
        QVERIFY(!diag.start());
        QCOMPARE(diag.current().phase, StVideoDiag::Phase::Waiting);
        QCOMPARE(diag.current().secondsLeft, 4);
        QCOMPARE(diag.start().value_or(QString()), StVideoDiag::kBusy);
        record(diag, now);
        const StVideoDiag::Progress p = diag.current();
        QCOMPARE(p.phase, StVideoDiag::Phase::Done);
        QVERIFY2(p.message.startsWith(QStringLiteral("121 frames, ")), qPrintable(p.message));
        const QDir folder(p.folder);
        QStringList files = folder.entryList(QDir::Files, QDir::Name);
        QCOMPARE(files, QStringList({"alpha.mp4", "meta.json", "out.mp4", "raw.mp4", "raw_000.nv12", "raw_001.nv12",
                                     "raw_002.nv12", "raw_003.nv12", "raw_004.nv12", "raw_005.nv12"}));
        // NV12 holds a full-size luma plane and half as many bytes of chroma: 64 * 36 = 2304, plus
        // 1152, makes 3456.
        QCOMPARE(QFileInfo(folder.filePath(QStringLiteral("raw_003.nv12"))).size(), 64 * 36 * 3 / 2);
        for (const char *mp4 : {"raw.mp4", "out.mp4", "alpha.mp4"})
            QVERIFY(QFileInfo(folder.filePath(QString::fromLatin1(mp4))).size() > 1000);

        const QJsonObject meta = readMeta(p.folder);
        QCOMPARE(meta.value("format").toString(), QStringLiteral("tandro-video-diag"));
        QCOMPARE(meta.value("camera").toObject().value("name").toString(), QStringLiteral("Desk \"HD\" Camera"));
        QCOMPARE(meta.value("camera").toObject().value("width").toInt(), 64);
        const QJsonObject capture = meta.value("capture").toObject();
        QCOMPARE(capture.value("frames_seen").toInt(), 121);
        QCOMPARE(capture.value("frames_stored").toInt(), 121);
        QCOMPARE(capture.value("nv12_samples").toInt(), 6);
        QCOMPARE(capture.value("wall_ms").toDouble(), 4000.0);
        const QJsonArray listed = meta.value("files").toArray();
        // The folder holds ten files but nine are listed, as meta.json leaves itself out. The list
        // has its own order, not the alphabetical one above, so index 7 is out.mp4.
        QCOMPARE(listed.size(), 9);
        QCOMPARE(listed.at(7).toObject().value("name").toString(), QStringLiteral("out.mp4"));
        QCOMPARE(listed.at(7).toObject().value("width").toInt(), 32);
        const QJsonArray frames = meta.value("frames").toArray();
        QCOMPARE(frames.size(), 121);
        // A rate needs an earlier frame to measure from, so the first has null. In nv12_sample, -1
        // marks a frame that brought no sample: frame 20 brought number 1, frame 21 none. cam_in
        // counts the frame itself, so index 120 has 121.
        QVERIFY(frames.at(0).toObject().value("cam_fps").isNull());
        QCOMPARE(frames.at(20).toObject().value("nv12_sample").toInt(), 1);
        QCOMPARE(frames.at(21).toObject().value("nv12_sample").toInt(), -1);
        QCOMPARE(frames.at(120).toObject().value("cam_in").toInt(), 121);
        QVERIFY(qAbs(frames.at(2).toObject().value("cam_fps").toDouble() - 30.0) < 0.01);
        // Every file listed is there, with its size.
        for (const QJsonValue &f : listed)
            QCOMPARE(qint64(f.toObject().value("bytes").toDouble()),
                     QFileInfo(folder.filePath(f.toObject().value("name").toString())).size());
    }

    // Frames the raw file could not take are counted in the summary, with the reason a user can act on.
    void framesWithoutPixels()
    {
        double now = 10;
        StVideoDiag diag(SettingsStore::shared(), nullptr);
        diag.setRoot(m_dir.filePath(QStringLiteral("sizes")));
        diag.setClock([&] { return now; });
        QVERIFY(!diag.start());
        for (int i = 0; i < 121 && diag.current().phase != StVideoDiag::Phase::Writing; ++i) {
            now = 10 + i / 30.0;
            // The first frame is 64 wide, and frames 3, 7 and so on up to 119 are 32 x 18. That
            // makes (119 - 3) / 4 + 1 = 30 frames without pixels, which still count among the 121.
            const int w = i % 4 == 3 ? 32 : 64;
            diag.process(FakeVideoSource::makeFrame(w, w * 9 / 16, uint8_t(i), int64_t(i) * 33333333));
        }
        diag.waitWritten();
        const QString message = diag.current().message;
        QVERIFY2(message.startsWith(QStringLiteral("121 frames, ")), qPrintable(message));
        QVERIFY2(message.endsWith(QStringLiteral(", 30 without pixels (queue full)")), qPrintable(message));
    }

    // A file that cannot be made is named in the errors, and the others are still written.
    void fileThatCannotBeMade_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("raw") << "raw.mp4";
        QTest::newRow("out") << "out.mp4";
        QTest::newRow("alpha") << "alpha.mp4";
    }
    void fileThatCannotBeMade()
    {
        QFETCH(QString, file);
        double now = 20;
        StVideoDiag diag(SettingsStore::shared(), nullptr);
        diag.setRoot(m_dir.filePath(QStringLiteral("blocked-") + file));
        diag.setClock([&] { return now; });
        QVERIFY(!diag.start());
        const QString folder = diag.current().folder;
        // A directory with a child in it takes the file's name, so it can neither be opened for
        // writing nor be removed as an empty one. This must come after start(), which decides the
        // folder, and before the first frame is fed.
        QVERIFY(QDir().mkpath(folder + u'/' + file + QStringLiteral("/x")));
        record(diag, now);
        const QStringList errors =
            readMeta(folder).value("capture").toObject().value("errors").toVariant().toStringList();
        QVERIFY2(errors.contains(file + QStringLiteral(": the file could not be created")), qPrintable(errors.join(u'\n')));
        for (const QString &other : {QStringLiteral("raw.mp4"), QStringLiteral("out.mp4"), QStringLiteral("alpha.mp4")})
            if (other != file)
                QVERIFY(QFileInfo(folder + u'/' + other).size() > 0);
    }

    // Exactly 3.0 s after the start the recorder still waits; at 3.1 s it has failed. No frame or
    // timer is involved, since asking for current() is enough to notice. The folder that start()
    // made is removed again, so a failed attempt leaves nothing behind.
    void noFramesFailsAfterThreeSeconds()
    {
        double now = 10;
        StVideoDiag diag(SettingsStore::shared(), nullptr);
        diag.setRoot(m_dir.filePath(QStringLiteral("quiet")));
        diag.setClock([&] { return now; });
        QVERIFY(!diag.start());
        const QString folder = diag.current().folder;
        QVERIFY(QFileInfo(folder).isDir());
        now += 3.0;
        QCOMPARE(diag.current().phase, StVideoDiag::Phase::Waiting);
        now += 0.1;
        const StVideoDiag::Progress p = diag.current();
        QCOMPARE(p.phase, StVideoDiag::Phase::Failed);
        QCOMPARE(p.message, StVideoDiag::kNoFrames);
        QVERIFY(!QFileInfo::exists(folder));
        // A failed one allows a new start.
        QVERIFY(!diag.start());
    }

    void takenFolderGetsANumber()
    {
        const QString root = m_dir.filePath(QStringLiteral("taken"));
        // Folders are made for the stamps of t, t + 1 s and t + 2 s, so start() meets a taken name
        // if it comes up to two seconds late, and has to add " (2)".
        const QDateTime t = QDateTime::currentDateTime();
        // Whichever second the start falls in, its stamp's folder is already there.
        for (int s = 0; s < 3; ++s)
            QVERIFY(QDir().mkpath(root + u'/' + StVideoDiagCore::folderStamp(t.addSecs(s))));
        StVideoDiag diag(SettingsStore::shared(), nullptr);
        diag.setRoot(root);
        QVERIFY(!diag.start());
        QVERIFY2(diag.current().folder.endsWith(QStringLiteral(" (2)")), qPrintable(diag.current().folder));
    }

    // The segmentation's grids go to mask_smooth.y8 each time they change; meta.json names the
    // segmentation's status lines and the grid size, and which frame brought which record.
    void maskGrids_data()
    {
        // QtTest pairs data and test functions by name, so this belongs to maskGrids() although
        // another test stands in between.
        QTest::addColumn<bool>("grids");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("grids") << true << false;
        QTest::newRow("mask file cannot be written") << true << true;
        QTest::newRow("no grid, segmentation off") << false << false;
    }
    // The matte is the grid stretched over the picture, cell centres on pixel centres.
    void matteFromTheGrid_data()
    {
        QTest::addColumn<int>("gridWidth");
        QTest::addColumn<QByteArray>("cells");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("matte"); // empty: no matte
        // Pixel x reads the grid at (x + 0.5) * 2 / 4 - 0.5, held within the first and last cell.
        // For x = 0 to 3 that is 0, 0.25, 0.75 and 1, times 255: 0, 64, 191 and 255. The explicit
        // length is needed because the literal begins with a zero byte.
        QTest::newRow("two cells over four pixels")
            << 2 << QByteArray("\x00\xff", 2) << 4 << QByteArray("\x00\x40\xbf\xff", 4);
        QTest::newRow("one cell fills the row") << 1 << QByteArray("\x80", 1) << 3 << QByteArray("\x80\x80\x80", 3);
        QTest::newRow("too few bytes for the grid") << 3 << QByteArray("\x00\xff", 2) << 4 << QByteArray();
    }
    void matteFromTheGrid()
    {
        QFETCH(int, gridWidth);
        QFETCH(QByteArray, cells);
        QFETCH(int, width);
        QFETCH(QByteArray, matte);
        const MtPersonMask grid{std::vector<uint8_t>(cells.begin(), cells.end()), gridWidth, 1};
        // The plane is filled beforehand so that a refused call can be shown to leave it
        // untouched.
        QByteArray plane(width, '\x11');
        const bool made = StVideoDiagMasks::scaleMatte(grid, width, 1, reinterpret_cast<uint8_t *>(plane.data()));
        QCOMPARE(made, !matte.isEmpty());
        QCOMPARE(plane, made ? matte : QByteArray(width, '\x11'));
        QVERIFY(!StVideoDiagMasks::scaleMatte(std::nullopt, width, 1, reinterpret_cast<uint8_t *>(plane.data())));
    }

    void maskGrids()
    {
        QFETCH(bool, grids);
        QFETCH(bool, blocked);
        // The buffer is larger than the grid, and only its first w * h bytes count, so a writer
        // that stored the whole vector would make the file too long. The first cell is one higher
        // than the rest, which marks where a record begins.
        auto gridOf = [](int w, int h, uint8_t value) {
            MtPersonMask g;
            g.width = w;
            g.height = h;
            g.bytes.assign(262144, 0);
            std::fill_n(g.bytes.begin(), w * h, value);
            g.bytes[0] = uint8_t(value + 1);
            return g;
        };
        const QStringList lines{QStringLiteral("person mask: ONNX models - ready"), QStringLiteral("face: off (x)")};
        // Frames 0-9 none, 10-19 A, 20-29 B, 30-39 another size, then A again.
        class Scripted final : public StVideoDiag::Segmentation
        {
        public:
            // A local class cannot use the variables of the function around it, so the lines, the
            // switch and the grid maker come in through the constructor.
            Scripted(QStringList lines, bool grids, decltype(gridOf) make)
                : m_lines(std::move(lines))
                , m_grids(grids)
                , m_make(make)
            {
            }
            QStringList report() const override { return m_lines; }
            bool ready() const override { return m_grids; }
            std::optional<MtPersonMask> grid() override
            {
                // The script counts calls, not frames, so the expected frame numbers hold only
                // while the recorder asks for the grid once per frame.
                const int i = m_call++;
                if (!m_grids || i < 10)
                    return std::nullopt;
                if (i >= 30 && i < 40)
                    return m_make(20, 9, 50);
                return m_make(16, 9, i < 20 || i >= 40 ? 200 : 30);
            }

        private:
            QStringList m_lines;
            bool m_grids;
            decltype(gridOf) m_make;
            int m_call = 0;
        } seg(lines, grids, gridOf);
        double now = 70;
        StVideoDiag diag(SettingsStore::shared(), nullptr);
        diag.setRoot(m_dir.filePath(QStringLiteral("masks")));
        diag.setClock([&] { return now; });
        diag.setSegmentation(&seg);
        QVERIFY(!diag.start());
        const QString folder = diag.current().folder;
        // The folder is known only after start(), and the name must be taken before frame 10
        // brings the first grid.
        if (blocked)
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/mask_smooth.y8")));
        record(diag, now);
        QCOMPARE(diag.current().phase, StVideoDiag::Phase::Done);

        const QJsonObject meta = readMeta(folder);
        const QJsonObject segmentation = meta.value("segmentation").toObject();
        QCOMPARE(segmentation.value("model").toString(), lines.join(QStringLiteral("; ")));
        QCOMPARE(segmentation.value("engines").toVariant().toStringList(), lines);
        QCOMPARE(segmentation.value("provider").toString(),
                 grids ? QStringLiteral("ONNX models") : QStringLiteral("off"));
        QCOMPARE(segmentation.value("model_w").toInt(), grids ? 16 : 0);
        QCOMPARE(segmentation.value("model_h").toInt(), grids ? 9 : 0);
        const QJsonObject capture = meta.value("capture").toObject();
        // Records come from frames 10, 20 and 40. Repeats of the same grid add none, and the 20 x
        // 9 grids of frames 30 to 39 do not fit the 16 x 9 set by the first. The count is 3 even
        // when the mask file itself cannot be written.
        QCOMPARE(capture.value("mask_records").toInt(), grids ? 3 : 0);
        const QStringList errors = capture.value("errors").toVariant().toStringList();
        QCOMPARE(errors.contains(QStringLiteral("could not create the .y8 mask files")), blocked);
        // The last error explains which mask files are absent on purpose. mask_raw.y8 is named in
        // each case, mask_smooth.y8 only when no grid came.
        QVERIFY2(errors.last().startsWith(grids ? QStringLiteral("mask_raw.y8 not written")
                                                : QStringLiteral("mask_smooth.y8 / mask_raw.y8 not written")),
                 qPrintable(errors.last()));
        if (!grids)
            QVERIFY(errors.last().contains(QStringLiteral("the person segmentation is off")));
        // alpha.mp4 carries the matte once a mask came; only without one is it black.
        QCOMPARE(errors.contains(QStringLiteral("alpha.mp4 is black - no person mask was made while recording")), !grids);

        const QJsonArray frames = meta.value("frames").toArray();
        QList<int> brought;
        for (const QJsonValue &f : frames) {
            const QJsonObject o = f.toObject();
            QCOMPARE(o.value("model_ran").toBool(), o.value("mask_index").toInt() >= 0);
            if (o.value("mask_index").toInt() >= 0)
                brought.append(o.value("i").toInt());
        }
        QCOMPARE(brought, grids ? QList<int>({10, 20, 40}) : QList<int>());

        bool listed = false;
        for (const QJsonValue &f : meta.value("files").toArray())
            if (f.toObject().value("name").toString() == QStringLiteral("mask_smooth.y8")) {
                listed = true;
                QCOMPARE(f.toObject().value("frames").toInt(), 3);
                QCOMPARE(f.toObject().value("width").toInt(), 16);
            }
        QCOMPARE(listed, grids && !blocked);
        if (grids && !blocked) {
            QFile file(folder + QStringLiteral("/mask_smooth.y8"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray all = file.readAll();
            // Three records of 16 * 9 = 144 bytes follow each other without a header. Byte 0 is
            // the raised first cell, 201; byte 145 is the second cell of B, 30; from byte 288 on,
            // A is repeated and must equal the first record.
            QCOMPARE(all.size(), 3 * 16 * 9);
            QCOMPARE(uint8_t(all.at(0)), uint8_t(201));
            QCOMPARE(uint8_t(all.at(1)), uint8_t(200));
            QCOMPARE(uint8_t(all.at(144 + 1)), uint8_t(30));
            QCOMPARE(all.mid(288), all.left(144));
        }
    }

    // meta.json that cannot be written leaves nothing under its name, and the row says so.
    void metaWriteFails()
    {
        double now = 0;
        StVideoDiag diag(SettingsStore::shared(), nullptr);
        diag.setRoot(m_dir.filePath(QStringLiteral("nometa")));
        diag.setClock([&] { return now; });
        QVERIFY(!diag.start());
        const QString folder = diag.current().folder;
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/meta.json")));
        LogTail log;
        record(diag, now);
        QVERIFY(log.lines().contains(QStringLiteral("video diagnostic: meta.json could not be written")));
        QVERIFY(QFileInfo(folder + QStringLiteral("/meta.json")).isDir());
        // The filter also matches longer names that begin with meta.json, so a temporary file left
        // beside it would be found. The blocking directory is not counted, as only files are asked
        // for.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("meta.json*")}, QDir::Files), QStringList());
        QVERIFY(diag.current().message.endsWith(QStringLiteral("meta.json could not be written")));
        QVERIFY(QFileInfo(folder + QStringLiteral("/raw.mp4")).size() > 0);
    }

    // A disk that takes no more: the recording stops, what was written stays, and it says so.
    void fullDisk()
    {
        // The limit is tested in a child process, so whatever it sets for its own writing cannot
        // affect this one. Its second argument is the byte count that raw.mp4 is checked against
        // below.
        QProcess child;
        const QString root = m_dir.filePath(QStringLiteral("full"));
        child.start(QStringLiteral(ST_DIAG_CHILD), {root, QStringLiteral("262144")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("phase 5")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("The disk is full")), qPrintable(out));
        // The child prints the folder after the word "folder", and the path runs to the end of
        // that line. Taking everything after the first match keeps a path that contains the same
        // word whole.
        const QString folder = out.section(QStringLiteral("folder "), 1).section(u'\n', 0, 0);
        const qint64 raw = QFileInfo(folder + QStringLiteral("/raw.mp4")).size();
        QVERIFY2(raw > 0 && raw <= 262144, qPrintable(QString::number(raw)));
        const QJsonObject meta = readMeta(folder);
        // readMeta() returns an empty object for a file that is missing or cut short, so this
        // shows that meta.json was finished although the recording was not.
        QVERIFY(!meta.isEmpty());
        QVERIFY(meta.value("capture").toObject().value("errors").toVariant().toStringList().join(u'\n').contains(
            QStringLiteral("the disk took no more")));
    }

    // meta.json larger than the disk takes: nothing, not a cut-off file, under its name.
    void metaCutShort()
    {
        QProcess child;
        const QString root = m_dir.filePath(QStringLiteral("short"));
        child.start(QStringLiteral(ST_DIAG_CHILD), {root, QStringLiteral("40000"), QStringLiteral("flat")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        const QString folder = out.section(QStringLiteral("folder "), 1).section(u'\n', 0, 0);
        QVERIFY2(QFileInfo(folder + QStringLiteral("/raw.mp4")).size() > 0, qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("meta.json could not be written")), qPrintable(out));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/meta.json")));
        // Hidden files are included, so a temporary file with a leading dot and a matching name
        // pattern is not the only thing ruled out: hidden attributes do not hide a leftover
        // either.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("meta.json*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // The row and the recorder share one clock. The row becomes available only once the recorder
    // has seen a recent frame, and refresh() is called by hand because no event loop runs between
    // these steps.
    void rowTexts()
    {
        double now = 100;
        StVideoDiag diag(SettingsStore::shared(), nullptr);
        diag.setRoot(m_dir.filePath(QStringLiteral("row")));
        diag.setClock([&] { return now; });
        StVideoDiagModel row;
        row.setRecorder(&diag);
        row.setClock([&] { return now; });
        row.start();
        QVERIFY(!row.enabled());
        QCOMPARE(row.tip(), StVideoDiagModel::kTurnOn);
        diag.process(FakeVideoSource::makeFrame(64, 36, 1, 0));
        row.refresh();
        QVERIFY(row.enabled());
        QCOMPARE(row.tip(), QString());
        row.run();
        QCOMPARE(row.label(), QStringLiteral("Recording diagnostic\u2026 4"));
        QCOMPARE(row.status(), QStringLiteral("Keep moving as you normally do in class."));
        QVERIFY(!row.enabled());
        // A second press during a recording must leave the row as it is, without showing the
        // recorder's busy answer.
        row.run();
        QCOMPARE(row.status(), QStringLiteral("Keep moving as you normally do in class."));
        record(diag, now);
        row.refresh();
        QCOMPARE(row.label(), StVideoDiagModel::kIdle);
        QVERIFY(row.savedText().startsWith(QStringLiteral("Saved to ") + diag.current().folder));
        QCOMPARE(row.folder(), diag.current().folder);
        // The camera stopped 1.2 s ago: no new recording.
        now += 1.3;
        // The last frame came at 100 + 4.0 s and the clock now stands at 105.3, so the camera
        // counts as off and the row is disabled, although a recording was just saved.
        row.refresh();
        QVERIFY(!row.enabled());
        row.stop();
    }
};

// Without a GUI application the tests need no display. QImage works that way, but window or pixmap
// code added here would not; the application's event loop still serves the retrying checks and
// signals.
QTEST_GUILESS_MAIN(TestStVideo)
#include "tst_st_video.moc"
