// The meeting window's views: which bars collapse, the side-panel insets, the toolbar's
// folding, the small texts, the mini window's choices and size, and every view loading
// without a QML warning in light and dark.
#include "../MeetingWorld.h"
#include "LightDark.h"
#include "NotifySpies.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "TestEnv.h"

#include "Api.h"
#include "MtBars.h"
#include "MtMeetingMaker.h"
#include "MtMiniModel.h"
#include "MtChatRich.h"
#include "MtChatView.h"
#include "MtChatFiles.h"
#include "MtShotChooser.h"
#include "MtFeedbackModel.h"
#include "MtFeedbackWindows.h"
#include "MtMenuModel.h"
#include "MtMenuPlace.h"
#include "ShPopupFit.h"
#include "MtPeopleActions.h"
#include "MtPeopleWindow.h"
#include "MeetingWindowBehaviour.h"
#include "MtRootModel.h"
#include "MtTileList.h"
#include "MtVideoSource.h"
#include "ShThemeState.h"

#include "fake/FakeMeetingWindows.h"

#include "LocalVideoTrack.h"

#include <QQuickItem>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include "../MeetingWindowPlugins.h"
// Beside them, the recording and page modules some views use.
Q_IMPORT_QML_PLUGIN(Tandro_RecordPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_PagesPlugin)

Q_DECLARE_METATYPE(QList<MtMiniTile>)
Q_DECLARE_METATYPE(MtMenuModel::MoreState)

namespace {

// A reference to the shared list, not a copy, so a message collected at any later moment of a test
// shows here. It serves as the failure text when a view does not load, and viewsLoad() fails at
// its end if anything is in it.
QStringList &g_warnings = QmlWarnings::collected();
// The trailing slash matters: tests append a bare file name such as "MtMiniView.qml" to form the
// resource URL.
const QString kBase = QStringLiteral("qrc:/qt/qml/Tandro/Meeting/Views/qml/");

// Whether a list model's rows changed in any way.
struct RowSpies
{
    // The spies start counting when they are made, so build this after the model's first fill;
    // rows inserted before that moment are not seen. Layout and column changes are not watched,
    // only the five signals listed here.
    explicit RowSpies(QAbstractItemModel *m)
        : changed(m, &QAbstractItemModel::dataChanged)
        , inserted(m, &QAbstractItemModel::rowsInserted)
        , removed(m, &QAbstractItemModel::rowsRemoved)
        , moved(m, &QAbstractItemModel::rowsMoved)
        , reset(m, &QAbstractItemModel::modelReset)
    {
    }
    // Counts add up from construction on and nothing clears them, so one instance answers for a
    // single step of a test. A full reset counts as a change just as a single edited cell does,
    // which catches a model that rebuilds itself with equal contents.
    bool any() const { return !changed.isEmpty() || !inserted.isEmpty() || !removed.isEmpty() || !moved.isEmpty() || !reset.isEmpty(); }

    // Members are initialised in this order, the same order as the constructor's list. A
    // QSignalSpy is a QObject, so the struct cannot be copied and has to stay where it was built.
    QSignalSpy changed, inserted, removed, moved, reset;
};

// Builds a tile by hand for tests that need no meeting. The name equals the id except for
// "__self__", whose two-word name makes the initials "AL" checkable. The microphone is on unless
// the caller changes it afterwards, and no track is set, so a tile made with video true still
// carries no video object.
MtMiniTile tile(const QString &id, bool self, bool screen, bool video, bool speaking = false)
{
    MtMiniTile t;
    t.id = id;
    t.name = id == QLatin1String("__self__") ? QStringLiteral("Ada Lovelace") : id;
    t.isSelf = self;
    t.isScreen = screen;
    t.hasVideo = video;
    t.speaking = speaking;
    t.micOn = true;
    return t;
}

// Searches depth first through the visual children and returns the first match that is visible,
// taking hidden parents into account as isVisible() does. A hidden match is passed over but its
// own children are still searched. The starting item itself is not tested, and null means nothing
// was found.
QQuickItem *toolItem(QQuickItem *under, const QString &anchor)
{
    for (QQuickItem *child : under->childItems()) {
        if (child->property("anchorName").toString() == anchor && child->isVisible())
            return child;
        if (QQuickItem *found = toolItem(child, anchor))
            return found;
    }
    return nullptr;
}

// Walks childItems(), the visual tree, rather than QObject children, so it also reaches items
// whose QObject parent lies elsewhere, as with repeater delegates. It returns hidden items too: a
// caller that needs the item on screen adds its own isVisible() check. The starting item must not
// be null and is not itself compared.
QQuickItem *findDeep(QQuickItem *under, const QString &name)
{
    for (QQuickItem *child : under->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findDeep(child, name))
            return found;
    }
    return nullptr;
}

// The first item that has the given property.
QQuickItem *withProperty(QQuickItem *under, const char *name)
{
    // Looks in the meta-object, so properties declared in C++ or QML count, inherited ones
    // included, while dynamic properties set with setProperty() do not. Since the first match in
    // depth-first order wins, the name asked for has to be one that no earlier item declares.
    for (QQuickItem *child : under->childItems()) {
        if (child->metaObject()->indexOfProperty(name) >= 0)
            return child;
        if (QQuickItem *found = withProperty(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots below as test functions, pairing each with the slot of the same
// name ending in _data, which supplies its rows. Most rows call static rules or a model with plain
// values; viewsLoad() is the one that joins a meeting and works through the real window.
class TstMeetingViews : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. The fakes replace the process-wide window, input and lock
    // services, so models given WindowStates::shared() talk to the fake. viewsLoad() depends on
    // this when it casts that shared object to FakeWindowStates.
    void initTestCase()
    {
        WindowStates::install(std::make_unique<FakeWindowStates>());
        InputMonitor::install(std::make_unique<FakeInputMonitor>());
        ScreenLock::install(std::make_unique<FakeScreenLock>());
    }

    // Qt Test calls init() and cleanup() around every data row as well as every plain test, so
    // warnings are collected only while a row runs.
    void init() { QmlWarnings::install(); }
    void cleanup() { QmlWarnings::uninstall(); }

    // The top bar's shield carries the padlock only while the session says end to end, and
    // changes the moment that stops; the meeting's timer shows while the session says so.
    // Screenshot mode's annotation picture: the toolbar at the left of a 1280 × 800 sample
    // screen, over the desktop with the six sample viewer marks drawn on it.
    void annotateSample()
    {
        // Loads the sample screen as one picture and checks it twice: by the geometry of its
        // items, then by the colour of two pixels of the rendered image.
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // With this mode the root item takes the view's size, so the sample fills the 1280 x 800
        // given below instead of keeping a size of its own.
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        // Initial properties are handed over while the root object is being created, so they have
        // to be set before setSource().
        view.setInitialProperties({{"kind", QStringLiteral("annotate")}});
        view.resize(1280, 800);
        view.setSource(QUrl(kBase + QStringLiteral("ScShotPreview.qml")));
        // A qrc source loads synchronously, so the status is final here and needs no waiting. On
        // failure the collected QML messages say why.
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(g_warnings.join(u'\n')));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *bar = nullptr;
        // The bar may be created after the root object, so the lookup is repeated until it
        // succeeds. The inner parentheses keep the assignment and its test in one expression of
        // the macro.
        QTRY_VERIFY((bar = findItem(view.rootObject(), QStringLiteral("sampleAnnotateBar"))));
        // Fifteen cells of 40 and a separator slot of 26, with 5 at each end.
        QCOMPARE(bar->height(), 15 * 40.0 + 26 + 10);
        // The height checked above comes to 600 + 26 + 10 = 636 points; the width is a fixed 43.
        QCOMPARE(bar->width(), 43.0);
        QQuickItem *marks = findItem(view.rootObject(), QStringLiteral("sampleMarks"));
        QVERIFY(marks);
        // The item's "marks" property holds an object that keeps the drawn marks, so the count is
        // read from that object and not from the number of child items.
        QCOMPARE(marks->property("marks").value<QObject *>()->property("markCount").toInt(), 6);
        // The grab is in device pixels, which may outnumber the view's points on a dense screen.
        // That is why the sample positions below are fractions of the image's own size. At scale 1
        // the wave is read at (205, 240) and the rectangle at (307, 560).
        const QImage shot = view.grabWindow();
        // The start of the red wave and the middle of the translucent green rectangle.
        const QColor wave = shot.pixelColor(int(0.16 * shot.width()) + 1, int(0.30 * shot.height()));
        // Bounds instead of an exact colour leave room for antialiasing at the edge of the stroke.
        // The check needs strong red and little green.
        QVERIFY2(wave.red() > 200 && wave.green() < 90, qPrintable(wave.name()));
        const QColor green = shot.pixelColor(int(0.24 * shot.width()), int(0.70 * shot.height()));
        // The rectangle is translucent, so the desktop behind it shifts the colour. Only the lead
        // of green over red is checked, and it must be more than 40.
        QVERIFY2(green.green() > green.red() + 40, qPrintable(green.name()));
        QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("annotate-sample")));
    }

    void topBarMarkFollowsTheSession()
    {
        // Drives the top bar alone, with plain QtObjects in place of a session, so each property
        // can be flipped from C++ and the effect of the binding read at once.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent c(&engine);
        // The fake holds the properties and functions the bar is given to work with: setAnchor()
        // and openMenu() are empty so that calls to them resolve. The alias makes the inner object
        // reachable from C++ through the root's "fake" property. The URL passed with the text
        // gives it a name for messages and a base for relative paths.
        c.setData(R"(
import QtQuick
import Tandro.Meeting.Views
Item {
    id: room
    width: 700; height: 60
    property alias fake: fake
    function setAnchor(name, rect) {}
    QtObject {
        id: fake
        property string topic: "Physics"
        property QtObject features: QtObject {
            property QtObject encryption: QtObject { property bool verified: true }
            property QtObject roomInfo: QtObject { property int clock: 0; property bool showTimer: false }
        }
        function openMenu(name) {}
    }
    MtTopBar { width: 700; session: fake; room: room }
}
)",
                  QUrl(QStringLiteral("qrc:/topbar-test.qml")));
        // Declared after the engine, so it is destroyed before it; QML objects must not outlive
        // their engine.
        std::unique_ptr<QObject> root(c.create());
        QVERIFY2(root, qPrintable(c.errorString()));
        QObject *mark = root->findChild<QObject *>(QStringLiteral("securityMark"));
        QVERIFY(mark);
        // The two marks are told apart by their path text, so redrawing either icon means changing
        // these strings, and the check mark's copy in viewsLoad() too.
        const QString padlock = QStringLiteral("M9 11 L9 9 A3 3 0 0 1 15 9 L15 11 M8 11 L16 11 L16 17 L8 17 Z");
        const QString check = QStringLiteral("M8 12.5 L11 15.5 L16.5 9.5");
        QCOMPARE(mark->property("data").toString(), padlock);
        QObject *fake = root->property("fake").value<QObject *>();
        QVERIFY(fake);
        QObject *features = fake->property("features").value<QObject *>();
        QVERIFY(features);
        QObject *encryption = features->property("encryption").value<QObject *>();
        QVERIFY(encryption);
        // Setting the property emits its change signal and the binding is evaluated inside this
        // call, so the next line compares without waiting. A mark that read the value only once at
        // creation would fail here.
        encryption->setProperty("verified", false);
        QCOMPARE(mark->property("data").toString(), check);

        auto *timer = root->findChild<QQuickItem *>(QStringLiteral("meetingTimer"));
        QVERIFY(timer);
        // The fake starts with showTimer false. The item exists from the start and is only hidden,
        // which is why it can be looked up before it shows.
        QVERIFY(!timer->isVisible());
        QObject *info = features->property("roomInfo").value<QObject *>();
        QVERIFY(info);
        info->setProperty("showTimer", true);
        QVERIFY(timer->isVisible());
    }

    void rowsCollapse_data()
    {
        // Four rows cover both flags completely. Hidden bars collapse the toolbar in either window
        // state, but collapse the top bar only in full screen: hidden in a window gives false for
        // the top bar and true for the toolbar.
        QTest::addColumn<bool>("barsHidden");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("topCollapsed");
        QTest::addColumn<bool>("toolbarCollapsed");
        QTest::newRow("shown") << false << false << false << false;
        QTest::newRow("hidden in a window") << true << false << false << true;
        QTest::newRow("hidden in full screen") << true << true << true << true;
        QTest::newRow("shown in full screen") << false << true << false << false;
    }

    void rowsCollapse()
    {
        QFETCH(bool, barsHidden);
        QFETCH(bool, fullScreen);
        QFETCH(bool, topCollapsed);
        QFETCH(bool, toolbarCollapsed);
        QCOMPARE(MtBars::topBarCollapsed(barsHidden, fullScreen), topCollapsed);
        QCOMPARE(MtBars::toolbarCollapsed(barsHidden), toolbarCollapsed);
    }

    void panelInsets_data()
    {
        // The panel travels as a number: 0 none, 1 chat, 2 chat settings, 3 participants. Chat and
        // its settings page share one width, so switching between them moves nothing.
        QTest::addColumn<int>("panel");
        QTest::addColumn<int>("stage");
        QTest::addColumn<double>("toolbarWidth");
        QTest::newRow("none") << 0 << 0 << 1000.0;
        QTest::newRow("chat") << 1 << 391 << 609.0;
        QTest::newRow("chat settings") << 2 << 391 << 609.0;
        // The two figures are separate rules here: the stage gives up 381 points while the toolbar
        // loses 1000 - 607 = 393. For chat both are 391. One cannot be derived from the other.
        QTest::newRow("participants") << 3 << 381 << 607.0;
    }

    void panelInsets()
    {
        QFETCH(int, panel);
        QFETCH(int, stage);
        QFETCH(double, toolbarWidth);
        QCOMPARE(MtBars::stageInset(panel), stage);
        QCOMPARE(MtBars::toolbarWidth(1000, panel), toolbarWidth);
        // A window narrower than the panel clamps at zero: 300 - 391 would be -91 for chat, and
        // the result is 0. Without a panel the full 300 remain.
        QCOMPARE(MtBars::toolbarWidth(300, panel), panel ? 0.0 : 300.0);
    }

    void toolbarFolding_data()
    {
        // Removed and hidden items are bit masks: 1 reactions, 2 host tools, 4 chat, 8 share, 16
        // participants. The result joins what the user took off with what did not fit.
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("removed");
        QTest::addColumn<bool>("host");
        QTest::addColumn<bool>("captions");
        QTest::addColumn<int>("hidden");
        QTest::newRow("host, everything fits") << 957.0 << 0 << true << false << 0;
        // 957 is the exact width at which a host's items fit, and one point less folds host tools
        // first. A participant has no host tools, so the same 956 is enough.
        QTest::newRow("host, one point short") << 956.0 << 0 << true << false << 2;
        QTest::newRow("participant, same width") << 956.0 << 0 << false << false << 0;
        QTest::newRow("participant, narrow") << 800.0 << 0 << false << false << 16;
        // With no room a participant's mask is 1 + 4 + 8 + 16 = 29; bit 2 stays clear because
        // there is no such item to fold. A host gets all five bits, 31.
        QTest::newRow("participant, no room") << 0.0 << 0 << false << false << 29;
        QTest::newRow("host, no room") << 0.0 << 0 << true << false << 31;
        // Taking share off frees its room: at 864 points a host keeps everything else, so only the
        // removed bit 8 comes back. In the next row, asking to remove bit 2 has no effect on the
        // result.
        QTest::newRow("removed share") << 864.0 << 8 << true << false << 8;
        QTest::newRow("host tools cannot be removed") << 957.0 << 2 << true << false << 0;
        // The pinned captions item takes room from the others. At the width that held everything
        // before, host tools and participants now fold: 2 + 16 = 18.
        QTest::newRow("captions pinned fold earlier") << 957.0 << 0 << true << true << 18;
    }

    void toolbarFolding()
    {
        QFETCH(double, width);
        QFETCH(int, removed);
        QFETCH(bool, host);
        QFETCH(bool, captions);
        QFETCH(int, hidden);
        QCOMPARE(MtBars::hidden(width, removed, host, captions), hidden);
    }

    void captionsPinned_data()
    {
        // Only a literal false under client.autoCaptions forbids captions, and only for a
        // participant. A missing object or a value of another type counts as allowed, so a grant
        // without the field changes nothing.
        QTest::addColumn<bool>("host");
        QTest::addColumn<QString>("grant");
        QTest::addColumn<bool>("pinned");
        QTest::newRow("forbidden for a participant") << false << R"({"client":{"autoCaptions":false}})" << false;
        QTest::newRow("the host still sees it") << true << R"({"client":{"autoCaptions":false}})" << true;
        QTest::newRow("no client object") << false << R"({})" << true;
        QTest::newRow("not a boolean") << false << R"({"client":{"autoCaptions":"no"}})" << true;
    }

    void captionsPinned()
    {
        QFETCH(bool, host);
        QFETCH(QString, grant);
        QFETCH(bool, pinned);
        const QJsonObject settings = QJsonDocument::fromJson(grant.toUtf8()).object();
        QCOMPARE(MtBars::captionsPinned(true, host, settings), pinned);
        // The first argument is the user's own choice. When it is false the item stays off the
        // toolbar, even for a host.
        QVERIFY(!MtBars::captionsPinned(false, true, settings));
    }

    void texts()
    {
        // Negative seconds clamp to zero. 3725 splits into 3600 + 2 * 60 + 5, and the hours go on
        // past two digits instead of wrapping at a day.
        QCOMPARE(MtBars::clockText(-5), QStringLiteral("00:00:00"));
        QCOMPARE(MtBars::clockText(3725), QStringLiteral("01:02:05"));
        QCOMPARE(MtBars::clockText(125 * 3600), QStringLiteral("125:00:00"));
        QCOMPARE(MtBars::badgeText(0), QString());
        // The badge holds one digit: 9 is still exact and 10 is the first count shown as "9+".
        // Zero gives an empty text, so there is nothing to draw.
        QCOMPARE(MtBars::badgeText(9), QStringLiteral("9"));
        QCOMPARE(MtBars::badgeText(10), QStringLiteral("9+"));
        // Each width threshold is tested on both sides and is inclusive: 700 for the topic, 820
        // for the original sound mark.
        QVERIFY(!MtBars::showTopic(699));
        QVERIFY(MtBars::showTopic(700));
        QVERIFY(!MtBars::showOrigSound(1, 819));
        QVERIFY(MtBars::showOrigSound(1, 820));
        // Two is enough for the arrows, but either the flag or a tile id in the third argument
        // suppresses them, even with three.
        QVERIFY(!MtBars::galleryArrows(3, true, QString()));
        QVERIFY(!MtBars::galleryArrows(3, false, QStringLiteral("bea|screen")));
        QVERIFY(MtBars::galleryArrows(2, false, QString()));
    }

    void miniPicture_data()
    {
        QTest::addColumn<QList<MtMiniTile>>("tiles");
        QTest::addColumn<bool>("camOn");
        QTest::addColumn<bool>("hideSelf");
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<QString>("picked");
        // The own tile comes with and without video because the choice of it rests on camOn and
        // hideSelf, which are passed separately from the tiles.
        const MtMiniTile self = tile("__self__", true, false, true);
        const MtMiniTile selfOff = tile("__self__", true, false, false);
        const MtMiniTile bea = tile("bea", false, false, true);
        const MtMiniTile cal = tile("cal", false, false, false);
        const MtMiniTile screen = tile("bea|screen", false, true, true);
        // The own camera comes first: while it is on and not hidden, the self tile wins even over
        // the current speaker.
        QTest::newRow("own camera") << QList{self, bea} << true << false << "bea" << "__self__";
        QTest::newRow("self hidden: the speaker") << QList{self, cal, bea} << true << true << "bea" << "bea";
        // Without a speaker the first tile that has video is taken, so cal is passed over although
        // he stands earlier in the list.
        QTest::newRow("self hidden, no speaker: anyone with video") << QList{self, cal, bea} << true << true << ""
                                                                    << "bea";
        // Nobody has video here, so the speaker is shown with initials in preference to the own
        // tile.
        QTest::newRow("speaker without video") << QList{selfOff, cal} << false << false << "cal" << "cal";
        QTest::newRow("a share is never the picture") << QList{selfOff, screen} << false << false << "bea|screen"
                                                      << "__self__";
        // The own tile is the last resort, used even with the camera off. Only an empty list gives
        // no picture, which the test reads as an empty id.
        QTest::newRow("alone with the camera off") << QList{selfOff} << false << false << "" << "__self__";
        QTest::newRow("nobody") << QList<MtMiniTile>{} << false << false << "" << "";
    }

    void miniPicture()
    {
        QFETCH(QList<MtMiniTile>, tiles);
        QFETCH(bool, camOn);
        QFETCH(bool, hideSelf);
        QFETCH(QString, speaker);
        QFETCH(QString, picked);
        const auto t = MtMiniModel::pick(tiles, camOn, hideSelf, speaker);
        QCOMPARE(t ? t->id : QString(), picked);
    }

    // From the meeting's tiles to the picture: the chosen tile with its own video handle when it
    // has video, initials when it has none. Tiles are "id" or "id:video"; a screen ends in "|screen".
    void miniPictureVideo_data()
    {
        // The last column says whether the chosen tile must come with a video object. It is
        // separate from the choice itself, because a tile may be picked for its initials alone.
        QTest::addColumn<QStringList>("tiles");
        QTest::addColumn<bool>("camOn");
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("video");
        QTest::newRow("alone") << QStringList{"__self__"} << false << ""
                               << "__self__" << false;
        QTest::newRow("another speaking") << QStringList{"__self__", "bea:video", "cal:video"} << false << "cal"
                                          << "cal" << true;
        QTest::newRow("a share on") << QStringList{"__self__", "cal|screen:video", "bea:video"} << false << ""
                                    << "bea" << true;
        // Video outranks speech: bea speaks with her camera off, so cal's picture is shown.
        QTest::newRow("the speaker's camera off") << QStringList{"__self__", "bea", "cal:video"} << false << "bea"
                                                  << "cal" << true;
        // The own tile has video in the list, but camOn is false and that decides. bea, who speaks
        // without video, is picked and shown as "B".
        QTest::newRow("nobody's camera on") << QStringList{"__self__:video", "bea", "cal"} << false << "bea"
                                            << "bea" << false;
        QTest::newRow("own camera on") << QStringList{"__self__:video", "bea:video"} << true << "bea"
                                       << "__self__" << true;
    }

    void miniPictureVideo()
    {
        QFETCH(QStringList, tiles);
        QFETCH(bool, camOn);
        QFETCH(QString, speaker);
        QFETCH(QString, picked);
        QFETCH(bool, video);
        QList<MtTileModel> rows;
        for (const QString &spec : tiles) {
            MtTileModel t;
            // "cal|screen:video" splits at the colon into the id "cal|screen" and the video mark.
            // The "|screen" ending stays in the id, since that is what isScreenId() tests.
            t.id = spec.section(u':', 0, 0);
            t.name = t.id == MtTileModel::kSelfId ? QStringLiteral("Ada Lovelace") : t.id;
            t.isSelf = t.id == MtTileModel::kSelfId;
            t.isScreen = MtTileModel::isScreenId(t.id);
            t.hasVideo = spec.endsWith(QLatin1String(":video"));
            if (t.hasVideo)
                t.track = tandro::room::LocalVideoTrack::createBufferTrack(t.id, tandro::room::TrackSource::Camera,
                                                                           {64, 64}, 25);
            rows.append(t);
        }
        // Declared before the model because the model is handed video sources that belong to this
        // list; locals are destroyed in reverse order, so the list goes last.
        MtTileList list;
        list.setTiles(rows);
        MtMiniModel m(false, WindowStates::shared());
        // tilesOf() turns the meeting's rows into mini tiles, each with the source of its own row.
        // Going through it, instead of building tiles by hand, tests that link as well as the
        // choice.
        m.sync(MtMiniModel::tilesOf(list), camOn, false, speaker);
        QVERIFY(m.hasTile());
        QCOMPARE(m.tile()->id, picked);
        QCOMPARE(m.tileHasVideo(), video);
        // Finds the row the expected id stands in, to compare with that row's source. The loop has
        // no end test of its own and relies on each data row naming a tile from its list.
        int row = 0;
        while (rows[row].id != picked)
            ++row;
        auto *source = qobject_cast<MtVideoSource *>(m.tileVideo());
        // Pointer equality is intended: the mini window has to show the source the list already
        // made for that row, not a second one around the same track.
        if (video) {
            QVERIFY(source);
            QCOMPARE(source, list.source(row));
            QCOMPARE(source->track(), rows[row].track);
        } else {
            QVERIFY(!source);
            // The self tile is named "Ada Lovelace", hence "AL". The others are named by their id,
            // so one letter is expected: "bea" gives "B".
            QCOMPARE(m.tileInitials(),
                     picked == MtTileModel::kSelfId ? QStringLiteral("AL") : picked.left(1).toUpper());
        }

        // The picture follows the speaker: a new one with video takes it over.
        if (picked != MtTileModel::kSelfId && !camOn) {
            // Runs for rows where another person is shown. A newcomer with video starts speaking,
            // which must replace the picture whether or not the earlier one had video.
            MtTileModel dan;
            dan.id = dan.name = QStringLiteral("dan");
            dan.hasVideo = true;
            dan.track = tandro::room::LocalVideoTrack::createBufferTrack(dan.id, tandro::room::TrackSource::Camera,
                                                                         {64, 64}, 25);
            rows.append(dan);
            list.setTiles(rows);
            // Made after the first sync, so only the switch to the new speaker is counted. At
            // least one signal is required, not exactly one.
            QSignalSpy changed(&m, &MtMiniModel::tileChanged);
            m.sync(MtMiniModel::tilesOf(list), camOn, false, dan.id);
            QVERIFY(changed.count() > 0);
            QCOMPARE(m.tile()->id, dan.id);
            QCOMPARE(qobject_cast<MtVideoSource *>(m.tileVideo())->track(), dan.track);
        }
    }

    // The picture's and the gallery's initials come from the name, not the " (You)" beside it.
    void miniInitials_data()
    {
        // At most two initials are taken, from the first two words, in capitals: "ada king
        // lovelace" gives "AK". Leading symbols are skipped to reach a letter, and a name without
        // letters becomes "?".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("one word") << QStringLiteral("Ada") << QStringLiteral("A");
        QTest::newRow("two words") << QStringLiteral("Ada Lovelace") << QStringLiteral("AL");
        QTest::newRow("three words") << QStringLiteral("ada king lovelace") << QStringLiteral("AK");
        QTest::newRow("leading emoji") << QStringLiteral("\U0001F642 Ada") << QStringLiteral("A");
        QTest::newRow("no letters") << QStringLiteral("(\u2026)") << QStringLiteral("?");
    }

    void miniInitials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        MtMiniModel m(false, WindowStates::shared());
        MtMiniTile self = tile("__self__", true, false, false);
        self.name = name;
        // The only tile is the own one, so it is surely picked and both the picture and the
        // gallery's single cell can be compared for the same name.
        m.sync({self}, true, false, QString());
        QVERIFY(m.tileIsSelf());
        // The suffix is part of the shown name only. "Ada" is displayed as "Ada (You)" and must
        // still give the one letter "A".
        QCOMPARE(m.tileName(), name + QStringLiteral(" (You)"));
        QCOMPARE(m.tileInitials(), initials);
        const QAbstractListModel *cells = m.cellModel();
        QCOMPARE(cells->rowCount(), 1);
        // Looks the role number up by name, as QML does. An unknown name would give 0, the display
        // role, so the comparison below also guards the role's spelling.
        const int role = cells->roleNames().key("initials");
        QCOMPARE(cells->data(cells->index(0, 0), role).toString(), initials);
    }

    // The gallery grows with its visible rows, keeping its top edge; screens add no row.
    void miniGallerySize()
    {
        // The last place a panel was put is kept for the whole process, outside any model. Without
        // this, an earlier test's drag would decide where this panel opens.
        MtMiniModel::forgetPlace();
        MtMiniModel m(false, WindowStates::shared());
        m.setArea(QRect(0, 0, 1440, 900));
        m.setVisible(true);
        const MtMiniTile self = tile("__self__", true, false, false);
        m.sync({self, tile("bea", false, false, true)}, false, false, QString());
        m.setGallery(true);
        // Two visible rows make 286 points. The third row further down makes 416, so a row adds
        // 130.
        QCOMPARE(m.frame().height(), 286);
        const int top = m.frame().top();
        // Adds one person and one screen at once: four tiles go in and three cells come out, so
        // the height grows by a single row.
        m.sync({self, tile("bea", false, false, true), tile("cal", false, false, false),
                tile("bea|screen", false, true, true)},
               false, false, QString());
        QCOMPARE(m.cells().size(), 3);
        QCOMPARE(m.frame().height(), 416);
        // Growth goes downwards. The top stays fixed, and the left edge still follows from the
        // area: 1440 - 228 - 16 = 1196.
        QCOMPARE(m.frame().top(), top);
        QCOMPARE(m.frame().left(), 1440 - 228 - 16);
        QCOMPARE(m.cells().first().name, QStringLiteral("Ada Lovelace (You)"));
        // Collapsing wins over the gallery: with gallery still on, only the 28-point strip is
        // left.
        m.setCollapsed(true);
        QCOMPARE(m.frame().height(), 28);
        // The first constructor argument selects the sharing panel instead of the plain mini
        // window, and its collapsed form is taller: 60 points against 28.
        MtMiniModel share(true, WindowStates::shared());
        share.setCollapsed(true);
        QCOMPARE(share.height(), 60);
    }

    // The video panel's first place, top right, leaves the share bar's right end uncovered.
    void miniKeepsTheShareBarClear_data()
    {
        // The panel is 228 wide and stands 16 from the edges of a 1280-wide area, so its left edge
        // is at 1036. A bar is in the way only if it reaches past that at the top.
        QTest::addColumn<QRect>("bar");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("no bar") << QRect() << QPoint(1280 - 228 - 16, 16);
        // This bar ends at 440 + 400 = 840, well left of 1036. The next one ends at 1140, so the
        // panel drops to 16 below the bar's lower edge, at y = 103.
        QTest::newRow("narrow bar in the middle") << QRect(440, 0, 400, 87) << QPoint(1280 - 228 - 16, 16);
        QTest::newRow("wide bar at the top") << QRect(140, 0, 1000, 87) << QPoint(1280 - 228 - 16, 87 + 16);
        QTest::newRow("bar at the bottom") << QRect(140, 713, 1000, 87) << QPoint(1280 - 228 - 16, 16);
    }
    void miniKeepsTheShareBarClear()
    {
        QFETCH(QRect, bar);
        QFETCH(QPoint, at);
        MtMiniModel::forgetPlace();
        MtMiniModel m(true, WindowStates::shared());
        m.setArea(QRect(0, 0, 1280, 800));
        // The bar has to be known before place(), which chooses the first position from the area
        // and the rectangle to keep clear.
        m.setKeepClear(bar);
        m.place();
        QCOMPARE(m.frame().topLeft(), at);
        // For the row without a bar the rectangle is null, and a null rectangle intersects
        // nothing, so the same check fits all rows.
        QVERIFY(!m.frame().intersects(bar));
    }

    // The bar grows to the running share's tools (remote control once someone joins) after the
    // panel has shown: the panel moves off it, and stays where a bar leaves it room.
    void miniMovesOffTheGrownBar_data()
    {
        QTest::addColumn<QRect>("grown");
        QTest::addColumn<QPoint>("at");
        // The first bar ends at 1035, one point left of the panel at 1036. This one ends at 195 +
        // 890 = 1085 and the next at 225 + 830 = 1055, so each of them pushes the panel down to
        // 103.
        QTest::newRow("grows under the panel") << QRect(195, 0, 890, 87) << QPoint(1280 - 228 - 16, 87 + 16);
        QTest::newRow("grows by 20 points") << QRect(225, 0, 830, 87) << QPoint(1280 - 228 - 16, 87 + 16);
        // A bar that gets smaller, closes or goes to the bottom leaves the corner free, and the
        // panel stays without a signal.
        QTest::newRow("shrinks") << QRect(345, 0, 590, 87) << QPoint(1280 - 228 - 16, 16);
        QTest::newRow("closes") << QRect() << QPoint(1280 - 228 - 16, 16);
        QTest::newRow("moved to the bottom") << QRect(195, 713, 890, 87) << QPoint(1280 - 228 - 16, 16);
        QTest::newRow("covers the top right with no room below")
            << QRect(800, 0, 480, 700) << QPoint(1280 - 228 - 16, 16);
    }
    void miniMovesOffTheGrownBar()
    {
        QFETCH(QRect, grown);
        QFETCH(QPoint, at);
        MtMiniModel::forgetPlace();
        MtMiniModel m(true, WindowStates::shared());
        m.setArea(QRect(0, 0, 1280, 800));
        // Centred on the 1280 area, since 245 + 790 / 2 = 640, and as wide as a bar can be there
        // without touching the panel's column.
        const QRect first(245, 0, 790, 87);
        m.setKeepClear(first);
        m.place();
        m.setVisible(true);
        QCOMPARE(m.frame().topLeft(), QPoint(1280 - 228 - 16, 16));
        // Placed after the panel is shown, so only the move caused by the bar's change is counted.
        QSignalSpy moved(&m, &MtMiniModel::frameChanged);
        m.setKeepClear(grown);
        QCOMPARE(m.frame().topLeft(), at);
        // One signal for a move and none for staying put: a needless signal would make the window
        // set its place again. The row with the 700-point-high bar stays too, because below it, at
        // 716, the panel would run past the area's bottom at 800.
        QCOMPARE(moved.count(), at == QPoint(1280 - 228 - 16, 16) ? 0 : 1);
    }

    // Where a panel goes when a window manager or the user moves it just after it showed, and
    // where the next panel of the run opens.
    void miniRemembersWhereItIsPut_data()
    {
        // "how" selects the kind of move, "stays" is where this panel ends up, and "next" is where
        // a new panel opens later in the same run.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<QPoint>("stays");
        QTest::addColumn<QPoint>("next");
        // The default place both models fall back to, (1036, 16).
        const QPoint corner(1280 - 228 - 16, 16);
        // A move with no hold or drag before it is not the user's, so the panel goes back to its
        // corner and nothing is remembered.
        QTest::newRow("window manager places it") << "manager" << QPoint(0, 0) << false << corner << corner;
        // The places lie on the test's 800 × 600 screen.
        QTest::newRow("dragged") << "drag" << QPoint(100, 300) << false << QPoint(100, 300) << QPoint(100, 300);
        QTest::newRow("held, then moved by the window manager") << "held" << QPoint(120, 200) << false
                                                                << QPoint(120, 200) << QPoint(120, 200);
        // The remembered place keeps the panel's bottom edge. Collapsed at y = 500 it ends at 528,
        // and the next, open panel is 155 high, so it starts at 528 - 155 = 373.
        QTest::newRow("dragged low while collapsed") << "drag" << QPoint(100, 500) << true << QPoint(100, 500)
                                                     << QPoint(100, 500 + 28 - 155);
        // The current panel accepts the drag as it is, but a place that lies on no screen is not
        // used for the next one, which opens in the corner.
        QTest::newRow("dragged off every screen") << "drag" << QPoint(9000, 9000) << false << QPoint(9000, 9000)
                                                  << corner;
    }
    void miniRemembersWhereItIsPut()
    {
        QFETCH(QString, how);
        QFETCH(QPoint, to);
        QFETCH(bool, collapsed);
        QFETCH(QPoint, stays);
        QFETCH(QPoint, next);
        MtMiniModel::forgetPlace();
        {
            // The first panel lives in this block only, so it is gone before the second is made.
            // What the second knows can only come from the remembered place.
            MtMiniModel m(false, WindowStates::shared());
            m.setArea(QRect(0, 0, 1280, 800));
            m.setCollapsed(collapsed);
            // Placed before it is shown, the order the model's first position depends on.
            m.place();
            m.setVisible(true);
            if (how == u"manager") {
                // The model answers the foreign move with one frameChanged, the request that
                // brings the window back to the place it chose.
                QSignalSpy asked(&m, &MtMiniModel::frameChanged);
                m.noteMoved(to.x(), to.y());
                QCOMPARE(asked.count(), 1);
            } else if (how == u"drag") {
                // A drag has two halves: the model sets the new place, then the window reports
                // having arrived there. The report must not be taken for a foreign move.
                m.dragTo(to.x(), to.y());
                m.noteMoved(to.x(), to.y());
            } else {
                // Pressed on, then moved at once: the move is the user's, not a place to undo.
                m.holdAt(m.frame().center(), m.frame().topLeft());
                m.noteMoved(to.x(), to.y());
            }
            QCOMPARE(m.frame().topLeft(), stays);
            m.setVisible(false);
        }
        // A separate model that was told nothing of the first one. forgetPlace() at the end keeps
        // the remembered place from reaching later tests.
        MtMiniModel again(false, WindowStates::shared());
        again.setArea(QRect(0, 0, 1280, 800));
        again.place();
        QCOMPARE(again.frame().topLeft(), next);
        MtMiniModel::forgetPlace();
    }

    // Unchanged tiles publish nothing.
    void miniSyncIsQuiet()
    {
        // bea is tile, picture and speaker at once, so the repeated sync has a speaking mark, a
        // talking name and video state that could each signal by mistake.
        MtMiniModel m(false, WindowStates::shared());
        const QList<MtMiniTile> tiles{tile("__self__", true, false, false), tile("bea", false, false, true, true)};
        m.sync(tiles, false, false, QStringLiteral("bea"));
        QCOMPARE(m.talking(), QStringLiteral("bea"));
        // Both spies are made after the first sync, whose signals are expected. The second call
        // passes the same values and has to be silent.
        NotifySpies spies(&m);
        RowSpies rows(m.cellModel());
        m.sync(tiles, false, false, QStringLiteral("bea"));
        // Starts at propertyOffset(), so the model's own properties are checked and QObject's
        // objectName is left out. A property added later is covered without touching the test.
        const QMetaObject *mo = m.metaObject();
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
            QVERIFY2(!spies.fired(mo->property(i).name()), mo->property(i).name());
        QVERIFY(!rows.any());
    }

    // A change of the panel or its tiles signals the properties it changes, not the others.
    void miniSignals_data()
    {
        // "fired" and "quiet" name properties by their notify signals. A row lists the ones that
        // matter to it, so a property in neither list is not checked.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArrayList>("fired");
        QTest::addColumn<QByteArrayList>("quiet");
        // Whether the gallery's rows change.
        QTest::addColumn<bool>("cells");
        QTest::newRow("collapsed") << "collapsed" << QByteArrayList{"collapsed"}
                                   << QByteArrayList{"gallery", "tileName", "tileMicOn", "talking"} << false;
        // Switching to the gallery changes no rows: the cells are kept up to date while only the
        // picture is shown.
        QTest::newRow("gallery") << "gallery" << QByteArrayList{"gallery"}
                                 << QByteArrayList{"collapsed", "tileName", "tileMicOn", "talking"} << false;
        QTest::newRow("talking") << "speaking" << QByteArrayList{"tileSpeaking", "talking"}
                                 << QByteArrayList{"tileName", "collapsed", "gallery"} << true;
        QTest::newRow("muted") << "muted" << QByteArrayList{"tileMicOn"}
                               << QByteArrayList{"tileName", "talking", "gallery"} << true;
        // hasVideo is already true for bea, so what changes here is the track alone, from none to
        // an object, and both video properties have to signal.
        QTest::newRow("video arrives") << "video" << QByteArrayList{"tileVideo", "tileHasVideo"}
                                       << QByteArrayList{"tileName", "talking"} << true;
        // hasTile signals with a change of picture although it is true before and after. The
        // microphone stays quiet because both people have theirs on.
        QTest::newRow("another picture") << "other" << QByteArrayList{"tileName", "tileInitials", "hasTile"}
                                         << QByteArrayList{"tileMicOn", "talking", "collapsed"} << true;
        QTest::newRow("the same tiles") << "same" << QByteArrayList{}
                                        << QByteArrayList{"tileName", "tileMicOn", "talking", "gallery"} << false;
    }
    void miniSignals()
    {
        QFETCH(QString, op);
        QFETCH(QByteArrayList, fired);
        QFETCH(QByteArrayList, quiet);
        QFETCH(bool, cells);
        MtMiniModel m(false, WindowStates::shared());
        MtMiniTile bea = tile("bea", false, false, true);
        QList<MtMiniTile> tiles{tile("__self__", true, false, false), bea};
        m.sync(tiles, false, false, QString());
        // The own camera is off, so bea is the picture from the start. Changes to her tile must
        // therefore show in the tile properties.
        QCOMPARE(m.tileName(), QStringLiteral("bea"));
        NotifySpies spies(&m);
        RowSpies rows(m.cellModel());
        // Guards the table itself: a misspelt name in "quiet" would otherwise pass, since a
        // property that does not exist also does not fire.
        for (const QByteArray &p : fired + quiet)
            QVERIFY2(spies.has(p), p.constData());
        // Any object will do here, as only the change from null to a different pointer is
        // observed.
        QObject video;
        if (op == "collapsed") {
            m.setCollapsed(true);
        } else if (op == "gallery") {
            m.setGallery(true);
        } else {
            // Index 1 is bea, the shown tile. The "same" row matches none of these branches and
            // syncs an unchanged list.
            if (op == "speaking")
                tiles[1].speaking = true;
            else if (op == "muted")
                tiles[1].micOn = false;
            else if (op == "video")
                tiles[1].track = &video;
            else if (op == "other")
                tiles.append(tile("cal", false, false, true));
            // cal has to speak to take over the picture. Merely joining would leave bea, the first
            // tile with video, in place.
            m.sync(tiles, false, false, op == "other" ? QStringLiteral("cal") : QString());
        }
        for (const QByteArray &p : fired)
            QVERIFY2(spies.fired(p), p.constData());
        for (const QByteArray &p : quiet)
            QVERIFY2(!spies.fired(p), p.constData());
        QCOMPARE(rows.any(), cells);
    }

    void menuPlacement_data()
    {
        // The room is 800 x 800 and the anchors are the rectangles of the controls on screen. Most
        // rows open above a toolbar control at y = 700, which with a 6-point gap and a 100-point
        // menu gives 700 - 6 - 100 = 594.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QVariantMap>("anchors");
        QTest::addColumn<int>("folded");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPointF>("at");
        const QSizeF menu(200, 100);
        const QVariantMap bar{{"share", QRectF(600, 700, 77, 64)}, {"more", QRectF(700, 700, 77, 64)},
                              {"react", QRectF(3, 700, 77, 64)},   {"view", QRectF(740, 10, 40, 30)},
                              {"hostTools", QRectF(400, 2, 77, 64)}};
        QTest::newRow("no anchors: above the toolbar's middle")
            << "chat" << QVariantMap() << 0 << menu << QPointF(400, 800 - 68 - 6 - 100);
        // The clamp uses an estimated width for this menu, 330, and not the measured 200: 600 +
        // 330 would pass the 8-point margin, so x is 800 - 330 - 8 = 462.
        QTest::newRow("kept 8 points from the right edge")
            << "share" << bar << 0 << menu << QPointF(800 - 330 - 8, 594);
        QTest::newRow("kept 8 points from the left edge") << "reactOptions" << bar << 0 << menu << QPointF(8, 594);
        // "audio" has no anchor in the table, so the place of More at 700 is used; the margin then
        // pulls the menu left to 532.
        QTest::newRow("a missing control falls back to More") << "audio" << bar << 0 << menu << QPointF(532, 594);
        // Bit 1 says the reaction button is folded away. Its menu goes to More even though an old
        // "react" anchor is still in the map, while the options menu in the next row keeps using
        // that anchor.
        QTest::newRow("folded reactions open above More") << "react" << bar << 1 << menu << QPointF(492, 594);
        QTest::newRow("reaction options still look for the button")
            << "reactOptions" << bar << 1 << menu << QPointF(8, 594);
        // Menus of the top bar hang below with a 2-point gap: y = 10 + 30 + 2 = 42, and the right
        // edges meet at 780.
        QTest::newRow("below, right edges lined up") << "view" << bar << 0 << menu << QPointF(780 - 200, 42);
        QTest::newRow("below without its control: the View button")
            << "security" << bar << 0 << menu << QPointF(580, 42);
        QTest::newRow("the info card stands above More") << "info" << bar << 0 << menu << QPointF(800 - 330 - 8, 594);
        // Never outside the room.
        QTest::newRow("a control at the top: below it instead") << "hostTools" << bar << 0 << menu << QPointF(400, 72);
        // Lining up the right edges would put the menu at 40 - 200 = -160, so it is pushed in to
        // the margin.
        QTest::newRow("below at the left edge: pushed in")
            << "view" << QVariantMap{{"view", QRectF(0, 10, 40, 30)}} << 0 << menu << QPointF(8, 42);
        // Here the measured width is larger than the estimate, and the real one has to win: 800 -
        // 8 - 300 = 492.
        QTest::newRow("wider than its estimate: its right edge in")
            << "more" << bar << 0 << QSizeF(300, 100) << QPointF(800 - 8 - 300, 594);
        // Below the control the menu would start at 792 and leave the room. It flips above it,
        // with the same 2-point gap: 760 - 2 - 100 = 658.
        QTest::newRow("below at the bottom: above it instead")
            << "security" << QVariantMap{{"security", QRectF(700, 760, 40, 30)}} << 0 << menu << QPointF(540, 658);
        // Above would begin at 700 - 6 - 750 = -56 and below there is no room either. The top is
        // kept in view at 8, and the menu covers the bar.
        QTest::newRow("taller than the room above the bar: top in")
            << "audio" << bar << 0 << QSizeF(200, 750) << QPointF(532, 8);
    }

    // Where an open menu stands in a room 800 x 800 points.
    void menuPlacement()
    {
        QFETCH(QString, menu);
        QFETCH(QVariantMap, anchors);
        QFETCH(int, folded);
        QFETCH(QSizeF, size);
        QFETCH(QPointF, at);
        QCOMPARE(MtMenuPlace::place(menu, anchors, QSizeF(800, 800), folded, size), at);
    }

    void popupFit_data()
    {
        // Sides and alignments travel as int because the enumerators are cast for the table. All
        // places assume a window of 800 x 600, a gap of 4 and a margin of 8.
        QTest::addColumn<QRectF>("control");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("align");
        QTest::addColumn<QPointF>("at");
        // With the control's lower edge at 130, the first row gives y = 134. At 540 the popover
        // would end at 674, past 592, so it goes above: 540 - 4 - 100 = 436.
        const QSizeF menu(200, 100);
        const QSizeF rowMenu(208, 150);
        QTest::newRow("below, with room") << QRectF(100, 100, 40, 30) << menu << int(ShPopupFit::Below)
                                          << int(ShPopupFit::Start) << QPointF(100, 134);
        QTest::newRow("below at the bottom edge: above") << QRectF(100, 540, 40, 30) << menu << int(ShPopupFit::Below)
                                                         << int(ShPopupFit::Start) << QPointF(100, 436);
        QTest::newRow("above at the top edge: below") << QRectF(100, 20, 40, 30) << menu << int(ShPopupFit::Above)
                                                      << int(ShPopupFit::Start) << QPointF(100, 54);
        QTest::newRow("beside, with room") << QRectF(100, 200, 28, 28) << rowMenu << int(ShPopupFit::After)
                                           << int(ShPopupFit::Start) << QPointF(132, 200);
        QTest::newRow("beside at the right edge: on the left") << QRectF(760, 200, 28, 28) << rowMenu
                                                               << int(ShPopupFit::After) << int(ShPopupFit::Start)
                                                               << QPointF(548, 200);
        QTest::newRow("on the left at the left edge: on the right") << QRectF(10, 200, 28, 28) << rowMenu
                                                                    << int(ShPopupFit::Before)
                                                                    << int(ShPopupFit::Start) << QPointF(42, 200);
        // The two directions are settled separately: there is no room on the right, so x flips to
        // 760 - 4 - 208 = 548, and y slides up from 560 to 442 instead of flipping.
        QTest::newRow("beside in the bottom corner: flipped and pushed up")
            << QRectF(760, 560, 28, 28) << rowMenu << int(ShPopupFit::After) << int(ShPopupFit::Start)
            << QPointF(548, 600 - 8 - 150);
        QTest::newRow("right edges lined up") << QRectF(500, 100, 60, 30) << menu << int(ShPopupFit::Below)
                                              << int(ShPopupFit::End) << QPointF(360, 134);
        // Centring puts the middle of the popover on the middle of the control: 350 - 100 = 250.
        QTest::newRow("centred on the control") << QRectF(300, 100, 100, 30) << menu << int(ShPopupFit::Below)
                                                << int(ShPopupFit::Centre) << QPointF(250, 134);
        QTest::newRow("pushed in from the right edge") << QRectF(700, 100, 40, 30) << menu << int(ShPopupFit::Below)
                                                       << int(ShPopupFit::Start) << QPointF(592, 134);
        // 300 points fit neither above 250 nor below 350. The asked side is kept and the popover
        // slides up to 592 - 300 = 292, covering part of its control.
        QTest::newRow("no room either side: kept on its side, pushed in")
            << QRectF(100, 250, 40, 100) << QSizeF(200, 300) << int(ShPopupFit::Below) << int(ShPopupFit::Start)
            << QPointF(100, 292);
        QTest::newRow("larger than the window: its top-left corner in view")
            << QRectF(400, 300, 40, 30) << QSizeF(900, 700) << int(ShPopupFit::Below) << int(ShPopupFit::Start)
            << QPointF(8, 8);
    }

    void popupInView_data()
    {
        // The result is the overlap of the clip and the window. For the second row 100 + 800 is
        // cut at 800, leaving 700, and 50 + 600 is cut at 600, leaving 550.
        QTest::addColumn<QRectF>("clip");
        QTest::addColumn<QRectF>("seen");
        QTest::newRow("a stage inside the window") << QRectF(18, 52, 700, 480) << QRectF(18, 52, 700, 480);
        QTest::newRow("a stage past the right and bottom edges")
            << QRectF(100, 50, 800, 600) << QRectF(100, 50, 700, 550);
        QTest::newRow("scrolled above the top") << QRectF(0, -40, 300, 200) << QRectF(0, 0, 300, 160);
    }

    // The part of a clipping item a popover inside it may use, in a window 800 x 600 points.
    void popupInView()
    {
        QFETCH(QRectF, clip);
        QFETCH(QRectF, seen);
        QCOMPARE(ShPopupFit::inView(clip, QSizeF(800, 600)), seen);
    }

    // Where a popover hung on a control stands in a window 800 x 600 points: wholly inside, 8
    // points from the edges, on the side asked for when it fits there.
    void popupFit()
    {
        QFETCH(QRectF, control);
        QFETCH(QSizeF, size);
        QFETCH(int, side);
        QFETCH(int, align);
        QFETCH(QPointF, at);
        const QRectF window(0, 0, 800, 600);
        // The final 4 is the gap between control and popover; every expected place in the table
        // contains it or is the result of a push inwards.
        const QPointF got = ShPopupFit::fit(control, size, window, side, align, 4);
        QCOMPARE(got, at);
        // The containment check is limited to sizes that can fit, at most 784 x 584. The 900 x 700
        // row can only promise its top-left corner.
        if (size.width() <= window.width() - 16 && size.height() <= window.height() - 16)
            QVERIFY(window.adjusted(8, 8, -8, -8).contains(QRectF(got, size)));
    }

    void endPlace_data()
    {
        // The popup is 243 x 150 and stands on the room's bottom edge, at y = 650. fromClose
        // selects the card, which goes to the top right and ignores the anchors.
        QTest::addColumn<bool>("fromClose");
        QTest::addColumn<QVariantMap>("anchors");
        QTest::addColumn<QPointF>("at");
        QTest::newRow("popup: right edge at the End button's")
            << false << QVariantMap{{"end", QRectF(700, 730, 72, 56)}} << QPointF(772 - 243, 800 - 150);
        // The right edge at 172 would put the left one at 172 - 243 = -71; it is clamped to 0,
        // with no margin, unlike the menus above.
        QTest::newRow("popup: End near the left edge")
            << false << QVariantMap{{"end", QRectF(100, 730, 72, 56)}} << QPointF(0, 650);
        // Unlike the other menus, this one does not use More's place when its button is absent. It
        // takes a fixed place 10 points from the right edge.
        QTest::newRow("popup: no End button, no More fallback")
            << false << QVariantMap{{"more", QRectF(100, 730, 72, 56)}} << QPointF(800 - 10 - 243, 650);
        QTest::newRow("card: under the top-right corner")
            << true << QVariantMap{{"end", QRectF(100, 730, 72, 56)}} << QPointF(800 - 8 - 243, 50);
    }

    // Where the end popup and card stand in a room 800 x 800 points.
    void endPlace()
    {
        QFETCH(bool, fromClose);
        QFETCH(QVariantMap, anchors);
        QFETCH(QPointF, at);
        QCOMPARE(MtMenuPlace::endPlace(fromClose, anchors, QSizeF(800, 800), QSizeF(243, 150)), at);
    }

    void shareTitle_data()
    {
        // Only the ending " (screen)" is replaced. The same words in the middle of a name stay,
        // and a name made of nothing else leaves the possessive alone.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("a screen") << "Room 2 (screen)" << QString::fromUtf8("Room 2\u2019s screen");
        QTest::newRow("only the ending") << "Bea (screen) notes"
                                         << "Bea (screen) notes";
        QTest::newRow("the ending alone") << " (screen)" << QString::fromUtf8("\u2019s screen");
        QTest::newRow("another name") << "Whiteboard"
                                      << "Whiteboard";
    }

    // A screen share's row in the view menu.
    void shareTitle()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(MtMenuModel::shareTitle(name), title);
    }

    // A screenshot's file name: the local time in a fixed form, whatever the locale.
    void shotName()
    {
        // Keeps the current default locale. Arabic as used in Egypt writes its own digits, so a
        // name formatted through the default locale would not match the expected one.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        const QString name = MtChatFiles::shotName(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15)));
        // Restored before the comparison on purpose: a failing QCOMPARE returns from the function
        // at once, and the changed locale would leak into later tests.
        QLocale::setDefault(before);
        QCOMPARE(name, QStringLiteral("Screenshot 2026-12-18 093015.png"));
    }

    // What a screenshot's press and release choose on a 1280 x 800 still with two windows, the
    // front one first: a drag its area whichever way it went, a click the front window under it.
    void shotArea_data()
    {
        // A drag gives the rectangle between its two corners, cut to the still: from (1200, 700)
        // to (1400, 900) only 80 x 100 remain inside 1280 x 800.
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("area");
        QTest::newRow("drag down and right") << QPoint(100, 50) << QPoint(300, 150) << QRect(100, 50, 200, 100);
        QTest::newRow("drag up and left") << QPoint(300, 150) << QPoint(100, 50) << QRect(100, 50, 200, 100);
        QTest::newRow("drag past the edge") << QPoint(1200, 700) << QPoint(1400, 900) << QRect(1200, 700, 80, 100);
        // A shift of one point in each direction still counts as a click. The point lies in both
        // windows and the first in the list wins.
        QTest::newRow("click on both windows") << QPoint(450, 350) << QPoint(451, 351) << QRect(400, 300, 200, 200);
        QTest::newRow("click on the back one") << QPoint(50, 50) << QPoint(50, 50) << QRect(0, 0, 500, 400);
        // A click that hits no window chooses the whole still. A window partly outside is chosen
        // but cut: its 300 x 120 at (1200, -20) becomes 80 x 100 at (1200, 0).
        QTest::newRow("click on no window") << QPoint(1000, 700) << QPoint(1000, 700) << QRect(0, 0, 1280, 800);
        QTest::newRow("click on a window off the edge")
            << QPoint(1250, 20) << QPoint(1250, 20) << QRect(1200, 0, 80, 100);
    }

    void shotArea()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        // The order is front to back and carries meaning: with the last rectangle moved to the
        // front, the click on both windows would choose the back one.
        const QList<QRect> windows{QRect(400, 300, 200, 200), QRect(1200, -20, 300, 120), QRect(0, 0, 500, 400)};
        // QTEST compares with the "area" column directly, which is why that column is not fetched
        // above.
        QTEST(MtShotChooser::chosenArea(from, to, windows, QSize(1280, 800)), "area");
    }

    // The upload's name: letters, marks and numbers of any script stay, the rest is UTF-8 in percent form.
    void uploadName_data()
    {
        // The hyphen, underscore and full stop stay as well, so an extension survives. An empty
        // name becomes "file" so that the upload has one.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << u"notes-v2_final.txt"_qs << u"notes-v2_final.txt"_qs;
        QTest::newRow("space and ampersand") << u"a b&c.pdf"_qs << u"a%20b%26c.pdf"_qs;
        QTest::newRow("accented letters stay") << u"résumé.doc"_qs << u"résumé.doc"_qs;
        // Characters outside the basic plane are two UTF-16 units and have to be judged as one
        // code point: the emoji becomes its four UTF-8 bytes, while the letter in the next row is
        // kept as it is.
        QTest::newRow("emoji outside the basic plane") << QString::fromUtf8("plan \xF0\x9F\x98\x80.png")
                                                       << u"plan%20%F0%9F%98%80.png"_qs;
        QTest::newRow("letter outside the basic plane stays") << QString::fromUtf8("\xF0\x9D\x92\x9C.txt")
                                                              << QString::fromUtf8("\xF0\x9D\x92\x9C.txt");
        QTest::newRow("empty") << QString() << u"file"_qs;
    }
    void uploadName()
    {
        QFETCH(QString, name);
        QFETCH(QString, encoded);
        QCOMPARE(MtChatFiles::encodeName(name), encoded);
    }

    void partWindowPlace_data()
    {
        // The window opens 8 points right of the meeting: 100 + 900 + 8 = 1008. It is 390 wide, so
        // 1530 is the last place that fits 1920; the last row reaches it exactly and the middle
        // one is moved back to it.
        QTest::addColumn<QRectF>("meeting");
        QTest::addColumn<QPointF>("at");
        QTest::newRow("beside, tops lined up") << QRectF(100, 50, 900, 600) << QPointF(1008, 50);
        QTest::newRow("near the right edge: moved left over the meeting")
            << QRectF(900, 80, 900, 600) << QPointF(1920 - 390, 80);
        QTest::newRow("exactly fits") << QRectF(0, 0, 1522, 600) << QPointF(1530, 0);
    }

    // Where the participants window opens on a 1920 x 1080 screen area.
    void partWindowPlace()
    {
        QFETCH(QRectF, meeting);
        QFETCH(QPointF, at);
        QCOMPARE(MtPeopleWindow::placeFor(QRectF(0, 0, 1920, 1080), meeting), at);
    }

    void moreTiles_data()
    {
        using State = MtMenuModel::MoreState;
        QTest::addColumn<MtMenuModel::MoreState>("state");
        QTest::addColumn<QStringList>("tiles");
        // A tile reads "title", "^bit" when "Add to toolbar" restores that bit, "~" when it
        // cannot act in this build.
        const auto with = [](auto change) {
            // Captions start as pinned so that their tiles appear only in the rows about them. The
            // other fields keep the defaults of MoreState.
            State m;
            m.captionsPinned = true;
            change(m);
            return m;
        };
        QTest::newRow("everything on the toolbar") << with([](State &) {}) << QStringList{"Meeting info", "Settings"};
        QTest::newRow("signed in to a known meeting")
            << with([](State &m) { m.tasksShown = true; }) << QStringList{"Tasks", "Meeting info", "Settings"};
        // 31 sets all five toolbar bits. Folded items get no "^", since they return by themselves
        // when there is room, and Share carries "~" because shareBuilt is not set.
        QTest::newRow("all folded, host") << with([](State &m) {
            m.folded = 31;
            m.host = true;
        }) << QStringList{"Chat", "React", "Share~", "Host tools", "Participants", "Meeting info", "Settings"};
        // A folded host tools bit is ignored for a participant, who has no such item.
        QTest::newRow("host tools only for the host")
            << with([](State &m) { m.folded = 2; }) << QStringList{"Meeting info", "Settings"};
        // Chat and participants were removed by the user and can be pinned back by their bits 4
        // and 16. Share is only folded, so it has no pin, and a running share changes its title.
        QTest::newRow("removed items can be pinned back") << with([](State &m) {
            m.folded = 4 | 8 | 16;
            m.removed = 4 | 16;
            m.shareBuilt = true;
            m.sharing = true;
        }) << QStringList{"Chat^4", "Stop share", "Participants^16", "Meeting info", "Settings"};
        // Captions use bit 32, outside the five that fold. The language tile comes with the
        // captions tile but cannot be pinned.
        QTest::newRow("captions not pinned")
            << with([](State &m) { m.captionsPinned = false; })
            << QStringList{"Show captions^32~", "Caption language~", "Meeting info", "Settings"};
        QTest::newRow("captions on") << with([](State &m) {
            m.captionsPinned = false;
            m.captionsBuilt = true;
            m.captionsOn = true;
        }) << QStringList{"Hide captions^32", "Caption language", "Meeting info", "Settings"};
        // Without permission both caption tiles are left out, not just disabled. The next row
        // shows that being host overrides this.
        QTest::newRow("the grant turns captions off") << with([](State &m) {
            m.captionsPinned = false;
            m.captionsAllowed = false;
        }) << QStringList{"Meeting info", "Settings"};
        QTest::newRow("the host keeps captions") << with([](State &m) {
            m.captionsPinned = false;
            m.captionsAllowed = false;
            m.host = true;
        }) << QStringList{"Show captions^32~", "Caption language~", "Meeting info", "Settings"};
        QTest::newRow("cloud recording, host") << with([](State &m) {
            m.host = true;
            m.recording = true;
        }) << QStringList{"Recording", "Meeting info", "Settings"};
        QTest::newRow("cloud recording, not the host")
            << with([](State &m) { m.recording = true; }) << QStringList{"Meeting info", "Settings"};
        // With a recorder available the host is offered "Record", and a running local recording
        // turns the title into "Recording". For anyone else neither state adds a tile.
        QTest::newRow("a local recorder, host") << with([](State &m) {
            m.host = true;
            m.recordHook = true;
        }) << QStringList{"Record", "Meeting info", "Settings"};
        QTest::newRow("recording on this computer, host") << with([](State &m) {
            m.host = true;
            m.recordHook = true;
            m.localRecording = true;
        }) << QStringList{"Recording", "Meeting info", "Settings"};
        QTest::newRow("no local recorder, not the host") << with([](State &m) {
            m.recordHook = true;
            m.localRecording = true;
        }) << QStringList{"Meeting info", "Settings"};
    }

    // Which tiles the More grid holds.
    void moreTiles()
    {
        QFETCH(MtMenuModel::MoreState, state);
        QFETCH(QStringList, tiles);
        QStringList got;
        // Folds each tile into one short string so that order, title, pin and usability are
        // compared together. An added or missing tile fails as well.
        for (const QVariant &v : MtMenuModel::moreTilesFor(state)) {
            const QVariantMap t = v.toMap();
            QString shown = t.value("id").toString();
            if (const int pin = t.value("pin").toInt())
                shown += u'^' + QString::number(pin);
            // The presence of a reason marks a tile that cannot act, whatever the text says.
            if (t.contains("reason"))
                shown += u'~';
            got << shown;
        }
        QCOMPARE(got, tiles);
    }

    void moreFooter_data()
    {
        // The expected text has the form "hint|Reset" with either half possibly missing, and an
        // empty text means no footer at all. Reset is offered as soon as the toolbar differs from
        // its default, by a removed item or by pinned captions.
        QTest::addColumn<int>("pin");
        QTest::addColumn<int>("removed");
        QTest::addColumn<bool>("captionsPinned");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing to pin, default toolbar") << 0 << 0 << false << "";
        QTest::newRow("a pinnable tile, default toolbar") << 32 << 0 << false << "Right-click to pin to toolbar|";
        QTest::newRow("removed, nothing pinnable here") << 0 << 8 << false << "|Reset";
        QTest::newRow("captions pinned") << 0 << 0 << true << "|Reset";
        QTest::newRow("both") << 4 << 4 << false << "Right-click to pin to toolbar|Reset";
    }

    // The More grid's footer: nothing, the pinning hint, Reset, or both.
    void moreFooter()
    {
        QFETCH(int, pin);
        QFETCH(int, removed);
        QFETCH(bool, captionsPinned);
        QFETCH(QString, shown);
        // The first tile cannot be pinned, so the hint depends on the later tile being looked at
        // too.
        const QVariantList tiles{QVariantMap{{"id", "Settings"}, {"pin", 0}}, QVariantMap{{"id", "X"}, {"pin", pin}}};
        const QVariantMap f = MtMenuModel::moreFooter(tiles, removed, captionsPinned);
        QCOMPARE(f.value("shown").toBool(), !shown.isEmpty());
        if (!shown.isEmpty())
            QCOMPARE(f.value("hint").toString() + u'|' + (f.value("reset").toBool() ? "Reset" : ""), shown);
    }

    void reactionsOffered_data()
    {
        // An empty "only" list means no restriction, while allowed = false empties the result. The
        // order is the built-in one, not that of the list: party before clap comes back as clap,
        // party.
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QStringList>("only");
        QTest::addColumn<QStringList>("shown");
        const QString clap = QString::fromUcs4(U"\U0001F44F");
        const QString party = QString::fromUcs4(U"\U0001F389");
        QTest::newRow("turned off") << false << QStringList() << QStringList();
        QTest::newRow("all six") << true << QStringList() << MtMenuModel::reactionsFor(true, {});
        QTest::newRow("the built-in order, unknown ones dropped")
            << true << QStringList{party, "x", clap} << QStringList{clap, party};
    }

    void reactionsOffered()
    {
        QFETCH(bool, allowed);
        QFETCH(QStringList, only);
        QFETCH(QStringList, shown);
        QCOMPARE(MtMenuModel::reactionsFor(allowed, only), shown);
        // The "all six" row takes its expected value from the function itself, so this fixed count
        // is what pins down its length.
        QCOMPARE(MtMenuModel::reactionsFor(true, {}).size(), 6);
    }

    void feedbackBody_data()
    {
        // Empty values are left out of the body instead of being sent as empty strings, and a
        // signed-in sender's guest name is left out even when there is one.
        QTest::addColumn<QString>("meetingId");
        QTest::addColumn<QString>("guestName");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("a guest") << "4817302956" << "Ada" << false
                                 << QStringList{"client", "contactOk", "guestName", "meetingId", "text"};
        QTest::newRow("signed in: no guest name") << "4817302956" << "Ada" << true
                                                  << QStringList{"client", "contactOk", "meetingId", "text"};
        QTest::newRow("no meeting id, no name") << "" << "" << false << QStringList{"client", "contactOk", "text"};
    }

    // What the feedback form sends, and its text kept to 2,000 characters as typed.
    void feedbackBody()
    {
        QFETCH(QString, meetingId);
        QFETCH(QString, guestName);
        QFETCH(bool, signedIn);
        QFETCH(QStringList, keys);
        MtFeedbackModel model(meetingId, guestName, AppState::shared());
        QVERIFY(!model.hasText());
        // Whitespace alone does not count as text, although it is stored as typed.
        model.setText(QStringLiteral(" \n "));
        QVERIFY(!model.hasText());
        // 2,500 characters starting with a space. The first 2,000 stay, the space included, which
        // shows that the limit cuts the end and nothing is trimmed.
        const QString typed = QStringLiteral(" ") + QString(2499, u'é');
        model.setText(typed);
        QCOMPARE(model.text(), typed.left(2000));
        QVERIFY(model.hasText());
        const QJsonObject body = model.body(signedIn);
        QStringList got = body.keys();
        got.sort();
        QCOMPARE(got, keys);
        QCOMPARE(body.value("text").toString(), typed.left(2000));
        QVERIFY(body.value("client").toString().startsWith(QLatin1String("native-linux")));
    }

    void chatBodyRules_data()
    {
        // "kind" is the body a line gets, and "name" is filled only for files. A GIF address has
        // to be the whole message; one more word or even a line break makes it plain text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        const QString gif = QStringLiteral("https://media2.giphy.com/media/abc123/giphy.gif");
        const QString file = QStringLiteral("https://api.tandro.test/v1/chat-files/f1?n=");
        QTest::newRow("a GIF") << gif << "gif" << "";
        // The .gif may stand in the query: this path ends in .webp and is accepted through
        // "ct=g.gif".
        QTest::newRow("a GIF with a query") << "https://media.giphy.com/media/x/200.webp?ct=g.gif" << "gif" << "";
        QTest::newRow("a GIF and words") << gif + " nice" << "text" << "";
        QTest::newRow("a GIF and a line break") << gif + "\n" << "text" << "";
        QTest::newRow("a GIF over plain http") << "http://media2.giphy.com/media/abc/giphy.gif" << "text" << "";
        QTest::newRow("no .gif") << "https://media2.giphy.com/media/abc/giphy.mp4" << "text" << "";
        QTest::newRow("not under /media/") << "https://media2.giphy.com/v1/abc/giphy.gif" << "text" << "";
        QTest::newRow("another host") << "https://evil.test/media2.giphy.com/media/a.gif" << "text" << "";
        // In an address, what stands before the @ is user information and the host comes after it,
        // so the domain here does not count.
        QTest::newRow("the domain in a user part") << "https://media.giphy.com@evil.test/media/a.gif" << "text" << "";
        QTest::newRow("a host that only ends alike") << "https://media.notgiphy.com/media/a.gif" << "text" << "";
        QTest::newRow("a host not beginning with media") << "https://i.giphy.com/media/a.gif" << "text" << "";
        // The scheme is compared as written, so capitals make the message plain text.
        QTest::newRow("scheme in capitals") << "HTTPS://media2.giphy.com/media/a/giphy.gif" << "text" << "";
        QTest::newRow("a file") << file + "notes%20week%201.pdf" << "file" << "notes week 1.pdf";
        // Drops the three characters "?n=", leaving an address that is still a file but names
        // none. Both this and an empty name show as "File".
        QTest::newRow("a file without a name") << file.chopped(3) << "file" << "File";
        QTest::newRow("a file whose name is empty") << file << "file" << "File";
        // Everything after "?n=" is the name, including an ampersand, and percent codes are
        // decoded: "%20" becomes a space in the row for the PDF.
        QTest::newRow("a file name with a further parameter") << file + "a.txt&x=1" << "file" << "a.txt&x=1";
        QTest::newRow("words before a file") << "see " + file + "a.txt" << "text" << "";
        QTest::newRow("a file over plain http") << "http://api.tandro.test/v1/chat-files/f1?n=a.txt" << "text" << "";
        QTest::newRow("plain text") << "Hello, class" << "text" << "";
        QTest::newRow("empty") << "" << "text" << "";
    }

    // Which body a chat line gets, and the name a file card shows.
    void chatBodyRules()
    {
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(QString, name);
        const QString base = QStringLiteral("https://api.tandro.test/v1");
        // The GIF test runs first and a file is asked about only when it fails, so a line has
        // exactly one kind.
        const bool gif = MtChatRich::gifUrl(text, QStringLiteral("giphy.com")).has_value();
        const bool file = !gif && MtChatRich::isChatFile(text, base);
        QCOMPARE(gif ? QStringLiteral("gif") : file ? QStringLiteral("file") : QStringLiteral("text"), kind);
        if (gif)
            QCOMPARE(MtChatRich::gifUrl(text, QStringLiteral("giphy.com"))->toString(), text);
        if (file)
            QCOMPARE(MtChatRich::fileName(text), name);
    }

    void chatPictures_data()
    {
        // A picture needs the user's setting on and no literal true under
        // client.hideProfilePictures. A grant can hide pictures but cannot bring them back, and a
        // value of the wrong type is ignored.
        QTest::addColumn<QString>("grant");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no grant") << "" << true << true;
        QTest::newRow("setting off") << "" << false << false;
        QTest::newRow("grant hides") << R"({"client":{"hideProfilePictures":true}})" << true << false;
        QTest::newRow("grant allows, setting off") << R"({"client":{"hideProfilePictures":false}})" << false << false;
        QTest::newRow("not a boolean") << R"({"client":{"hideProfilePictures":"yes"}})" << true << true;
        QTest::newRow("client not an object") << R"({"client":true})" << true << true;
    }

    // Whether chat lines carry their senders' pictures.
    void chatPictures()
    {
        QFETCH(QString, grant);
        QFETCH(bool, setting);
        QFETCH(bool, shown);
        // Stays empty when the row has no grant text, which is a different case from a grant whose
        // object is empty.
        std::optional<QJsonObject> g;
        if (!grant.isEmpty())
            g = QJsonDocument::fromJson(grant.toUtf8()).object();
        QCOMPARE(MtChatView::showPicture(g, setting), shown);
        // A private line's label reads "Bea to Me"; the picture belongs to the part before " to ".
        // On one's own lines that part is "Me", so the own name is used instead.
        QCOMPARE(MtChatView::pictureName(QStringLiteral("Bea to Me"), false, QStringLiteral("Ada")), QStringLiteral("Bea"));
        QCOMPARE(MtChatView::pictureName(QStringLiteral("Me to Bea"), true, QStringLiteral("Ada")), QStringLiteral("Ada"));
    }

    void participantRowMenus_data()
    {
        // "state" is a list of words: rowMic, rowCam and cohost describe the row's person, the
        // others describe the viewer and the meeting.
        QTest::addColumn<bool>("me");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("titles");
        const QString sep = QStringLiteral("—");
        QTest::newRow("own row, unmuted") << true << "mic cam" << QStringList{"Mute", "Stop video"};
        QTest::newRow("own row, muted") << true << "" << QStringList{"Unmute", "Start video"};
        // Having left the audio takes precedence over the microphone's state, so the entry is
        // "Join audio" although mic is set.
        QTest::newRow("own row, audio left") << true << "left mic" << QStringList{"Join audio", "Start video"};
        QTest::newRow("participant, chat allowed") << false << "chat" << QStringList{"Chat"};
        QTest::newRow("participant, chat off: no button") << false << "" << QStringList{};
        // "chat" is not set here, yet the host still gets the Chat entry; the switch limits only
        // participants. Compare the row above, where the menu is empty.
        QTest::newRow("host, muted guest") << false << "host"
                                           << QStringList{"Chat", "Ask to unmute", sep, "Make co-host", "Rename", "Remove"};
        QTest::newRow("host, guest talking on camera with a hand up")
            << false << "host rowMic rowCam hand"
            << QStringList{"Chat", "Mute", "Stop video", "Lower hand", sep, "Make co-host", "Rename", "Remove"};
        QTest::newRow("host, co-host row, chat off")
            << false << "host cohost"
            << QStringList{"Chat", "Ask to unmute", sep, "Withdraw co-host permission", "Rename", "Remove"};
    }

    // What a row's "More" menu offers, by whose row it is and what the meeting allows.
    void participantRowMenus()
    {
        QFETCH(bool, me);
        QFETCH(QString, state);
        QFETCH(QStringList, titles);
        // Splitting into whole words matters: list membership compares complete entries, so
        // "cohost" does not also count as "host", nor "rowMic" as "mic".
        const QStringList on = state.split(u' ', Qt::SkipEmptyParts);
        MtPersonRow row;
        row.identity = me ? QStringLiteral("__self__") : QStringLiteral("bea");
        row.isMe = me;
        row.micOn = on.contains("rowMic");
        row.camOn = on.contains("rowCam");
        row.cohost = on.contains("cohost");
        MtPeopleActions::Seen seen;
        seen.isHost = on.contains("host");
        seen.allowChat = on.contains("chat");
        seen.audioLeft = on.contains("left");
        seen.micOn = on.contains("mic");
        seen.camOn = on.contains("cam");
        seen.hand = on.contains("hand");
        QStringList got;
        for (const QVariant &v : MtPeopleActions::menuFor(row, seen)) {
            const QVariantMap item = v.toMap();
            // A separator has no title to compare, so it is written as a dash; its position is
            // checked with the rest.
            got << (item.value("separator").toBool() ? QStringLiteral("—") : item.value("title").toString());
        }
        QCOMPARE(got, titles);
        // The button's visibility and the menu's contents come from separate functions and must
        // agree, or a button would open an empty menu.
        QCOMPARE(MtPeopleActions::hasMenu(row, seen), !titles.isEmpty());
    }

    // The account a row's "Assign a task" and the tasks panel's people use: a host seat on a
    // device of its own carries more than the account in its identity.
    void seatAccounts_data()
    {
        // A vouched account is used as it is. Without one, a host's is cut out of the identity:
        // "host-u1-native" gives "u1". Other identities contain no account, so a guest gets an
        // empty text.
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("vouched");
        QTest::addColumn<QString>("account");
        QTest::newRow("host on a device") << "host-u1-0a1b2c3d4e5f-native" << "u1" << "u1";
        QTest::newRow("host, nothing vouched") << "host-u1-native" << "" << "u1";
        QTest::newRow("signed-in learner") << "p-9f8e7d6c" << "u7" << "u7";
        QTest::newRow("guest") << "p-9f8e7d6c" << "" << "";
    }
    void seatAccounts()
    {
        QFETCH(QString, identity);
        QFETCH(QString, vouched);
        QFETCH(QString, account);
        QCOMPARE(MtPeopleActions::accountFrom(identity, vouched), account);
    }

    void viewsLoad_data()
    {
        // Supplies the rows with the "dark" column that viewsLoad() fetches, so the whole walk
        // runs once per colour mode.
        lightAndDarkRows();
    }

    // The root view on its join screen, the room with its bars, and the mini window's card in
    // both its forms, all without a warning.
    void viewsLoad()
    {
        QFETCH(bool, dark);
        // The colour mode is set before any view is made, so the first frame and all bindings
        // already see it.
        ShThemeState::set(dark, 0);
        MeetingWorld w;
        QVERIFY(w.start());
        QVERIFY(!w.signInTeacher().isEmpty());
        // Made outside the block below, so it outlives the root model that holds on to it for
        // making the session.
        MtMeetingMaker maker(appHubs(), *w.rooms, ScShareHubs::process(), &w.audio);

        {
            // Before start the root view shows the join screen.
            MeetingJoin join;
            join.id = MeetingId::parse(kOpenMeeting);
            join.asHost = true;
            // Declared before the view, so the view and its bindings are destroyed first, while
            // the model still exists.
            MtRootModel model(join, maker);
            QQuickView view;
            view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
            view.setResizeMode(QQuickView::SizeRootObjectToView);
            view.setInitialProperties({{"root", QVariant::fromValue(&model)}});
            view.resize(1100, 700);
            view.setSource(QUrl(kBase + QStringLiteral("MeetingRootView.qml")));
            QVERIFY2(view.status() == QQuickView::Ready, qPrintable(g_warnings.join(u'\n')));
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            MtRootModel *root = &model;
            QVERIFY(root->session());
            // Joining takes several turns of the event loop, so the state is polled. Everything
            // after this line relies on a connected session.
            QTRY_VERIFY(connected(*root->session()));
            QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("meeting-room-") + (dark ? "dark" : "light")));
            // The toolbar's microphone and camera items act; the people count follows the tiles.
            MeetingSession *session = root->session();
            QCOMPARE(session->features()->tiles->peopleCount(), 1);
            // The stage reports its layouts to the session's layer requests.
            QQuickItem *stage = withProperty(view.rootObject(), "tileLayers");
            QVERIFY(stage);
            QCOMPARE(stage->property("tileLayers").value<QObject *>(), session->features()->tiles->layersObject());
            QCOMPARE(stage->property("tiles").value<QObject *>(), session->features()->tiles->model());
            for (const QString &anchor : {QStringLiteral("audio"), QStringLiteral("video")}) {
                QQuickItem *item = toolItem(view.rootObject(), anchor);
                QVERIFY2(item, qPrintable(anchor));
                // The starting state is read and the opposite is expected, so the test does not
                // depend on whether the devices were on at joining.
                const bool before = anchor == QLatin1String("audio") ? session->features()->localMedia->micOn()
                                                                     : session->features()->localMedia->camOn();
                const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() - 12));
                QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
                QTRY_COMPARE(anchor == QLatin1String("audio") ? session->features()->localMedia->micOn()
                                                              : session->features()->localMedia->camOn(),
                             !before);
                // The button's tip follows the local media's own notice of the change.
                const bool audio = anchor == QLatin1String("audio");
                // The tip names the next action, not the state: after a click that muted a live
                // microphone it reads "Unmute my audio".
                QCOMPARE(item->property("tip").toString(),
                         audio ? (before ? QStringLiteral("Unmute my audio") : QStringLiteral("Mute my audio"))
                               : (before ? QStringLiteral("Start my video") : QStringLiteral("Stop my video")));
            }
            // The top bar's security mark opens the protection card under it; a click elsewhere
            // in the room only closes it.
            auto clickOn = [&](QQuickItem *item) {
                // Scene coordinates are the window's coordinates here, which is what mouseClick()
                // takes. The item must already be laid out, otherwise the middle is that of an
                // empty rectangle.
                const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
                QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
            };
            QQuickItem *securityButton = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("securityButton"));
            QVERIFY(securityButton);
            // Not end to end here: the shield carries the check mark, not the padlock.
            QObject *mark = securityButton->findChild<QObject *>(QStringLiteral("securityMark"));
            QVERIFY(mark);
            QVERIFY(!session->features()->encryption->verified());
            QCOMPARE(mark->property("data").toString(), QStringLiteral("M8 12.5 L11 15.5 L16.5 9.5"));
            clickOn(securityButton);
            QTRY_COMPARE(session->features()->dialogs->menuText(), QStringLiteral("security"));
            QQuickItem *card = nullptr;
            QTRY_VERIFY((card = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("securityCard"))));
            // Waits for a height as well: the rectangle taken next is compared with the button and
            // used for a click, and an unmeasured card would give an empty one.
            QTRY_VERIFY(card->isVisible() && card->height() > 0);
            const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            const QRectF markRect =
                securityButton->mapRectToScene(QRectF(0, 0, securityButton->width(), securityButton->height()));
            // The card shows the session's own state.
            // The host sees the switch row, here with the reason it cannot be used.
            QVERIFY(session->features()->encryption->toggleShow());
            QVERIFY(!session->features()->encryption->toggleReason().isEmpty());
            QCOMPARE(card->property("toggleShow").toBool(), true);
            QCOMPARE(card->property("toggleReason").toString(), session->features()->encryption->toggleReason());
            QCOMPARE(card->property("stateText").toString(), session->features()->encryption->text());
            // Its protection rows follow the host's switches while it is open.
            MeetingHostTools *tools = session->features()->hostTools;
            // The waiting room's start value is read because it may be either, while the lock is
            // known to be open in a new meeting.
            const bool waitingBefore = tools->waitingRoomOn();
            QCOMPARE(card->property("waitingRoom").toBool(), waitingBefore);
            QCOMPARE(card->property("locked").toBool(), false);
            session->features()->hostTools->toggleWaitingRoom();
            session->features()->hostTools->toggleLock();
            // The card was opened before the switches changed, so these pass only if its rows
            // follow the host tools live.
            QTRY_COMPARE(card->property("waitingRoom").toBool(), !waitingBefore);
            QTRY_COMPARE(card->property("locked").toBool(), true);
            QVERIFY(cardRect.top() >= markRect.bottom());
            // Rounded, since mapping through several parents can leave fractions of a point.
            QCOMPARE(qRound(cardRect.right()), qRound(markRect.right()));
            QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("meeting-security-") + (dark ? "dark" : "light")));
            // A click on the card itself keeps it open.
            QTest::mouseClick(&view, Qt::LeftButton, {}, cardRect.center().toPoint() + QPoint(0, int(cardRect.height() / 2) - 4));
            // A click that wrongly closed the card would need a few event turns to show. Polling
            // cannot prove that nothing happens, so a short fixed wait comes first.
            QTest::qWait(50);
            QCOMPARE(session->features()->dialogs->menuText(), QStringLiteral("security"));
            // A click on the toolbar's microphone only closes the card.
            const bool micBefore = session->features()->localMedia->micOn();
            clickOn(toolItem(view.rootObject(), QStringLiteral("audio")));
            QTRY_VERIFY(session->features()->dialogs->menuText().isEmpty());
            QTest::qWait(50);
            QCOMPARE(session->features()->localMedia->micOn(), micBefore);
            // A pending dialog shows over the room; its buttons answer it, and a new dialog
            // starts from its own record.
            for (const bool primary : {true, false}) {
                // The first round answers with the primary button, the second with Close. The ids
                // differ so that the second counts as a new dialog and not as the first one again.
                MtDialog d;
                d.id = primary ? 41 : 42;
                d.kind = MtDialog::Plain::Note;
                d.title = primary ? QStringLiteral("Recording saved") : QStringLiteral("Second note");
                d.primary = QStringLiteral("Open");
                d.close = QStringLiteral("Close");
                // The callback refers to this local variable, so the dialog has to be answered
                // before the round ends, which the checks below wait for.
                int ran = 0;
                session->features()->dialogs->setDialog(d, [&ran] { ++ran; });
                QQuickItem *title = nullptr;
                QTRY_VERIFY((title = findDeep(view.rootObject(), QStringLiteral("dialogTitle"))) && title->isVisible());
                QCOMPARE(title->property("text").toString(), d.title);
                clickOn(findDeep(view.rootObject(), primary ? QStringLiteral("dialogPrimary") : QStringLiteral("dialogClose")));
                QTRY_VERIFY(!session->features()->dialogs->dialog());
                // Only the primary button runs the callback; Close just dismisses the dialog.
                QCOMPARE(ran, primary ? 1 : 0);
                // Waits until the old dialog's items are gone, or the next round could find the
                // previous title and click its buttons.
                QTRY_VERIFY(!findDeep(view.rootObject(), QStringLiteral("dialogTitle")));
            }
            // The host tools menu above its control: a security row flips its switch and closes it.
            for (const QString &menu : {QStringLiteral("audio"), QStringLiteral("video"), QStringLiteral("participants"),
                                        QStringLiteral("chat"), QStringLiteral("reactOptions"), QStringLiteral("react"),
                                        QStringLiteral("more")}) {
                // Each menu only has to open and draw without a warning here; closing it by hand
                // leaves a known state for the next.
                session->features()->dialogs->openMenu(menu);
                QTRY_COMPARE(session->features()->dialogs->menuText(), menu);
                QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("menu-") + menu + (dark ? "-dark" : "-light")));
                session->features()->dialogs->closeMenu();
            }
            session->features()->dialogs->openMenu(QStringLiteral("hostTools"));
            QQuickItem *lockItem = nullptr;
            QTRY_VERIFY((lockItem = findDeep(findDeep(view.rootObject(), QStringLiteral("rowMenu")),
                                             QStringLiteral("menuRow:Lock meeting"))) && lockItem->isVisible());
            QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("menu-hostTools-") + (dark ? "dark" : "light")));
            // The lock was already switched by the card's check above, so the current value is
            // read and its opposite expected.
            const bool lockedNow = tools->meetingLocked();
            // The card settles at its place once its rows are measured.
            for (QPointF at = lockItem->mapToScene(QPointF()), was(-1, -1); at != was; at = lockItem->mapToScene(QPointF())) {
                // Remembers the last position and runs three rounds of events, until two readings
                // agree. Clicking earlier could miss the row, because the menu moves when its
                // height becomes known.
                was = at;
                for (int i = 0; i < 3; ++i)
                    QCoreApplication::processEvents();
            }
            clickOn(lockItem);
            QTRY_COMPARE(tools->meetingLocked(), !lockedNow);
            // This menu closes after a switch, in contrast to the participants panel's popover
            // further down, which stays open.
            QTRY_VERIFY(session->features()->dialogs->menuText().isEmpty());
            // The participants panel in the side place, with the host's security popover open.
            session->features()->hostTools->toggleParticipantsPanel();
            QQuickItem *people = nullptr;
            QTRY_VERIFY((people = findDeep(view.rootObject(), QStringLiteral("participantsPanel"))) &&
                        people->isVisible());
            // Rows are named "part:" followed by the identity, so the own row can be awaited
            // before the title's count is read.
            QTRY_VERIFY(findDeep(people, QStringLiteral("part:__self__")));
            QCOMPARE(findDeep(people, QStringLiteral("partTitle"))->property("text").toString(),
                     QStringLiteral("Participants (1)"));
            clickOn(findDeep(people, QStringLiteral("partMoreMenu")));
            QQuickItem *lockRow = nullptr;
            // Searched from the window's content item, the parent of the root object, so a popover
            // placed beside the root is found as well.
            QTRY_VERIFY((lockRow = findDeep(view.contentItem(), QStringLiteral("menuRow:Lock meeting"))) &&
                        lockRow->isVisible());
            QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("meeting-participants-") + (dark ? "dark" : "light")));
            const bool lockedBefore = tools->meetingLocked();
            clickOn(lockRow);
            QTRY_COMPARE(tools->meetingLocked(), !lockedBefore);
            // The popover stays open after a switch.
            QVERIFY(lockRow->isVisible());
            // The same button closes the popover. Its rows may be destroyed or only hidden
            // afterwards, and either is accepted.
            clickOn(findDeep(people, QStringLiteral("partMoreMenu")));
            QTRY_VERIFY(!findDeep(view.contentItem(), QStringLiteral("menuRow:Lock meeting")) ||
                        !findDeep(view.contentItem(), QStringLiteral("menuRow:Lock meeting"))->isVisible());
            clickOn(findDeep(people, QStringLiteral("closePanel")));
            QTRY_COMPARE(session->features()->chat->panel(), MtPanel::None);
            // The chat panel with a line of each kind, and its settings page.
            session->features()->chat->toggleChatPanel();
            QQuickItem *chat = nullptr;
            QTRY_VERIFY((chat = findDeep(view.rootObject(), QStringLiteral("chatPanel"))) && chat->isVisible());
            session->features()->chat->appendChat(QStringLiteral("Bea"), QStringLiteral("Good morning, everyone"),
                                                  false, QString(), QString());
            // The address is built from the API's own base, since only that makes the line a file
            // card; the name then comes from the part after "?n=".
            session->features()->chat->appendChat(QStringLiteral("You"),
                                                  Api::base() + QStringLiteral("/chat-files/f1?n=notes.pdf"), true,
                                                  QString(), QString());
            QTRY_VERIFY(findDeep(chat, QStringLiteral("fileName")) &&
                        findDeep(chat, QStringLiteral("fileName"))->property("text").toString() == QStringLiteral("notes.pdf"));
            QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("meeting-chat-") + (dark ? "dark" : "light")));
            clickOn(findDeep(chat, QStringLiteral("emojiButton")));
            QTRY_VERIFY(findDeep(view.contentItem(), QStringLiteral("emojiGrid")) &&
                        findDeep(view.contentItem(), QStringLiteral("emojiGrid"))->isVisible());
            QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("meeting-emoji-") + (dark ? "dark" : "light")));
            // Escape closes the emoji picker, which would otherwise lie over the panel's buttons
            // clicked next.
            QTest::keyClick(&view, Qt::Key_Escape);
            session->features()->chat->showSettingsPage();
            QTRY_COMPARE(findDeep(chat, QStringLiteral("chatTitle"))->property("text").toString(),
                         QStringLiteral("Chat settings"));
            clickOn(findDeep(chat, QStringLiteral("chatBack")));
            // Back leads from the settings page to the chat, and only Close takes the panel away.
            QTRY_COMPARE(session->features()->chat->panel(), MtPanel::Chat);
            clickOn(findDeep(chat, QStringLiteral("chatClose")));
            QTRY_COMPARE(session->features()->chat->panel(), MtPanel::None);
            // The bars are hidden first, so the end card is tested when there is no toolbar or End
            // button to hang on.
            qobject_cast<MeetingWindowBehaviour *>(root->session()->windowPort())->tbShow(false);
            QTRY_VERIFY(root->session()->windowPort()->x().barsHidden);
            root->session()->endFromClose();
            QTRY_VERIFY(findDeep(view.rootObject(), QStringLiteral("endCard")));
            QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("meeting-end-") + (dark ? "dark" : "light")));
            // Ending through the button shows the popup, a different view from the card that
            // closing the window brings.
            root->session()->features()->dialogs->endClicked();
            QTRY_VERIFY(findDeep(view.rootObject(), QStringLiteral("endPopup")));
            QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("meeting-endpopup-") + (dark ? "dark" : "light")));
            root->session()->features()->dialogs->closeMenu();
            for (const QString &menu : {QStringLiteral("share"), QStringLiteral("view")}) {
                root->session()->features()->dialogs->openMenu(menu);
                // One typical row per menu proves that its contents were made, not just an empty
                // frame.
                QTRY_VERIFY(
                    findDeep(view.rootObject(), QStringLiteral("menuRow:") +
                                                    (menu == QLatin1String("share") ? "Share settings" : "Gallery")));
                QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("menu-") + menu + (dark ? "-dark" : "-light")));
                root->session()->features()->dialogs->closeMenu();
            }
            // "Fullscreen" reads "Exit fullscreen" while the window is in full screen.
            auto &states = static_cast<FakeWindowStates &>(WindowStates::shared());
            root->session()->features()->dialogs->openMenu(QStringLiteral("view"));
            QQuickItem *full = nullptr;
            QTRY_VERIFY((full = findDeep(view.rootObject(), QStringLiteral("menuRow:Fullscreen"))));
            // Emits the row's signal directly rather than clicking, so it does not matter where
            // the menu has settled.
            QVERIFY(QMetaObject::invokeMethod(full, "triggered"));
            QTRY_VERIFY(root->session()->windowPort()->x().fullScreen);
            // The menu is opened afresh after the change, and its row is now found under the other
            // title.
            root->session()->features()->dialogs->openMenu(QStringLiteral("view"));
            QTRY_VERIFY((full = findDeep(view.rootObject(), QStringLiteral("menuRow:Exit fullscreen"))));
            QVERIFY(QMetaObject::invokeMethod(full, "triggered"));
            QTRY_VERIFY(!root->session()->windowPort()->x().fullScreen);
            // A minimised window comes back for the advanced sharing card.
            states.set(root->session()->windowPort()->window(), true, false);
            // Compared as a difference, because earlier steps may already have brought the window
            // forward.
            const int forwardBefore = states.forwardCalls;
            root->session()->windowPort()->openAdvancedShare();
            QCOMPARE(states.forwardCalls, forwardBefore + 1);
            QTRY_VERIFY(findDeep(view.rootObject(), QStringLiteral("advancedShare")));
            QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("meeting-advshare-") + (dark ? "dark" : "light")));
            root->session()->windowPort()->setAdvancedShare(false);
            QTRY_VERIFY(!findDeep(view.rootObject(), QStringLiteral("advancedShare")));
            // The participants in their own window.
            auto *behaviour = qobject_cast<MeetingWindowBehaviour *>(root->session()->windowPort());
            root->session()->windowPort()->partWindowOpen();
            QTRY_VERIFY(behaviour->partWindow() && behaviour->partWindow()->isVisible());
            QCOMPARE(behaviour->partWindow()->status(), QQuickView::Ready);
            QVERIFY(QTest::qWaitForWindowExposed(behaviour->partWindow()));
            // The participants window has its own scene, so the search starts at that window's
            // root and not at the meeting's.
            QTRY_VERIFY(findDeep(behaviour->partWindow()->rootObject(), QStringLiteral("part:__self__")));
            QVERIFY(QmlWarnings::grabIfAsked(behaviour->partWindow(),
                                             QStringLiteral("participants-window-") + (dark ? "dark" : "light")));

            for (bool share : {false, true}) {
                for (bool gallery : {false, true}) {
                    // Four combinations: mini window or sharing panel, each as picture and as
                    // gallery. The model is made before the view in each round, so it outlives the
                    // bindings to it.
                    MtMiniModel model(share, WindowStates::shared());
                    model.sync(qobject_cast<MeetingWindowBehaviour *>(root->session()->windowPort())->miniTiles(), false,
                               false, QString());
                    model.setGallery(gallery);
                    QQuickView mini;
                    mini.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
                    mini.setInitialProperties({{"session", QVariant::fromValue(root->session())},
                                               {"model", QVariant::fromValue(&model)}});
                    mini.setResizeMode(QQuickView::SizeRootObjectToView);
                    // Sized from the model as the real window would be, so the content is drawn at
                    // its true height for the chosen form.
                    mini.resize(228, model.height());
                    mini.setSource(QUrl(kBase + QStringLiteral("MtMiniView.qml")));
                    QVERIFY2(mini.status() == QQuickView::Ready, qPrintable(g_warnings.join(u'\n')));
                    mini.show();
                    QVERIFY(QTest::qWaitForWindowExposed(&mini));
                    QVERIFY(QmlWarnings::grabIfAsked(&mini, QStringLiteral("mini-%1-%2-%3")
                                                                 .arg(share ? "panel" : "mini",
                                                                      gallery ? "gallery" : "picture",
                                                                      dark ? "dark" : "light")));
                }
            }
            // The feedback window, in the app's colour mode.
            MtFeedbackWindows feedback(AppState::shared());
            feedback.open(QStringLiteral("4817302956"), QStringLiteral("Ada"));
            QVERIFY(feedback.window() && feedback.window()->status() == QQuickView::Ready);
            QVERIFY(QTest::qWaitForWindowExposed(feedback.window()));
            // The form is a window of its own and has to take over the app's colour mode, not a
            // default.
            QCOMPARE(feedback.window()->rootObject()->property("dark").toBool(), dark);
            QVERIFY(QmlWarnings::grabIfAsked(feedback.window(), QStringLiteral("feedback-") + (dark ? "dark" : "light")));
            feedback.close();
            root->session()->leaveMeeting();
            // Leaving finishes later, through the event loop. The wait keeps the session from
            // outliving the views of this block and from still being current when the next colour
            // mode's row begins.
            QTRY_VERIFY(!MeetingSession::current());
        }
        // Checked after the block has ended, so messages raised while the views were being
        // destroyed are counted too.
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
    }
};

// Supplies the program's main(). The moc file is included after the class because a Q_OBJECT class
// declared in a .cpp file has its generated code compiled as part of that same file.
TANDRO_TEST_MAIN(TstMeetingViews)
#include "tst_meeting_views.moc"
