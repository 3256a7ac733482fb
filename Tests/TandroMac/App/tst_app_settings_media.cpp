// The settings pages that use the machine's media, as the app wires them, on a private X
// server with the generated camera and tone and a sound server of the test's own: the Video
// page previews the camera with a chosen background and filter and saves a video diagnostic;
// the Audio page's tests play and record; the Statistics page shows a running meeting's
// figures. With TANDRO_GRAB_DIR set, the pages are saved there in light and dark.
#include "CaptionsController.h"
#include "MeetingWorld.h"
#include "AppWindows.h"

#include "FxCatalog.h"
#include "FxEngine.h"
#include "FxOnnx.h"
#include "FxOnnxSeg.h"
#include "LogTail.h"
#include "MtMeetingMaker.h"
#include "ShAreaLinks.h"
#include "MtMeetingWindows.h"
#include "MtVideoFx.h"
#include "MtVideoView.h"
#include "PrivatePulse.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "ShAppWiring.h"
#include "ShFeedbackModel.h"
#include "ShFeedbackWindow.h"
#include "ShPopupHost.h"
#include "ShLive.h"
#include "StAudioModel.h"
#include "StCameraModel.h"
#include "StC.h"
#include "StStatsLive.h"
#include "StVideo.h"
#include "StVideoDiag.h"
#include "StWindowController.h"
#include "TestEnv.h"
#include "FirstFrame.h"
#include "FxVideoBg.h"
#include "XvfbMain.h"

#include "SettingsStore.h"
#include "ShThemeCenter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QTest>

#include <cmath>


namespace {

QQuickView *window()
{
    return StWindowController::shared().window();
}

QQuickItem *item(const QString &name)
{
    return window() ? findItem(window()->contentItem(), name) : nullptr;
}

template <typename T> T *model()
{
    return window() ? window()->contentItem()->findChild<T *>() : nullptr;
}

bool open(const QString &page)
{
    StWindowController::shared().open(page, {});
    return window() && QTest::qWaitForWindowExposed(window());
}

void click(QQuickItem *target)
{
    QTest::mouseClick(window(), Qt::LeftButton, {},
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
}

void grab(const QString &name)
{
    for (const bool dark : {false, true}) {
        SettingsStore::shared().setValue(QStringLiteral("general.colorMode"), dark ? "dark" : "light");
        QTRY_COMPARE(StC::shared().isDark(), dark);
        QmlWarnings::grabIfAsked(window(), name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
    }
    SettingsStore::shared().remove(QStringLiteral("general.colorMode"));
}

// RMS of a 16-bit mono WAVE's samples, in full-scale units.
double waveRms(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray all = f.readAll();
    if (all.size() <= 44)
        return -1;
    const auto *s = reinterpret_cast<const qint16 *>(all.constData() + 44);
    const qsizetype n = (all.size() - 44) / 2;
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(n)) / 32768.0;
}

} // namespace

class TestAppSettingsMedia : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivatePulse> m_pulse;
    std::unique_ptr<MeetingWorld> m_world;
    std::unique_ptr<MtMeetingMaker> m_maker;
    std::unique_ptr<MtMeetingWindows> m_windows;
    QQmlEngine m_engine;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // The models' start-up trial times the first runs: a loaded test machine must not turn
        // the person mask down as too slow.
        FxOnnx::setTrialTimeForTests(1.0);
        // The person mask's models, as the app has them beside itself.
        if (qEnvironmentVariableIsEmpty("TANDRO_MODELS_DIR"))
            qputenv("TANDRO_MODELS_DIR", TANDRO_APP_MODELS);
        if (PrivatePulse::installed()) {
            m_pulse = std::make_unique<PrivatePulse>();
            QVERIFY(m_pulse->start());
            QVERIFY(m_pulse->nullSink(QStringLiteral("spkA")) >= 0);
            QVERIFY(m_pulse->pactl({QStringLiteral("set-default-sink"), QStringLiteral("spkA")}).first);
            QVERIFY(m_pulse->pactl({QStringLiteral("set-sink-volume"), QStringLiteral("spkA"), QStringLiteral("40%")})
                        .first);
        }
        m_world = std::make_unique<MeetingWorld>();
        QVERIFY(m_world->start());
        QVERIFY(!m_world->signInTeacher().isEmpty());
        ShAppWiring::install();
        // The colour mode reaches the app's roles as at launch, so the dark pictures are dark.
        ShThemeCenter::shared().start();
        m_maker = std::make_unique<MtMeetingMaker>(appHubs(), *m_world->rooms, ScShareHubs::process(), &m_world->audio,
                                                   &m_world->clock, nullptr, &ShAreaLinks::meetingLink());
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_windows = std::make_unique<MtMeetingWindows>(*m_maker, &m_engine);
        ShPopupHost::useEngine(&m_engine);
        ShLive::shared().setWindows(m_windows.get());
        ShLive::shared().start();
    }

    void cleanup()
    {
        if (window())
            StWindowController::shared().close();
        QTRY_VERIFY(!window());
    }

    void cleanupTestCase()
    {
        AppState::shared().setRoute(AppRoute::home());
        QCoreApplication::processEvents();
        ShLive::shared().setWindows(nullptr);
    }

    // The preview shows the camera through the effects: choosing blur softens the room behind
    // the person in the picture the page draws, and none brings the sharp camera back.
    void previewShowsTheBlur()
    {
        // A photograph of a person, so that the person mask has someone to keep sharp.
        qputenv("TANDRO_FAKE_CAMERA", "picture:" TANDRO_PHOTO);
        auto camera = qScopeGuard([] { qunsetenv("TANDRO_FAKE_CAMERA"); });
        SettingsStore::shared().setValue(QStringLiteral("bgMode"), 0);
        // The picture is measured here, not the budget: a loaded machine must not show the
        // frames unprocessed.
        MtVideoFx::shared().setBudgetMs(5000);
        auto budget = qScopeGuard([] { MtVideoFx::shared().setBudgetMs(MtVideoFx::kDefaultBudgetMs); });
        QVERIFY(open(QStringLiteral("Video & effects")));
        auto *view = qobject_cast<MtVideoView *>(item(QStringLiteral("videoPreview")));
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->framesDrawn() > 3, 15000);
        // Inside the shown picture: the mean grey, and the mean square difference of neighbouring
        // grey values, which a blur lowers much as it spreads each edge over many pixels.
        struct Look
        {
            double mean = -1, edges = -1;
        };
        auto look = [&] {
            // The page may make its view again when the effects change.
            QQuickItem *shown = item(QStringLiteral("videoPreview"));
            Look l;
            if (!shown)
                return l;
            const QRect r = shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height())).toAlignedRect();
            const QImage shot = window()->grabWindow().copy(r).convertToFormat(QImage::Format_Grayscale8);
            double sum = 0, grey = 0;
            long n = 0;
            // The top corners: the room behind her head.
            const int w = shot.width(), h = shot.height() / 4;
            for (int y = 0; y < h; ++y) {
                const uchar *row = shot.constScanLine(y);
                for (int x = 1; x < w; ++x) {
                    if (x > w / 4 && x < w - w / 4)
                        continue;
                    ++n;
                    const double d = double(row[x]) - double(row[x - 1]);
                    sum += d * d;
                    grey += row[x];
                }
            }
            if (n) {
                l.mean = grey / double(n);
                l.edges = sum / double(n);
            }
            return l;
        };
        const Look plain = look();
        QVERIFY2(plain.edges > 1.0 && plain.mean > 0.2,
                 qPrintable(QStringLiteral("%1 %2").arg(plain.edges).arg(plain.mean)));
        QQuickItem *tabs = item(QStringLiteral("videoTabs"));
        QVERIFY(tabs);
        QVERIFY(QMetaObject::invokeMethod(tabs, "chosen", Q_ARG(int, 2)));
        QQuickItem *blur = item(QStringLiteral("bg:blur"));
        QVERIFY(blur);
        click(blur);
        QCOMPARE(SettingsStore::shared().intValue(QStringLiteral("bgMode"), 0), 1);
        // The same light spread out: the camera still shows, not a dark view.
        auto blurred = [&] {
            const Look l = look();
            return l.edges >= 0 && l.edges < 0.3 * plain.edges && l.mean > 0.5 * plain.mean &&
                   l.mean < 1.5 * plain.mean;
        };
        QVERIFY2(QTest::qWaitFor(blurred, 15000),
                 qPrintable(QStringLiteral("%1 -> %2 (%3)")
                                .arg(plain.edges)
                                .arg(look().edges)
                                .arg(MtVideoFx::preview().noMaskReason())));
        grab(QStringLiteral("settings-preview-blur"));
        SettingsStore::shared().setValue(QStringLiteral("bgMode"), 0);
        QVERIFY2(QTest::qWaitFor([&] { return look().edges > 0.6 * plain.edges; }, 15000),
                 qPrintable(QStringLiteral("%1 -> %2").arg(plain.edges).arg(look().edges)));
    }

    // The generated camera shows in the preview; a background and a filter chosen on the
    // page reach the camera's frame processor; a file that is not a picture is refused.
    void videoPreviewWithBackgroundAndFilter()
    {
        QVERIFY(open(QStringLiteral("Video & effects")));
        auto *view = qobject_cast<MtVideoView *>(item(QStringLiteral("videoPreview")));
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->framesDrawn() > 3, 15000);
        QQuickItem *tabs = item(QStringLiteral("videoTabs"));
        QVERIFY(tabs);
        // Scrolling by hand lights the tab of the section that reached the top.
        QQuickItem *scroll = item(QStringLiteral("videoScroll"));
        QVERIFY(scroll);
        QQuickItem *filters = findItem(scroll, QStringLiteral("filters"));
        QVERIFY(filters);
        scroll->setProperty("contentY",
                            filters->mapToItem(scroll->property("contentItem").value<QQuickItem *>(), {}).y());
        QCOMPARE(tabs->property("selected").toInt(), 4);
        scroll->setProperty("contentY", 0);
        QCOMPARE(tabs->property("selected").toInt(), 0);
        QVERIFY(QMetaObject::invokeMethod(tabs, "chosen", Q_ARG(int, 2)));
        QQuickItem *blur = item(QStringLiteral("bg:blur"));
        QVERIFY(blur);
        click(blur);
        QCOMPARE(SettingsStore::shared().intValue(QStringLiteral("bgMode"), 0), 1);
        QTRY_COMPARE(MtVideoFx::shared().prefs().bgMode, 1);
        QVERIFY(QMetaObject::invokeMethod(tabs, "chosen", Q_ARG(int, 4)));
        click(item(QStringLiteral("filter:Warm")));
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("video.zoomFilter"), {}),
                 QStringLiteral("color:3"));
        QTRY_COMPARE(MtVideoFx::shared().prefs().filter, 3);

        // A frame tile shows the engine's thumbnail and its choice reaches the camera path,
        // ending the colour filter.
        const QList<FxItem> frames = FxCatalog::items(FxKind::frame);
        QVERIFY(!frames.isEmpty());
        QQuickItem *frame = item(QStringLiteral("sticker:frame:") + frames.first().itemId);
        QVERIFY(frame);
        QTRY_VERIFY_WITH_TIMEOUT(findItem(frame, QStringLiteral("art"))->property("hasPicture").toBool(), 10000);
        click(frame);
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("video.zoomFilter"), {}),
                 QStringLiteral("frame:") + frames.first().itemId);
        QVERIFY(frame->property("chosen").toBool());
        QVERIFY(!item(QStringLiteral("filter:Warm"))->property("chosen").toBool());
        QTRY_COMPARE(FxEngine::shared().choice().frame, frames.first().index);
        QTRY_COMPARE(MtVideoFx::shared().prefs().filter, 0);
        // The tiles are keyboard focus stops in the grid's order: Tab from the last colour tile
        // reaches the first sticker, and Space on the next one chooses it.
        item(QStringLiteral("filter:Faded"))->forceActiveFocus();
        QTest::keyClick(window(), Qt::Key_Tab);
        QCOMPARE(window()->activeFocusItem(), frame);
        QTest::keyClick(window(), Qt::Key_Tab);
        QQuickItem *next = window()->activeFocusItem();
        QVERIFY(next && next != frame && next->objectName().startsWith(QStringLiteral("sticker:")));
        QTest::keyClick(window(), Qt::Key_Space);
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("video.zoomFilter"), {}),
                 next->objectName().mid(8));

        // An avatar, then an eyebrow shape in a chosen colour from the studio looks.
        const QList<FxItem> avatars = FxCatalog::items(FxKind::avatar);
        QVERIFY(!avatars.isEmpty());
        QVERIFY(QMetaObject::invokeMethod(tabs, "chosen", Q_ARG(int, 3)));
        QQuickItem *avatar = item(QStringLiteral("avatar:") + avatars.first().itemId);
        QVERIFY(avatar);
        click(avatar);
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("video.avatar"), {}), avatars.first().itemId);
        QTRY_COMPARE(FxEngine::shared().choice().avatar, avatars.first().index);
        click(item(QStringLiteral("avatar:none")));
        QTRY_COMPARE(FxEngine::shared().choice().avatar, -1);
        QVERIFY(QMetaObject::invokeMethod(tabs, "chosen", Q_ARG(int, 5)));
        QQuickItem *grey = item(QStringLiteral("browColour:Grey"));
        QVERIFY(grey && !grey->isVisible());
        click(item(QStringLiteral("brow:2")));
        QTRY_COMPARE(FxEngine::shared().choice().brow.index, 2);
        QTRY_VERIFY(grey->isVisible());
        // From the keyboard: the row has only just been laid out.
        grey->forceActiveFocus();
        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_COMPARE(FxEngine::shared().choice().brow.rgb, 0x9E9E9Eu);
        QTRY_VERIFY(item(QStringLiteral("brow:2"))->property("chosen").toBool());

        const QString note = m_dir.filePath(QStringLiteral("holiday.jpg"));
        QFile f(note);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("plain text") > 0);
        f.close();
        QVERIFY(StVideo::shared().addBackground(note).contains(QStringLiteral("is not a picture")));
        QCOMPARE(SettingsStore::shared().intValue(QStringLiteral("bgMode"), 0), 1);
        const QString picture = m_dir.filePath(QStringLiteral("classroom.png"));
        QImage art(64, 36, QImage::Format_RGB32);
        art.fill(QColor(40, 120, 90));
        QVERIFY(art.save(picture));
        QCOMPARE(StVideo::shared().addBackground(picture), QString());
        QQuickItem *tile = nullptr;
        QTRY_VERIFY((tile = item(QStringLiteral("bg:") + picture)));
        QVERIFY(tile->property("chosen").toBool());
        QVERIFY(!blur->property("chosen").toBool());
        QTRY_COMPARE(MtVideoFx::shared().prefs().bgMode, 2);
        const quint64 before = view->framesDrawn();
        QTRY_VERIFY_WITH_TIMEOUT(view->framesDrawn() > before + 3, 10000);
        grab(QStringLiteral("app-settings-video"));

        // The chosen picture's tile takes it off the grid; the camera's background goes with it.
        QQuickItem *mine = nullptr;
        QTRY_VERIFY((mine = item(QStringLiteral("bg:") + picture)));
        QQuickItem *remove = findItem(mine, QStringLiteral("remove"));
        QVERIFY(remove && remove->isVisible());
        QVERIFY(!findItem(item(QStringLiteral("bg:blur")), QStringLiteral("remove"))->isVisible());
        remove->forceActiveFocus();
        QTest::keyClick(window(), Qt::Key_Space);
        QVERIFY(!StVideo::shared().bgImages().contains(picture));
        QCOMPARE(SettingsStore::shared().intValue(QStringLiteral("bgMode"), -1), 0);
        QTRY_VERIFY(!item(QStringLiteral("bg:") + picture));
        QTRY_COMPARE(MtVideoFx::shared().prefs().bgMode, 0);

        // Another window asks for a section: the page jumps there and lights its tab.
        StWindowController::shared().open(QStringLiteral("Video & effects"), QStringLiteral("backgrounds"));
        QTRY_COMPARE(item(QStringLiteral("videoTabs"))->property("selected").toInt(), 2);
    }

    // A video added on the page shows its first frame under the play badge, is the chosen
    // background, and the camera's effects play it behind the person.
    void videoBackgroundTile()
    {
        QVERIFY(open(QStringLiteral("Video & effects")));
        auto *view = qobject_cast<MtVideoView *>(item(QStringLiteral("videoPreview")));
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->framesDrawn() > 3, 15000);
        const QString clip = m_dir.filePath(QStringLiteral("lesson.mp4"));
        QString why;
        QVERIFY2(tandro::playback::writeColourClip(clip, 2, 320, 180, QColor(30, 110, 200), &why), qPrintable(why));
        QQuickItem *tabs = item(QStringLiteral("videoTabs"));
        QVERIFY(QMetaObject::invokeMethod(tabs, "chosen", Q_ARG(int, 2)));
        QCOMPARE(StVideo::shared().addBackground(clip), QString());
        QQuickItem *tile = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tile = item(QStringLiteral("bg:") + clip)), 15000);
        QQuickItem *badge = findItem(tile, QStringLiteral("playBadge"));
        QVERIFY(badge);
        QTRY_VERIFY(badge->isVisible());
        QVERIFY(findItem(tile, QStringLiteral("art"))->property("hasPicture").toBool());
        QVERIFY(tile->property("chosen").toBool());
        QCOMPARE(tile->width(), 119.0);
        QCOMPARE(tile->height(), 74.0);
        QVERIFY(!item(QStringLiteral("bg:none"))->property("chosen").toBool());
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("bgImage"), {}), clip);
        QTRY_COMPARE(MtVideoFx::shared().prefs().bgImage, clip);
        QTRY_VERIFY_WITH_TIMEOUT(FxEngine::shared().clip() && FxEngine::shared().clip()->path() == clip, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(FxEngine::shared().clip()->frameSeq() > 0, 10000);
        // A picture's tile has no badge.
        const QString picture = m_dir.filePath(QStringLiteral("garden.png"));
        QImage art(64, 36, QImage::Format_RGB32);
        art.fill(QColor(60, 140, 70));
        QVERIFY(art.save(picture));
        QCOMPARE(StVideo::shared().addBackground(picture), QString());
        QQuickItem *still = nullptr;
        QTRY_VERIFY((still = item(QStringLiteral("bg:") + picture)));
        QVERIFY(!findItem(still, QStringLiteral("playBadge"))->isVisible());
        // The list changed, so the grid made its tiles anew.
        QVERIFY(QMetaObject::invokeMethod(tabs, "chosen", Q_ARG(int, 2)));
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("bgImage"), {}), picture);
        QVERIFY((tile = item(QStringLiteral("bg:") + clip)));
        QTRY_VERIFY(findItem(tile, QStringLiteral("playBadge"))->isVisible());
        // Another setting leaves the tiles as they are (and a focused one keeps its focus).
        tile->forceActiveFocus();
        SettingsStore::shared().setValue(QStringLiteral("video.originalRatio"), true);
        SettingsStore::shared().remove(QStringLiteral("video.originalRatio"));
        QCOMPARE(item(QStringLiteral("bg:") + clip), tile);
        QVERIFY(tile->hasActiveFocus());
        // The grid places a new row's tiles before the next frame: the clip is fourth in its row.
        QTRY_COMPARE(tile->x(), 3 * 134.0);
        click(tile);
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("bgImage"), {}), clip);
        for (const bool dark : {false, true}) {
            SettingsStore::shared().setValue(QStringLiteral("general.colorMode"), dark ? "dark" : "light");
            QTRY_COMPARE(StC::shared().isDark(), dark);
            QVERIFY(QMetaObject::invokeMethod(item(QStringLiteral("videoTabs")), "chosen", Q_ARG(int, 2)));
            QTRY_VERIFY(findItem(item(QStringLiteral("bg:") + clip), QStringLiteral("playBadge"))->isVisible());
            QmlWarnings::grabIfAsked(window(), dark ? QStringLiteral("app-settings-backgrounds-dark")
                                                    : QStringLiteral("app-settings-backgrounds-light"));
        }
        SettingsStore::shared().remove(QStringLiteral("general.colorMode"));
        for (const QString &path : {clip, picture})
            StVideo::shared().removeBackground(path);
        QTRY_VERIFY(!FxEngine::shared().clip());
    }

    // The row's link saves four seconds of the running preview: the three videos and meta.json.
    void diagnosticWritesItsFiles()
    {
        QVERIFY(open(QStringLiteral("Video & effects")));
        QQuickItem *link = item(QStringLiteral("diagLink"));
        QVERIFY(link);
        QTRY_VERIFY_WITH_TIMEOUT(link->isEnabled(), 15000);
        click(link);
        QTRY_VERIFY(
            item(QStringLiteral("diagStatus"))->property("text").toString().startsWith(QStringLiteral("Keep moving")));
        QQuickItem *saved = item(QStringLiteral("diagSaved"));
        QTRY_VERIFY_WITH_TIMEOUT(saved->property("text").toString().startsWith(QStringLiteral("Saved to ")), 30000);
        const StVideoDiag::Progress p = StVideoDiag::shared().current();
        QCOMPARE(p.phase, StVideoDiag::Phase::Done);
        QVERIFY(p.folder.startsWith(StVideoDiag::shared().rootFolder()));
        for (const char *name : {"raw.mp4", "out.mp4", "alpha.mp4", "meta.json"})
            QVERIFY2(QFileInfo(p.folder + u'/' + QString::fromLatin1(name)).size() > 0, name);
        grab(QStringLiteral("app-settings-video-diagnostic"));
    }

    // With a segmentation model in the models folder and the blur on, the diagnostic keeps the
    // segmentation's mask grids as they change and names its status lines in meta.json.
    void diagnosticKeepsTheMaskGrids()
    {
        QTemporaryDir models;
        QVERIFY(QFile::copy(QStringLiteral(TANDRO_TEST_MODELS "/middle_person.onnx"),
                            models.filePath(QStringLiteral("selfie_segmentation_landscape.onnx"))));
        const QByteArray before = qgetenv("TANDRO_MODELS_DIR");
        qputenv("TANDRO_MODELS_DIR", models.path().toUtf8());
        FxOnnx::resetForTests();
        MtVideoFx::shared().setBudgetMs(5000);
        auto restore = qScopeGuard([&] {
            SettingsStore::shared().setValue(QStringLiteral("bgMode"), 0);
            MtVideoFx::shared().setBudgetMs(MtVideoFx::kDefaultBudgetMs);
            MtVideoFx::shared().waitForMaskIdle();
            MtVideoFx::preview().waitForMaskIdle();
            qputenv("TANDRO_MODELS_DIR", before);
            FxOnnx::resetForTests();
        });
        SettingsStore::shared().setValue(QStringLiteral("bgMode"), 1);
        QVERIFY(open(QStringLiteral("Video & effects")));
        QVERIFY2(TestEnv::waitFor([] { return FxOnnx::segState() == FxOnnx::On; }, 20000),
                 qPrintable(FxOnnx::report().join(u'\n')));
        QVERIFY(TestEnv::waitFor([] { return FxOnnxSeg::shared().maskGrid().has_value(); }, 20000));
        QQuickItem *link = item(QStringLiteral("diagLink"));
        QVERIFY(link);
        QTRY_VERIFY_WITH_TIMEOUT(link->isEnabled(), 15000);
        click(link);
        QTRY_VERIFY_WITH_TIMEOUT(
            item(QStringLiteral("diagSaved"))->property("text").toString().startsWith(QStringLiteral("Saved to ")),
            30000);
        const QString folder = StVideoDiag::shared().current().folder;
        QFile file(folder + QStringLiteral("/meta.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject meta = QJsonDocument::fromJson(file.readAll()).object();
        const QJsonObject seg = meta.value("segmentation").toObject();
        QCOMPARE(seg.value("provider").toString(), QStringLiteral("ONNX models"));
        QVERIFY2(seg.value("model").toString().startsWith(QStringLiteral("person mask: ONNX models - ")),
                 qPrintable(seg.value("model").toString()));
        QCOMPARE(seg.value("engines").toArray().size(), 2);
        const int w = seg.value("model_w").toInt(), h = seg.value("model_h").toInt();
        QVERIFY2(w >= 8 && h >= 8, qPrintable(QStringLiteral("%1 x %2").arg(w).arg(h)));
        const int records = meta.value("capture").toObject().value("mask_records").toInt();
        QVERIFY(records >= 1);
        int brought = 0;
        for (const QJsonValue &f : meta.value("frames").toArray())
            brought += f.toObject().value("model_ran").toBool() ? 1 : 0;
        QCOMPARE(brought, records);
        // The generated model calls the middle third of the picture the person.
        QFile masks(folder + QStringLiteral("/mask_smooth.y8"));
        QVERIFY(masks.open(QIODevice::ReadOnly));
        const QByteArray all = masks.readAll();
        QCOMPARE(all.size(), qsizetype(records) * w * h);
        const QByteArray last = all.right(qsizetype(w) * h);
        const int row = (h / 2) * w;
        QVERIFY2(uint8_t(last.at(row + w / 2)) >= 128 && uint8_t(last.at(row + 1)) < 128,
                 qPrintable(QStringLiteral("%1 %2").arg(uint8_t(last.at(row + w / 2))).arg(uint8_t(last.at(row + 1)))));
    }

    // The chime plays and lights the speaker meter; the generated tone lights the microphone
    // meter; the microphone test records four seconds of it and plays them back.
    void audioTestsPlayAndRecord()
    {
        QVERIFY(open(QStringLiteral("Audio")));
        StAudioModel *audio = model<StAudioModel>();
        QVERIFY(audio && audio->started());
        QTRY_VERIFY_WITH_TIMEOUT(audio->micLit() >= 4, 10000);
        if (m_pulse) {
            QTRY_COMPARE(audio->outVolume(), 40.0);
            QQuickItem *volume = item(QStringLiteral("volume:Output volume"));
            QVERIFY(volume && volume->isVisible());
            audio->setOutVolume(75);
            QTRY_VERIFY(m_pulse->pactl({QStringLiteral("get-sink-volume"), QStringLiteral("spkA")})
                            .second.contains(QStringLiteral("75%")));
        }
        int spkPeak = 0;
        const auto watch =
            connect(audio, &StAudioModel::levelsChanged, this, [&] { spkPeak = std::max(spkPeak, audio->spkLit()); });
        auto unwatch = qScopeGuard([&] { disconnect(watch); });
        QQuickItem *speaker = item(QStringLiteral("testSpeaker"));
        QVERIFY(speaker);
        click(speaker);
        QTRY_COMPARE(speaker->property("text").toString(), QStringLiteral("Stop"));
        QTRY_COMPARE_WITH_TIMEOUT(speaker->property("text").toString(), QStringLiteral("Test speaker"), 5000);
        QVERIFY(spkPeak >= 4);

        QFile::remove(StAudioModel::testFilePath());
        QQuickItem *mic = item(QStringLiteral("testMicrophone"));
        QVERIFY(mic);
        click(mic);
        QTRY_COMPARE(mic->property("text").toString(), QStringLiteral("Recording\u2026"));
        QTRY_COMPARE_WITH_TIMEOUT(mic->property("text").toString(), QStringLiteral("Playing\u2026"), 8000);
        QVERIFY(QFileInfo(StAudioModel::testFilePath()).size() > 44 + 48000 * 2 * 3);
        QVERIFY(waveRms(StAudioModel::testFilePath()) > 0.05);
        QTRY_COMPARE_WITH_TIMEOUT(mic->property("text").toString(), QStringLiteral("Test microphone"), 8000);
        // The colour mode rebuilds the window: last.
        grab(QStringLiteral("app-settings-audio"));
    }

    // During a meeting the page shows the connection's figures each second; after it, "--".
    void statisticsDuringAMeeting()
    {
        MeetingJoin join = openMeetingJoin(QStringLiteral("Ada"), true);
        join.micOn = true;
        MeetingSession *session = opensInRoom(join);
        QVERIFY(session);
        // "Read captions in" hands the reading language to the meeting's captions.
        CaptionsController *captions = session->captionsController();
        QVERIFY(captions);
        QVERIFY(open(QStringLiteral("Accessibility")));
        QQuickItem *read = item(QStringLiteral("readCaptionsIn"));
        QVERIFY(read);
        QTRY_COMPARE(read->isEnabled(), captions->translationAllowed());
        QVERIFY2(captions->translationAllowed(), qPrintable(captions->translationBlockReason()));
        QVERIFY(QMetaObject::invokeMethod(read, "chosen", Q_ARG(int, 2)));
        QTRY_COMPARE(captions->readLanguage(), 2);
        QTRY_COMPARE(read->property("selected").toInt(), 2);
        QVERIFY(open(QStringLiteral("Statistics")));
        QQuickItem *cpu = item(QStringLiteral("cpuCard"));
        QVERIFY(cpu);
        QTRY_VERIFY_WITH_TIMEOUT(cpu->property("appValue").toString().endsWith(u'%'), 5000);
        for (int i = 0; i < 3; ++i) {
            m_world->clock.advance(1000);
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY(StStatsLive::shared().dataCenter() != QStringLiteral("--"));
        QQuickItem *center = item(QStringLiteral("stat:Data center"));
        QVERIFY(center);
        QCOMPARE(center->property("values").toStringList().value(0), StStatsLive::shared().dataCenter());
        // The media tables read the same holder.
        QVERIFY(QMetaObject::invokeMethod(item(QStringLiteral("statsTabs")), "chosen", Q_ARG(int, 1)));
        QQuickItem *codec = nullptr;
        QTRY_VERIFY((codec = item(QStringLiteral("cell:Codec"))));
        QCOMPARE(codec->property("values").toStringList().value(0), StStatsLive::shared().cell(0, 1, 0));
        grab(QStringLiteral("app-settings-statistics"));

        // "Report problem" opens the problem-report form with the meeting's code.
        QQuickItem *report = item(QStringLiteral("reportProblem"));
        QVERIFY(report && report->isEnabled());
        click(report);
        QTRY_VERIFY(ShFeedbackWindow::model());
        QVERIFY(ShFeedbackWindow::model()->report());
        QCOMPARE(ShFeedbackWindow::model()->meetingId(), kOpenMeeting);
        ShFeedbackWindow::close();

        session->leaveMeeting();
        QVERIFY(TestEnv::waitFor([] { return !MeetingSession::current(); }, 10000));
        QTRY_COMPARE(StStatsLive::shared().dataCenter(), QStringLiteral("--"));
    }
};

int main(int argc, char *argv[])
{
    // Generated cameras and tones instead of the machine's devices.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    return runOnXvfb<TestAppSettingsMedia>(argc, argv);
}

#include "tst_app_settings_media.moc"
