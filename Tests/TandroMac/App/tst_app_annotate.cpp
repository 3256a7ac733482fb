// Screen annotation as the app wires it, under a private X server, on the LiveKit room client
// and tandro-room: the teacher's meeting window shares the screen; Bea, a second seat, draws on
// it; her marks reach the teacher's drawing layer, which lies over the screen and lets clicks
// through; taking a mark back, the permission and a flood of marks behave on both sides.
#include "AppMeeting.h"
#include "XvfbMain.h"

#include "AnnoPacket.h"
#include "MeetingTiles.h"
#include "MtShareSend.h"
#include "MtViewGeom.h"
#include "MtViewerTools.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "ScAnnotationOverlay.h"
#include "ScAnnotator.h"
#include "ShLive.h"
#include "ScShareBar.h"
#include "ShareController.h"
#include "TestEnv.h"
#include "TdxPaths.h"
#include "SettingsStore.h"
#include "ShThemeCenter.h"
#include "ScInkTextBox.h"
#include "Pasteboard.h"
#include "ScFlyout.h"
#include "ScViewerAnnotate.h"
#include "RmViewer.h"
#include "MtViewerInk.h"

#include "LocalParticipant.h"
#include "BufferCapturer.h"
#include "LocalVideoTrack.h"
#include "RemoteParticipant.h"
#include "ScreenCapture.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

void setDark(bool dark)
{
    SettingsStore::shared().set(QStringLiteral("general.colorMode"),
                                dark ? QStringLiteral("dark") : QStringLiteral("light"));
    ShThemeCenter::shared().refresh();
}

bool hasScreenTile(const MeetingSession &s)
{
    const auto &tiles = s.features()->tiles->tileList();
    return std::any_of(tiles.begin(), tiles.end(), [](const MtTileModel &t) { return t.isScreen; });
}

// A pen stroke across the canvas of a 640 × 360 share view.
void drawStroke(MtViewerInk &ink, double y)
{
    ink.setCanvas(640, 360);
    ink.tool = 1;
    ink.down({100, y});
    for (int x = 120; x <= 300; x += 20)
        ink.move({double(x), y + (x - 100) / 10.0});
    ink.up();
}

} // namespace

class TestAppAnnotate : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppMeeting> m_app;
    std::unique_ptr<MeetingSession> m_bea;

    // The teacher's window shares the whole screen; Bea sees the share.
    ShareController *shareScreen()
    {
        // Says which step did not come, for a run that fails far from here.
        const auto failed = [](const char *step) -> ShareController * {
            qWarning("shareScreen: %s", step);
            return nullptr;
        };
        MeetingJoin join = AppMeeting::hostJoin(QStringLiteral("Ada"));
        MeetingSession *teacher = AppMeeting::opens(join);
        if (!teacher)
            return failed("the teacher's meeting did not open");
        if (!TestEnv::waitFor([teacher] { return teacher->inRoom() && connected(*teacher); }, 20000))
            return failed("the teacher did not connect");
        if (!m_app->guestJoins(m_bea, QStringLiteral("Bea")))
            return failed("Bea did not connect");
        auto *share = qobject_cast<ShareController *>(teacher->shareController());
        ScPickerChoice choice;
        choice.source = ScreenCapture::shared().sources(false).value(0);
        share->start(choice);
        if (!TestEnv::waitFor([share] { return share->isSharing(); }, 10000))
            return failed("the share did not start");
        if (!TestEnv::waitFor(
                [this] { return hasScreenTile(*m_bea) && !m_bea->features()->tiles->ye().viewKey.isEmpty(); }, 20000))
            return failed("Bea did not see the share");
        return share;
    }

    QString beaId() const { return m_bea->room()->localParticipant().identity(); }

    // A generated 640 × 360 screen share from that seat, with frames for as long as `frames` runs.
    static bool publishScreen(MeetingSession &seat, QTimer &frames)
    {
        auto screen = tandro::room::LocalVideoTrack::createBufferTrack(
            QStringLiteral("screen_share"), tandro::room::TrackSource::ScreenShareVideo, {640, 360}, 15);
        QObject::connect(&frames, &QTimer::timeout, &frames, [screen] {
            screen->bufferCapturer()->capture(
                tandro::room::FakeVideoSource::makeFrame(640, 360, 128, tandro::room::BufferCapturer::captureTimeNs()));
        });
        frames.start(66);
        auto published = QCoro::waitFor(seat.room()->localParticipant().publishVideoTrack(
            screen, MtShareSend::screenPublishOptions(640, 360, 15, MtSendTier::Mid, 0)));
        if (!published)
            qWarning() << published.error().message;
        return bool(published);
    }

    // The drawing canvas over the shown share (every tile has one, hidden but there).
    static QQuickItem *visibleCanvas(QQuickItem *item)
    {
        if (!item)
            return nullptr;
        if (item->objectName() == QStringLiteral("shareInk") && item->isVisible())
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = visibleCanvas(child))
                return found;
        return nullptr;
    }

    static QQuickWindow *titled(const QString &title, const QString &name = {})
    {
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (w->title() == title && w->isVisible() && (name.isEmpty() || w->objectName() == name))
                return qobject_cast<QQuickWindow *>(w);
        return nullptr;
    }

    static QQuickWindow *toolbar()
    {
        return titled(QStringLiteral("Tandro - annotate"), QStringLiteral("annotateBar"));
    }

    // The floating pencil shares the toolbar's title.
    static QQuickWindow *pencilWindow()
    {
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (w->title() == QStringLiteral("Tandro - annotate") && w->isVisible() &&
                w->objectName() != QStringLiteral("annotateBar"))
                return qobject_cast<QQuickWindow *>(w);
        return nullptr;
    }

    static void clickCell(QQuickWindow *bar, const QString &action)
    {
        QQuickItem *cell = findItem(bar->contentItem(), QStringLiteral("annCell:") + action);
        QVERIFY(cell);
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2)).toPoint());
    }

    static void clickChip(QQuickWindow *panel, const QString &name, const QString &prefix = QStringLiteral("annChip:"))
    {
        QQuickItem *chip = findItem(panel->contentItem(), prefix + name);
        QVERIFY2(chip, qPrintable(name));
        QTest::mouseClick(panel, Qt::LeftButton, {},
                          chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)).toPoint());
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_app = std::make_unique<AppMeeting>();
        QVERIFY(m_app->start());
        m_app->openWindows(&m_app->world.audio);
    }

    void init() { QVERIFY(!m_app->world.signInTeacher().isEmpty()); }

    void cleanup()
    {
        m_bea.reset();
        QVERIFY(AppMeeting::leave());
    }

    void cleanupTestCase() { m_app.reset(); }

    // Bea's stroke opens the teacher's layer over the screen in pass-through mode and shows
    // there under her name; the teacher's eraser takes it, his undo brings it back; Bea's own
    // undo takes it off her side and off his layer.
    void viewersStrokeOnTheSharersLayer()
    {
        ShareController *share = shareScreen();
        QVERIFY(share);
        ScAnnotator *annotator = share->annotator();
        QVERIFY(!annotator->layerOpen());

        MtViewerInk &ink = m_bea->features()->tiles->ye().viewer;
        drawStroke(ink, 100);
        QCOMPARE(ink.marks().size(), size_t(1));
        QTRY_COMPARE_WITH_TIMEOUT(annotator->objectCount(), 1, 10000);
        QVERIFY(annotator->layerOpen());
        ScAnnotationOverlay *overlay = annotator->overlay();
        QVERIFY(overlay && overlay->isVisible());
        QVERIFY(overlay->flags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(overlay->geometry(), share->displayFrame());
        QVERIFY(overlay->passesInput());
        const auto &object = annotator->layer().objects().front();
        // Passing clicks through, the window is only where the ink is.
        const QPoint inkPoint(int(object.pts.front().x * overlay->width()),
                              int(object.pts.front().y * overlay->height()));
        QVERIFY(overlay->mask().contains(inkPoint));
        QVERIFY(!overlay->mask().contains(QPoint(overlay->width() - 5, overlay->height() - 5)));
        QCOMPARE(object.creatorName, std::string("Bea"));
        // Four decimals on the wire.
        QVERIFY(std::abs(object.pts.front().x - 100.0 / 640) < 1e-4);
        QVERIFY(std::abs(object.pts.front().y - 100.0 / 360) < 1e-4);

        // The teacher opens his toolbar (it loads cleanly) and erases the mark on his screen.
        QmlWarnings::install();
        QVERIFY(share->bar());
        share->bar()->act(QStringLiteral("annotate"));
        QVERIFY(annotator->barOpen());
        QVERIFY(!overlay->passesInput());
        // Under a compositing manager the drawing layer is whole; without one (this display) it
        // stays cut to its ink and holds the screen's input instead.
        if (overlay->cutsToInk()) {
            QVERIFY(overlay->mask().contains(inkPoint));
            QVERIFY(!overlay->mask().contains(QPoint(overlay->width() - 5, overlay->height() - 5)));
            QTRY_VERIFY(overlay->holdsInput());
        } else {
            QVERIFY(overlay->mask().isEmpty());
        }
        QQuickWindow *bar = nullptr;
        QTRY_VERIFY((bar = toolbar()));
        QVERIFY(QTest::qWaitForWindowExposed(bar));
        QVERIFY(QmlWarnings::grabIfAsked(bar, QStringLiteral("annotate-toolbar")));
        QmlWarnings::uninstall();
        QCOMPARE(QmlWarnings::collected(), QStringList());
        // The toolbar's Mouse lets clicks through the layer again; Draw takes them back.
        clickCell(bar, QStringLiteral("mouse"));
        QCOMPARE(annotator->tool(), 0);
        QVERIFY(overlay->passesInput());
        QCOMPARE(overlay->cursor().shape(), Qt::ArrowCursor);
        // The pointer over the layer: the text beam for text, the crosshair for drawing tools.
        clickCell(bar, QStringLiteral("text"));
        QCOMPARE(annotator->tool(), 3);
        QCOMPARE(overlay->cursor().shape(), Qt::IBeamCursor);
        // Draw opens its panel beside the bar; the pen there takes clicks back and closes it.
        clickCell(bar, QStringLiteral("draw"));
        QCOMPARE(annotator->panel(), QStringLiteral("ann.draw"));
        QQuickWindow *panel = nullptr;
        QTRY_VERIFY((panel = titled(QStringLiteral("Tandro - annotate panel"))));
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QVERIFY(panel->x() >= bar->x() + bar->width());
        QVERIFY(QmlWarnings::grabIfAsked(panel, QStringLiteral("annotate-draw-panel")));
        clickChip(panel, QStringLiteral("Line width 6"));
        QCOMPARE(annotator->lineWidth(), 6.0);
        QCOMPARE(annotator->panel(), QStringLiteral("ann.draw"));
        clickChip(panel, QStringLiteral("Pen"));
        QCOMPARE(annotator->tool(), 1);
        QVERIFY(annotator->panel().isEmpty());
        QTRY_VERIFY(!titled(QStringLiteral("Tandro - annotate panel")));
        QVERIFY(!overlay->passesInput());
        QCOMPARE(overlay->cursor().shape(), Qt::CrossCursor);
        // The format panel's swatch recolours new ink and is remembered.
        clickCell(bar, QStringLiteral("format"));
        QTRY_VERIFY((panel = titled(QStringLiteral("Tandro - annotate panel"))));
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        clickChip(panel, QStringLiteral("Blue"), QStringLiteral("annSwatch:"));
        QCOMPARE(annotator->strokeColor(), QColor(0x2E, 0x8C, 0xFF));
        QCOMPARE(SettingsStore::shared().intValue(QStringLiteral("annotate.color"), -1), 0x2E8CFF);
        QVERIFY(QmlWarnings::grabIfAsked(panel, QStringLiteral("annotate-format-panel")));
        clickCell(bar, QStringLiteral("format"));
        QTRY_VERIFY(!titled(QStringLiteral("Tandro - annotate panel")));
        annotator->selectTool(int(tandro::annotation::InkTool::Select));
        QCOMPARE(overlay->cursor().shape(), Qt::ArrowCursor);
        annotator->selectTool(int(tandro::annotation::InkTool::Erase));
        QCOMPARE(overlay->cursor().shape(), Qt::CrossCursor);
        const QPoint onStroke(int(object.pts.front().x * overlay->width()),
                              int(object.pts.front().y * overlay->height()));
        QTest::mouseClick(overlay, Qt::LeftButton, {}, onStroke);
        QCOMPARE(annotator->objectCount(), 0);
        QVERIFY(annotator->canUndo());
        annotator->undo();
        QCOMPARE(annotator->objectCount(), 1);

        // Bea takes it back: gone on her side and, through the room, on his.
        ink.undo();
        QVERIFY(ink.marks().empty());
        QTRY_COMPARE_WITH_TIMEOUT(annotator->objectCount(), 0, 10000);
        ink.redo();
        QTRY_COMPARE_WITH_TIMEOUT(annotator->objectCount(), 1, 10000);

        // The teacher's own stroke, drawn on the layer's window, is his to undo.
        annotator->selectTool(int(tandro::annotation::InkTool::Draw));
        QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(400, 400));
        QTest::mouseMove(overlay, QPoint(500, 420));
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(500, 420));
        QCOMPARE(annotator->objectCount(), 2);
        annotator->undo();
        QCOMPARE(annotator->objectCount(), 1);

        // Closing the toolbar keeps the marks on the screen, passing clicks through.
        clickCell(bar, QStringLiteral("close"));
        QVERIFY(!annotator->barOpen());
        QTRY_VERIFY(!toolbar());
        QVERIFY(annotator->layerOpen());
        QVERIFY(overlay->passesInput());

        // The share ends: the layer closes.
        share->stop();
        QVERIFY(!annotator->layerOpen());
        QVERIFY(!overlay->isVisible());
    }

    // The teacher stops participants annotating: Bea's bar state follows, and a stroke she
    // sends anyway is dropped and counted, never drawn.
    void permissionWithdrawn()
    {
        ShareController *share = shareScreen();
        QVERIFY(share);
        ScAnnotator *annotator = share->annotator();
        // Bea's annotator of the share, on her meeting's checked packets.
        ScViewerAnnotate *beas =
            ScViewerAnnotate::shared(m_bea->features()->dataChannel, ScFlyout::shared(), Pasteboard::shared());
        QCOMPARE(ScViewerAnnotate::shared(m_bea->features()->dataChannel, ScFlyout::shared(), Pasteboard::shared()),
                 beas);
        const QString tile = m_bea->features()->tiles->ye().viewKey;
        QVERIFY(beas->canOffer(tile));
        beas->openBar(tile);
        QVERIFY(beas->isAnnotating(tile));
        annotator->setViewersMayAnnotate(false);
        QTRY_VERIFY_WITH_TIMEOUT(!m_bea->features()->tiles->y().annoAllowed, 10000);
        QTRY_VERIFY(!beas->allowed());
        QVERIFY(!beas->isAnnotating(tile));
        QVERIFY(!beas->canOffer(tile));
        QCOMPARE(m_bea->cards()->noticeText(), ScViewerAnnotate::kWithdrawn);
        drawStroke(m_bea->features()->tiles->ye().viewer, 50);
        QTRY_VERIFY_WITH_TIMEOUT(annotator->refusedCount() >= 1, 10000);
        QCOMPARE(annotator->objectCount(), 0);
        QVERIFY(!annotator->layerOpen());

        annotator->setViewersMayAnnotate(true);
        QTRY_VERIFY_WITH_TIMEOUT(m_bea->features()->tiles->y().annoAllowed, 10000);
        QTRY_VERIFY(beas->canOffer(tile));
        drawStroke(m_bea->features()->tiles->ye().viewer, 150);
        QTRY_COMPARE_WITH_TIMEOUT(annotator->objectCount(), 1, 10000);
    }

    // Packets as the sharer's data handler gets them, each row after a fresh share: who sent
    // them (Bea, a host seat or the service) and what is left on the layer.
    void packetsAtTheSharer_data()
    {
        QTest::addColumn<QStringList>("packets"); // "sender|json", json with single quotes
        QTest::addColumn<int>("objects");
        QTest::addColumn<bool>("open");
        const QString add =
            QStringLiteral("{'type':'anno','op':'add','stroke':{'id':'a','kind':'pen','pts':[0.1,0.1,0.2,0.2]}}");
        const QString addB = QStringLiteral(
            "{'type':'anno','op':'add','stroke':{'id':'b','kind':'rect','x':0.5,'y':0.5,'x2':0.6,'y2':0.6}}");
        const QString clear = QStringLiteral("{'type':'anno','op':'clear'}");
        QTest::newRow("a viewer's stroke") << QStringList{"bea|" + add} << 1 << true;
        QTest::newRow("the same id twice is one object") << QStringList{"bea|" + add, "bea|" + add} << 1 << true;
        QTest::newRow("two strokes") << QStringList{"bea|" + add, "bea|" + addB} << 2 << true;
        QTest::newRow("no id: the layer opens, nothing is added")
            << QStringList{"bea|{'type':'anno','op':'add','stroke':{'kind':'pen','pts':[0,0,1,1]}}"} << 0 << true;
        QTest::newRow("a viewer cannot clear") << QStringList{"bea|" + add, "bea|" + clear} << 1 << true;
        QTest::newRow("a host seat clears") << QStringList{"bea|" + add, "host-9-native|" + clear} << 0 << true;
        QTest::newRow("the service clears") << QStringList{"bea|" + add, "|" + clear} << 0 << true;
        QTest::newRow("remove of an unknown id")
            << QStringList{"bea|" + add, "bea|{'type':'anno','op':'remove','ids':['zz',5]}"} << 1 << true;
        QTest::newRow("remove never opens the layer")
            << QStringList{"bea|{'type':'anno','op':'remove','ids':['a']}"} << 0 << false;
        QTest::newRow("not JSON") << QStringList{"bea|{'type':'anno','op':"} << 0 << false;
        QTest::newRow("a coordinate past any number is no JSON to the meeting")
            << QStringList{"bea|{'type':'anno','op':'add','stroke':{'id':'a','kind':'pen','pts':[0.1,1e999]}}"} << 0
            << false;
        QTest::newRow("a stroke that does not convert still opens the layer")
            << QStringList{"bea|{'type':'anno','op':'add','stroke':{'id':'a','kind':'blob','pts':[0.1,0.1]}}"} << 0
            << true;
        QTest::newRow("a point is only read") << QStringList{"bea|{'type':'anno','op':'point','x':0.5}"} << 0 << false;
    }
    void packetsAtTheSharer()
    {
        QFETCH(QStringList, packets);
        ShareController *share = shareScreen();
        QVERIFY(share);
        ScAnnotator *annotator = share->annotator();
        for (const QString &row : packets) {
            const QString who = row.section(u'|', 0, 0);
            const QByteArray json = row.section(u'|', 1).toUtf8().replace('\'', '"');
            const std::optional<QString> sender = who.isEmpty()                 ? std::nullopt
                                                  : who == QLatin1String("bea") ? std::optional(beaId())
                                                                                : std::optional(who);
            annotator->onData(QString(), json, sender);
        }
        QTRY_COMPARE(annotator->pending(), size_t(0));
        QTEST(annotator->objectCount(), "objects");
        QTEST(annotator->layerOpen(), "open");
    }

    // The other way round: Bea shares, the teacher's window shows her share on its stage and
    // he draws on it there; his stroke reaches her as fractions of her picture.
    void viewerDrawsOnTheStage()
    {
        MeetingJoin join = AppMeeting::hostJoin(QStringLiteral("Ada"));
        MeetingSession *teacher = AppMeeting::opens(join);
        QVERIFY(teacher);
        QVERIFY(TestEnv::waitFor([teacher] { return teacher->inRoom() && connected(*teacher); }, 20000));
        QVERIFY(m_app->guestJoins(m_bea, QStringLiteral("Bea")));
        QList<QJsonObject> received;
        m_bea->features()->dataChannel->onData(
            [&received](const QString &, const QByteArray &payload, const std::optional<QString> &) {
                const QJsonObject o = QJsonDocument::fromJson(payload).object();
                if (o.value(QStringLiteral("type")) == QLatin1String("anno"))
                    received << o;
            });
        // Her picture: frames at 15 a second for as long as the test runs.
        QTimer frames;
        QVERIFY(publishScreen(*m_bea, frames));
        QTRY_VERIFY_WITH_TIMEOUT(!teacher->features()->tiles->ye().viewKey.isEmpty(), 20000);

        MtViewerTools *tools = teacher->features()->tiles->viewerTools();
        tools->openBar();
        QVERIFY(tools->annotating());
        QQuickWindow *window = ShLive::shared().window();
        QQuickItem *canvas = nullptr;
        const bool shown = TestEnv::waitFor(
            [&] {
                canvas = visibleCanvas(window->contentItem());
                return canvas && canvas->isVisible() && canvas->width() > 100;
            },
            10000);
        QVERIFY2(shown,
                 canvas
                     ? qPrintable(QStringLiteral("visible %1 width %2").arg(canvas->isVisible()).arg(canvas->width()))
                     : "no canvas");
        const QSizeF tile(canvas->width(), canvas->height());
        // Fitted: the stage shows the share unzoomed.
        const MtViewGeom g = MtViewGeom::make(tile, {640, 360}, 0, 0, 0, 1);
        const QPointF from(tile.width() * 0.3, tile.height() * 0.5), to(tile.width() * 0.6, tile.height() * 0.55);
        auto at = [&](QPointF p) {
            return canvas->mapToScene(p).toPoint();
        };
        QTest::mousePress(window, Qt::LeftButton, {}, at(from));
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(window, at(from + (to - from) * (i / 10.0)));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(to));
        QCOMPARE(teacher->features()->tiles->ye().viewer.marks().size(), size_t(1));
        QTRY_VERIFY_WITH_TIMEOUT(!received.isEmpty(), 10000);
        const QJsonArray pts =
            received.last().value(QStringLiteral("stroke")).toObject().value(QStringLiteral("pts")).toArray();
        QVERIFY(pts.size() >= 4);
        const QPointF first = g.toCanvas(QPointF(at(from)) - canvas->mapToScene({0, 0}), tile);
        QVERIFY2(std::abs(pts[0].toDouble() - first.x() / g.cw) < 0.01 &&
                     std::abs(pts[1].toDouble() - first.y() / g.ch) < 0.01,
                 qPrintable(QStringLiteral("%1,%2 want %3,%4")
                                .arg(pts[0].toDouble())
                                .arg(pts[1].toDouble())
                                .arg(first.x() / g.cw)
                                .arg(first.y() / g.ch)));
        QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("annotate-viewer")));

        // The annotate bar beside the share: Draw opens its panel, a shape is chosen there;
        // the Text cell and a press on the share open a text field whose Return sends the text.
        QmlWarnings::install();
        auto click = [window](QQuickItem *item) {
            QVERIFY(item);
            QTest::mouseClick(window, Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        QQuickItem *bar = findItem(window->contentItem(), QStringLiteral("viewerAnnotateBar"));
        QVERIFY(bar && bar->isVisible());
        QVERIFY(bar->mapToScene({0, 0}).x() - canvas->mapToScene({0, 0}).x() < 20);
        // The share's name chip moves out from under the bar, and back once it goes.
        QQuickItem *nameChip = findItem(canvas->parentItem(), QStringLiteral("nameChip"));
        QVERIFY(nameChip && nameChip->isVisible());
        const QRectF barBox(bar->mapToScene({0, 0}), bar->size());
        QTRY_VERIFY(!barBox.intersects(QRectF(nameChip->mapToScene({0, 0}), nameChip->size())));
        click(findItem(bar, QStringLiteral("viewerCell:Draw")));
        QCOMPARE(tools->flyout(), 1);
        QQuickItem *panel = findItem(window->contentItem(), QStringLiteral("viewerAnnotatePanel"));
        QTRY_VERIFY(panel && panel->isVisible());
        click(findItem(panel, QStringLiteral("viewerCell:Filled oval")));
        QCOMPARE(tools->tool(), int(tandro::annotation::InkTool::EllipseFill));
        QCOMPARE(tools->flyout(), 1);
        QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("annotate-viewer-bar-light")));
        setDark(true);
        QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("annotate-viewer-bar-dark")));
        setDark(false);
        click(findItem(bar, QStringLiteral("viewerCell:Text")));
        QCOMPARE(tools->tool(), int(tandro::annotation::InkTool::Text));
        QCOMPARE(tools->flyout(), 1);
        click(findItem(bar, QStringLiteral("viewerCell:Draw")));
        QCOMPARE(tools->flyout(), 0);
        QCOMPARE(tools->tool(), 1);
        click(findItem(bar, QStringLiteral("viewerCell:Text")));
        const int before = int(received.size());
        QTest::mouseClick(window, Qt::LeftButton, {}, at(QPointF(tile.width() * 0.5, tile.height() * 0.3)));
        QVERIFY(tools->textOpen());
        QQuickItem *field = findItem(canvas, QStringLiteral("shareInkText"));
        QTRY_VERIFY(field && field->isVisible() && field->hasActiveFocus());
        for (const char c : QByteArray("Hi there"))
            QTest::keyClick(window, c);
        QCOMPARE(tools->textDraft(), QStringLiteral("Hi there"));
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(!tools->textOpen());
        // The pen stroke's own resend may still come in between.
        auto textPacket = [&received, before]() -> std::optional<QJsonObject> {
            for (qsizetype i = before; i < received.size(); ++i) {
                const QJsonObject stroke = received[i].value(QStringLiteral("stroke")).toObject();
                if (stroke.value(QStringLiteral("kind")) == QLatin1String("text"))
                    return stroke;
            }
            return std::nullopt;
        };
        QTRY_VERIFY_WITH_TIMEOUT(textPacket().has_value(), 10000);
        const QJsonObject text = *textPacket();
        QCOMPARE(text.value(QStringLiteral("kind")).toString(), QStringLiteral("text"));
        QCOMPARE(text.value(QStringLiteral("text")).toString(), QStringLiteral("Hi there"));
        const QPointF spot = g.toCanvas(
            QPointF(at(QPointF(tile.width() * 0.5, tile.height() * 0.3))) - canvas->mapToScene({0, 0}), tile);
        QVERIFY(std::abs(text.value(QStringLiteral("x")).toDouble() - spot.x() / g.cw) < 0.01);
        QVERIFY(std::abs(text.value(QStringLiteral("y")).toDouble() - spot.y() / g.ch) < 0.01);

        // View Options over the share: 200% magnifies the picture and its canvas, Fit to window
        // takes it back; Close annotation leaves annotate mode and the bar goes.
        QQuickItem *pill = findItem(canvas->parentItem(), QStringLiteral("viewOptionsPill"));
        QVERIFY(pill && pill->isVisible());
        click(pill);
        QQuickItem *row = findItem(canvas->parentItem(), QStringLiteral("viewOption:200%"));
        QTRY_VERIFY(row && row->isVisible());
        QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("annotate-view-options")));
        click(row);
        QCOMPARE(tools->viewZoom(), 2.0);
        QTRY_VERIFY(canvas->property("magnify").toDouble() > 1.5);
        // Zoomed in with the Mouse tool, a left-button drag moves the picture and its canvas
        // with the pointer, held at the picture's edges; the pen draws instead.
        click(findItem(bar, QStringLiteral("viewerCell:Mouse")));
        QCOMPARE(tools->tool(), 0);
        QQuickItem *video = findItem(canvas->parentItem(), QStringLiteral("video"));
        QVERIFY(video);
        const double z = canvas->property("magnify").toDouble();
        auto drag = [&](QPointF from, QPointF by) {
            QTest::mousePress(window, Qt::LeftButton, {}, at(from));
            for (int i = 1; i <= 8; ++i)
                QTest::mouseMove(window, at(from + by * (i / 8.0)));
            QTest::mouseRelease(window, Qt::LeftButton, {}, at(from + by));
        };
        const QPointF grip(tile.width() * 0.6, tile.height() * 0.6);
        drag(grip, {-60, -20});
        QCOMPARE(tools->pan(), QPointF(-60, -20));
        const QPointF held = MtViewerTools::heldPan(tile, 16.0 / 9, z, {-60, -20});
        QVERIFY(held.x() < 0);
        QTRY_COMPARE(QPointF(video->x(), video->y()), held);
        QCOMPARE(canvas->property("pan").toPointF(), held);
        drag(grip, {-4000, 0});
        const QPointF edge = MtViewerTools::heldPan(tile, 16.0 / 9, z, tools->pan());
        QVERIFY(edge.x() > -4000 && edge.x() < held.x());
        QTRY_COMPARE(video->x(), edge.x());
        QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("annotate-viewer-panned")));
        click(findItem(bar, QStringLiteral("viewerCell:Draw")));
        click(findItem(bar, QStringLiteral("viewerCell:Draw")));
        QCOMPARE(tools->tool(), 1);
        const size_t marksBefore = teacher->features()->tiles->ye().viewer.marks().size();
        const QPointF panBefore = tools->pan();
        drag(grip, {80, 30});
        QCOMPARE(tools->pan(), panBefore);
        QCOMPARE(teacher->features()->tiles->ye().viewer.marks().size(), marksBefore + 1);
        click(pill);
        row = findItem(canvas->parentItem(), QStringLiteral("viewOption:Fit to window"));
        QTRY_VERIFY(row && row->isVisible());
        click(row);
        QCOMPARE(tools->viewZoom(), 0.0);
        QTRY_COMPARE(canvas->property("magnify").toDouble(), 1.0);
        click(pill);
        row = findItem(canvas->parentItem(), QStringLiteral("viewOption:Close annotation"));
        QTRY_VERIFY(row && row->isVisible());
        click(row);
        QVERIFY(!tools->annotating());
        QTRY_VERIFY(!findItem(window->contentItem(), QStringLiteral("viewerAnnotateBar")));
        QTRY_VERIFY(nameChip->mapToScene({0, 0}).x() < barBox.left());

        QmlWarnings::uninstall();
        QCOMPARE(QmlWarnings::collected(), QStringList());
    }

    // The app joins as a participant and watches the host's share: asking for remote control
    // ends annotate mode (the text being typed is dropped, the bar goes); the share module's
    // annotation stays while asking and closes once the host has left.
    void remoteControlEndsAnnotating()
    {
        m_bea = m_app->world.session(kOpenMeeting, true);
        m_bea->start();
        QVERIFY(TestEnv::waitFor([this] { return m_bea->inRoom() && connected(*m_bea); }, 20000));
        MeetingWorld::signOut();
        MeetingJoin join = AppMeeting::hostJoin(QStringLiteral("Bea"));
        join.asHost = false;
        MeetingSession *bea = AppMeeting::opens(join);
        QVERIFY(bea);
        QVERIFY(TestEnv::waitFor([bea] { return bea->inRoom() && connected(*bea); }, 20000));
        QVERIFY(!bea->isHost());
        QTimer frames;
        QVERIFY(publishScreen(*m_bea, frames));
        QTRY_VERIFY_WITH_TIMEOUT(!bea->features()->tiles->ye().viewKey.isEmpty(), 20000);
        const QString key = bea->features()->tiles->ye().viewKey;

        MtViewerTools *tools = bea->features()->tiles->viewerTools();
        QTRY_VERIFY(tools->allowed());
        tools->menuAction(QStringLiteral("annotate"));
        QVERIFY(tools->annotating());
        ScViewerAnnotate *annotator =
            ScViewerAnnotate::shared(bea->features()->dataChannel, ScFlyout::shared(), Pasteboard::shared());
        annotator->openBar(key);
        QVERIFY(annotator->isAnnotating(key));
        QQuickWindow *window = ShLive::shared().window();
        QQuickItem *canvas = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((canvas = visibleCanvas(window->contentItem())) && canvas->width() > 100, 10000);
        QTRY_VERIFY(findItem(window->contentItem(), QStringLiteral("viewerAnnotateBar")));
        tools->barCell(QStringLiteral("text"));
        QTest::mouseClick(window, Qt::LeftButton, {},
                          canvas->mapToScene({canvas->width() * 0.5, canvas->height() * 0.5}).toPoint());
        QVERIFY(tools->textOpen());
        tools->setTextDraft(QStringLiteral("not yet"));

        RmViewer *rc = qobject_cast<ShareController *>(bea->shareController())->viewer();
        QVERIFY(rc);
        QTRY_VERIFY_WITH_TIMEOUT(rc->canOffer(key), 10000);
        rc->request(key);
        QCOMPARE(rc->state(), 1);
        QVERIFY(!tools->annotating());
        QVERIFY(!tools->textOpen());
        QVERIFY(bea->features()->tiles->ye().viewer.marks().empty());
        QTRY_VERIFY(!findItem(window->contentItem(), QStringLiteral("viewerAnnotateBar")));
        QVERIFY(annotator->isAnnotating(key));

        frames.stop();
        m_bea.reset();
        QTRY_COMPARE_WITH_TIMEOUT(rc->state(), 0, 15000);
        QVERIFY(!annotator->isAnnotating(key));
    }

    // The pencil opens the toolbar; the sharer types a text in the text box, Bea places one from
    // her side, and the toolbar's Save writes a picture of the ink that holds the sharer's stroke.
    void sharerTextPencilAndSave()
    {
        ShareController *share = shareScreen();
        QVERIFY(share);
        ScAnnotator *annotator = share->annotator();
        QmlWarnings::install();
        QQuickWindow *pencil = nullptr;
        QTRY_VERIFY((pencil = pencilWindow()));
        QVERIFY(QTest::qWaitForWindowExposed(pencil));
        QQuickItem *button = findItem(pencil->contentItem(), QStringLiteral("pencilButton"));
        QVERIFY(button);
        QTest::mouseClick(pencil, Qt::LeftButton, {},
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QTRY_VERIFY(annotator->barOpen());
        QTRY_VERIFY(!pencilWindow());
        QQuickWindow *bar = nullptr;
        QTRY_VERIFY((bar = toolbar()));
        QVERIFY(QTest::qWaitForWindowExposed(bar));
        ScAnnotationOverlay *overlay = annotator->overlay();
        QVERIFY(overlay);

        // The Text cell, a click on the screen, typing and Escape: a text object there.
        clickCell(bar, QStringLiteral("text"));
        QCOMPARE(annotator->tool(), int(tandro::annotation::InkTool::Text));
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(200, 150));
        QTRY_VERIFY(annotator->textBox()->isOpen());
        QQuickWindow *box = nullptr;
        QTRY_VERIFY((box = titled(QStringLiteral("Tandro - text"))));
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QCOMPARE(box->position(), overlay->geometry().topLeft() + QPoint(194, 148));
        box->requestActivate();
        QTRY_VERIFY(box->isActive());
        // The keys go to the box's text once it has the keyboard, not merely the window.
        QTRY_VERIFY(box->activeFocusItem() && (box->activeFocusItem()->inherits("QQuickTextEdit") ||
                                               box->activeFocusItem()->inherits("QQuickTextInput")));
        for (const char c : QByteArray("Look here"))
            QTest::keyClick(box, c);
        QTRY_COMPARE(annotator->textBox()->text(), QStringLiteral("Look here"));
        QVERIFY(QmlWarnings::grabIfAsked(box, QStringLiteral("annotate-textbox")));
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY(!annotator->textBox()->isOpen());
        QCOMPARE(annotator->objectCount(), 1);
        const auto &text = annotator->layer().objects().front();
        QCOMPARE(text.type, tandro::annotation::InkTool::Text);
        QCOMPARE(text.text, std::string("Look here"));
        QVERIFY(std::abs(text.x * overlay->width() - 200) < 1 && std::abs(text.y * overlay->height() - 150) < 1);

        // Bea's text from her share view reaches the teacher's layer under her name.
        MtViewerInk &ink = m_bea->features()->tiles->ye().viewer;
        ink.setCanvas(640, 360);
        ink.tool = int(tandro::annotation::InkTool::Text);
        ink.down({320, 90});
        QVERIFY(ink.textAt());
        ink.textDraft = QStringLiteral("  Question? ");
        ink.commitText(true);
        QTRY_COMPARE_WITH_TIMEOUT(annotator->objectCount(), 2, 10000);
        const auto &hers = annotator->layer().objects().back();
        QCOMPARE(hers.type, tandro::annotation::InkTool::Text);
        QCOMPARE(hers.text, std::string("Question?"));
        QCOMPARE(hers.creatorName, std::string("Bea"));
        QVERIFY(std::abs(hers.pts.front().x - 0.5) < 1e-3 && std::abs(hers.pts.front().y - 0.25) < 1e-3);

        // A thick blue line, then Save: the PNG is the layer's size and holds the line.
        annotator->layer().style.stroke = 0x2E8CFF;
        annotator->layer().style.width = 8;
        annotator->selectTool(int(tandro::annotation::InkTool::Line));
        QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(300, 400));
        QTest::mouseMove(overlay, QPoint(400, 400));
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(500, 400));
        QCOMPARE(annotator->objectCount(), 3);
        clickCell(bar, QStringLiteral("save"));
        QQuickWindow *card = nullptr;
        QTRY_VERIFY((card = titled(QStringLiteral("Tandro - annotate panel"))));
        QVERIFY(QTest::qWaitForWindowExposed(card));
        clickChip(card, QStringLiteral("Save as PNG"), QStringLiteral("annRow:"));
        QCOMPARE(annotator->panel(), QStringLiteral("ann.saved"));
        const QString path = annotator->savedPath();
        QVERIFY2(!path.isEmpty(), qPrintable(annotator->savedNote()));
        QCOMPARE(annotator->savedNote(), QStringLiteral("Saved to ") + path);
        QVERIFY(path.startsWith(TdxPaths::picturesDir() + QStringLiteral("/Tandro/Annotation ")));
        const QImage picture(path);
        QCOMPARE(picture.size(), overlay->size());
        QCOMPARE(picture.pixelColor(400, 400), QColor(0x2E, 0x8C, 0xFF));
        QCOMPARE(picture.pixelColor(400, 430), QColor(Qt::white));
        QmlWarnings::uninstall();
        QCOMPARE(QmlWarnings::collected(), QStringList());

        // Closing the toolbar brings the pencil back.
        clickCell(bar, QStringLiteral("close"));
        QTRY_VERIFY(pencilWindow());
    }

    // Ten thousand marks from one participant at once: the inbox keeps a bounded share of them,
    // a turn of the event loop applies only a batch, and the layer stays usable.
    void floodFromOneViewer()
    {
        ShareController *share = shareScreen();
        QVERIFY(share);
        ScAnnotator *annotator = share->annotator();
        const std::optional<QString> sender = beaId();
        for (int i = 0; i < 10000; ++i) {
            tandro::annotation::ViewerMark mark;
            mark.id = "flood-" + std::to_string(i);
            mark.pts = {{0.1, 0.1}, {0.2, 0.2}};
            annotator->onData(QString(), QByteArray::fromStdString(tandro::annotation::writeAdd(mark)), sender);
        }
        QVERIFY(annotator->pending() <= 256);
        QCOMPARE(annotator->floodDropped(), 10000 - int(annotator->pending()));
        QCOMPARE(annotator->drain(), ScAnnotator::kBatch);
        QTRY_COMPARE(annotator->pending(), size_t(0));
        QCOMPARE(annotator->objectCount(), 256);
    }
};

int main(int argc, char *argv[])
{
    return runOnXvfb<TestAppAnnotate>(argc, argv);
}

#include "tst_app_annotate.moc"
