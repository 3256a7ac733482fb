#include "CaptionsController.h"
#include "MtSpoken.h"
#include "DataWorld.h"
#include "AppWindows.h"
#include "QuickFind.h"
#include "UiDriver.h"

#include "Api.h"
#include "FxOnnx.h"
#include "MeetingWindowBehaviour.h"
#include "MtChatFiles.h"
#include "MtMenuModel.h"
#include "MtVideoFx.h"
#include "MtMeetingMaker.h"
#include "ShAreaLinks.h"
#include "MtMeetingWindows.h"
#include "ShAppWiring.h"
#include "ShLive.h"
#include "TestEnv.h"
#include "Contrast.h"

#include "LocalParticipant.h"
#include "LocalTrackPublication.h"

#include "SettingsStore.h"

#include <algorithm>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QUrlQuery>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QQuickView>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSet>
#include <QAccessible>
#include <QTest>


// A click through the driver once the windows have drawn what changed.
#define CLICK(...)                                                                                                     \
    do {                                                                                                               \
        QVERIFY2(drawn(), "a window did not draw");                                                                    \
        UI_CLICK(ui, __VA_ARGS__);                                                                                     \
    } while (false)

namespace {

// Every item of that name under `item`, in the visual tree.
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            out.append(child);
        collect(child, name, out);
    }
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The names a screen reader reads under the item, walking its accessibility tree with
// accessibility on as a screen reader turns it on.
QStringList heardUnder(QQuickItem *item)
{
    const bool wasActive = QAccessible::isActive();
    QAccessible::setActive(true);
    const auto restore = qScopeGuard([wasActive] { QAccessible::setActive(wasActive); });
    QStringList out;
    QList<QAccessibleInterface *> faces{QAccessible::queryAccessibleInterface(item)};
    while (!faces.isEmpty()) {
        QAccessibleInterface *face = faces.takeFirst();
        if (!face)
            continue;
        if (face->state().invisible)
            continue;
        out << face->text(QAccessible::Name);
        for (int i = 0; i < face->childCount(); ++i)
            faces << face->child(i);
    }
    return out;
}

} // namespace

// The meeting window's side panels as the app wires them, with a second and a third seat in the
// same meeting: what the host does in the participants panel reaches the others.
class TestAppMeetingPanels : public QObject
{
    Q_OBJECT

    std::unique_ptr<DataWorld> m_world;
    std::unique_ptr<MtMeetingMaker> m_maker;
    std::unique_ptr<MtMeetingWindows> m_windows;
    QQmlEngine m_engine;
    std::vector<std::unique_ptr<MeetingSession>> m_guests;
    UiDriver ui;

    MeetingSession *openMeeting()
    {
        MeetingJoin join = openMeetingJoin(QStringLiteral("Ada"), true);
        join.micOn = true;
        MeetingSession *session = opensInRoom(join);
        if (!session)
            return nullptr;
        m_world->sessions.push_back(session);
        return session;
    }

    // A guest who is not signed in, on the test's own seat; the app stays signed in.
    MeetingSession *startGuest(const QString &name)
    {
        auto guest = m_world->startGuest(name);
        MeetingSession *raw = guest.get();
        m_guests.push_back(std::move(guest));
        return raw;
    }

    // A guest in the room with its media connected; null when it did not get there.
    MeetingSession *joinedGuest(const QString &name)
    {
        MeetingSession *guest = startGuest(name);
        return TestEnv::waitFor([guest] { return connected(*guest) && guest->inRoom(); }, 10000) ? guest : nullptr;
    }

    // The chat panel opened from the toolbar's Chat button, with the text typed into its box;
    // null (and ui.error()) when a click did not reach.
    QQuickItem *chatWith(const QString &typed)
    {
        if (!drawn() || !ui.click(QStringLiteral("tool:chat")))
            return nullptr;
        QQuickItem *panel = waitItem(root(), QStringLiteral("chatPanel"));
        QQuickItem *box = panel ? waitItem(panel, QStringLiteral("chatBox")) : nullptr;
        if (!box || !ui.click(box))
            return nullptr;
        return ui.typeText(typed) ? panel : nullptr;
    }

    QQuickItem *root() const { return ShLive::shared().window()->contentItem(); }

    QQuickItem *waitItem(QQuickItem *under, const QString &name) { return waitShown(under, name); }

    // Opens the row's "More" menu and clicks the item, as a person does, once every row of the
    // menu lies whole in the window; what went wrong, else empty.
    QString chooseInRow(QQuickItem *row, const QString &title)
    {
        QQuickItem *more = findItem(row, QStringLiteral("partMore"));
        if (!more || !drawn() || !ui.click(more) || !drawn() || !ui.reachable(QStringLiteral("menuRow:") + title))
            return more ? ui.error() : QStringLiteral("no More button on the row");
        QString lost;
        TestEnv::waitFor([&] { return (lost = unreachableOf(QStringLiteral("menuRow:"))).isEmpty(); }, 5000);
        if (!lost.isEmpty())
            return lost;
        return ui.click(QStringLiteral("menuRow:") + title) ? QString() : ui.error();
    }

    // The first shown item named `prefix`… that a click could not reach, or that is narrower
    // than its content, described; empty when there is none. `count` says how many there were.
    static QString unreachableOf(const QString &prefix, int *count = nullptr)
    {
        QList<QQuickItem *> items;
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (auto *quick = qobject_cast<QQuickWindow *>(w); quick && quick->isVisible())
                collectPrefix(quick->contentItem(), prefix, items);
        int shown = 0;
        for (QQuickItem *item : std::as_const(items)) {
            const ShItemReach r = ShItemReach::of(item);
            if (!r.shown)
                continue;
            ++shown;
            if (!r.reachable())
                return r.describe(item->objectName());
            // A popover squeezed to fit leaves a sliver of each row: the row must keep its width.
            if (item->width() + 0.5 < item->implicitWidth())
                return QStringLiteral("item \"%1\" squeezed to %2 of its %3 points")
                    .arg(item->objectName())
                    .arg(item->width())
                    .arg(item->implicitWidth());
        }
        if (count)
            *count = shown;
        return shown ? QString() : QStringLiteral("no shown item named ") + prefix + QStringLiteral("…");
    }

    static void collectPrefix(QQuickItem *item, const QString &prefix, QList<QQuickItem *> &out)
    {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName().startsWith(prefix))
                out.append(child);
            collectPrefix(child, prefix, out);
        }
    }

    // The menu opened from its control, after Escape has closed whatever menu was open (a click
    // beside an open menu only closes it).
    bool openFrom(MeetingSession *s, const QString &control)
    {
        if (!s->features()->dialogs->menuText().isEmpty()) {
            ui.key(Qt::Key_Escape);
            if (!TestEnv::waitFor([s] { return s->features()->dialogs->menuText().isEmpty(); }, 5000))
                return false;
        }
        return drawn() && ui.click(control);
    }

    // A row of the open bar menu clicked once it has come to rest.
    // The meeting with its camera menu opened from the camera button's caret; null when either
    // failed (ui.error() says why).
    MeetingSession *openVideoMenu()
    {
        MeetingSession *host = openMeeting();
        if (!host || !drawn() || !ui.click(QStringLiteral("caret:video")))
            return nullptr;
        return TestEnv::waitFor([&] { return host->features()->dialogs->menuText() == QLatin1String("video"); })
                   ? host
                   : nullptr;
    }

    // The open menu's row of that title, once shown.
    QQuickItem *menuRow(const QString &title)
    {
        return waitItem(findItem(root(), QStringLiteral("rowMenu")), QStringLiteral("menuRow:") + title);
    }

    bool clickRow(const QString &title)
    {
        QQuickItem *menu = findItem(root(), QStringLiteral("rowMenu"));
        return menu && drawn() && ui.click(QStringLiteral("menuRow:") + title, 10000, menu);
    }

    // Once every shown window has drawn a frame: what changed is laid out only then (a new
    // menu's rows all stand at its top, a toolbar keeps its old order), so a click before it
    // may land on what was there.
    static bool drawn()
    {
        QList<QPointer<QQuickWindow>> windows;
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (auto *quick = qobject_cast<QQuickWindow *>(w); quick && quick->isVisible() && quick->isExposed())
                windows << quick;
        QSet<QQuickWindow *> swapped;
        QList<QMetaObject::Connection> links;
        for (QQuickWindow *w : std::as_const(windows)) {
            links << QObject::connect(w, &QQuickWindow::frameSwapped, [&swapped, w] { swapped.insert(w); });
            w->update();
        }
        // A window closed or hidden meanwhile (the meeting's, after leaving) draws nothing more.
        const bool ok = TestEnv::waitFor(
            [&] {
                return std::all_of(windows.begin(), windows.end(), [&](const QPointer<QQuickWindow> &w) {
                    return !w || !w->isVisible() || !w->isExposed() || swapped.contains(w.data());
                });
            },
            5000);
        for (const QMetaObject::Connection &c : std::as_const(links))
            QObject::disconnect(c);
        return ok;
    }

    QString labelOf(QQuickItem *row) const
    {
        QQuickItem *label = findItem(row, QStringLiteral("partLabel"));
        return label ? label->property("text").toString() : QString();
    }

    static QString identity(MeetingSession *s) { return s->room()->localParticipant().identity(); }

private slots:
    void initTestCase()
    {
        m_world = std::make_unique<DataWorld>();
        QVERIFY(m_world->start());
        QVERIFY(!m_world->signInTeacher().isEmpty());
        // The window's meeting on the test's clock, so the waiting list's poll is moved by hand.
        openAppWindows(*m_world, m_engine, m_maker, m_windows, true);
    }

    void cleanup()
    {
        m_world->sessions.clear();
        m_guests.clear();
        AppState::shared().setRoute(AppRoute::home());
        TestEnv::waitFor([] { return !ShLive::shared().live() && !MeetingSession::current(); }, 10000);
        settle();
        // Each test starts with guests let straight in.
        TandroService &service = m_world->shell.service();
        ServiceMeetingJoin::Settings settings = ServiceMeetingJoin::settingsFor(service, kOpenMeeting);
        settings.waitingRoom = false;
        QVERIFY(ServiceMeetingJoin::setSettings(service, kOpenMeeting, settings));
    }

    void cleanupTestCase() { ShLive::shared().setWindows(nullptr); }

    void keyboardFocusShows_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("control"); // an objectName, or "tip:" and the button's tooltip
        // With a panel open the toolbar is narrower: what does not fit moves into More.
        QTest::newRow("top bar: encryption") << "participants" << "tip:Meeting is encrypted";
        QTest::newRow("toolbar: mute") << "participants" << "tip:Mute my audio";
        QTest::newRow("toolbar: audio options") << "participants" << "tip:Audio options";
        QTest::newRow("toolbar: video") << "chatPanel" << "tip:Start my video";
        QTest::newRow("toolbar: more") << "participants" << "tip:More";
        QTest::newRow("toolbar: end") << "chatPanel" << "tip:End";
        QTest::newRow("participants panel: close") << "participants" << "closePanel";
        QTest::newRow("participants panel: invite") << "participants" << "invite";
        QTest::newRow("participants panel: mute all") << "participants" << "muteAll";
        QTest::newRow("chat panel: close") << "chatPanel" << "chatClose";
    }

    // Tab reaches the meeting window's toolbar buttons and its panels' controls, and the one
    // that has the keyboard shows the ring; the others do not.
    void keyboardFocusShows()
    {
        QFETCH(QString, panel);
        QFETCH(QString, control);
        QVERIFY(openMeeting());
        // The panel opened from its toolbar button.
        CLICK(panel == QLatin1String("participants") ? QStringLiteral("tool:participants")
                                                            : QStringLiteral("tool:chat"));
        QVERIFY(waitItem(root(), panel == QLatin1String("participants") ? QStringLiteral("participantsPanel") : panel));
        QQuickWindow *window = ShLive::shared().window();
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const auto find = [&]() -> QQuickItem * {
            if (!control.startsWith(QLatin1String("tip:")))
                return findItem(root(), control);
            QList<QQuickItem *> rings;
            collect(root(), QStringLiteral("barFocus"), rings);
            for (QQuickItem *ring : std::as_const(rings))
                for (QQuickItem *b = ring; b; b = b->parentItem())
                    if (b->property("tip").toString() == control.mid(4) && b->isVisible())
                        return b;
            return nullptr;
        };
        QQuickItem *target = nullptr;
        QVERIFY(TestEnv::waitFor([&] { return (target = find()) && target->isVisible(); }, 5000));
        QQuickItem *ring = findItem(target, QStringLiteral("barFocus"));
        QVERIFY(ring);
        QVERIFY(!ring->isVisible());
        for (int i = 0; i < 80 && !target->hasActiveFocus(); ++i)
            QTest::keyClick(window, Qt::Key_Tab);
        QTRY_VERIFY(target->hasActiveFocus());
        QTRY_VERIFY(ring->isVisible());
        // The ring stands out at 3:1 from the fill the button lies on.
        QColor behind;
        for (QQuickItem *p = target->parentItem(); p && !behind.isValid(); p = p->parentItem()) {
            const QColor c = p->property("color").value<QColor>();
            if (c.isValid() && c.alpha() == 255)
                behind = c;
        }
        QVERIFY(behind.isValid());
        const QColor edge = ring->property("edge").value<QColor>();
        QVERIFY2(Contrast::ratio(edge, behind) >= 3.0,
                 qPrintable(QStringLiteral("%1 on %2: %3").arg(edge.name(), behind.name()).arg(Contrast::ratio(edge, behind))));
        // One ring at a time.
        QList<QQuickItem *> rings;
        collect(root(), QStringLiteral("barFocus"), rings);
        QCOMPARE(std::count_if(rings.begin(), rings.end(), [](QQuickItem *r) { return r->isVisible(); }), 1);
    }

    // The panel's pop-out control moves the list into a window of its own: the side panel
    // closes, the window lists the guest, whose row menu opens inside that window and acts, a
    // second opening only brings it forward, closing only hides it, and leaving the meeting
    // ends it.
    void participantsWindow()
    {
        MeetingSession *host = openMeeting();
        QVERIFY(host);
        MeetingSession *bea = joinedGuest(QStringLiteral("Bea"));
        QVERIFY(bea);
        CLICK(QStringLiteral("tool:participants"));
        QQuickItem *panel = waitItem(root(), QStringLiteral("participantsPanel"));
        QVERIFY(panel);
        const QString listPath = QStringLiteral("/v1/meetings/") + kOpenMeeting + QStringLiteral("/host/participants");
        QTRY_VERIFY(m_world->count(QStringLiteral("GET"), listPath) > 0);
        settle();
        const int listedBefore = m_world->count(QStringLiteral("GET"), listPath);

        CLICK(waitItem(panel, QStringLiteral("popOut")));
        QTRY_COMPARE(host->features()->chat->panel(), MtPanel::None);
        const auto partWindows = [] {
            QList<QQuickView *> out;
            for (QWindow *w : QGuiApplication::topLevelWindows())
                if (w->title() == QStringLiteral("Participants"))
                    if (auto *view = qobject_cast<QQuickView *>(w))
                        out << view;
            return out;
        };
        QTRY_COMPARE(partWindows().size(), 1);
        QQuickView *window = partWindows().first();
        QTRY_VERIFY(window->isVisible());
        QQuickItem *standalone = findItem(window->rootObject(), QStringLiteral("participantsPanel"));
        QVERIFY(standalone);
        QVERIFY(standalone->property("standalone").toBool());
        QQuickItem *row = waitItem(standalone, QStringLiteral("part:") + identity(bea));
        QVERIFY(row);
        // The window asks for the list; room events may ask again meanwhile, so only "at least".
        QTRY_VERIFY(m_world->count(QStringLiteral("GET"), listPath) > listedBefore);

        // The row's menu, every row of it in the window; "Chat" opens the chat to the guest.
        CLICK(findItem(row, QStringLiteral("partMore")));
        QVERIFY2(ui.reachable(QStringLiteral("menuRow:Chat")), qPrintable(ui.error()));
        int rows = 0;
        QString lost;
        TestEnv::waitFor([&] { return (lost = unreachableOf(QStringLiteral("menuRow:"), &rows)).isEmpty(); }, 5000);
        QVERIFY2(lost.isEmpty(), qPrintable(lost));
        QVERIFY(rows >= 4);
        CLICK(QStringLiteral("menuRow:Chat"));
        QTRY_COMPARE(host->features()->chat->panel(), MtPanel::Chat);
        QCOMPARE(host->features()->chat->toId(), identity(bea));

        // Again: the same window.
        host->windowPort()->partWindowOpen();
        settle();
        QCOMPARE(partWindows(), QList<QQuickView *>{window});
        window->close();
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(partWindows(), QList<QQuickView *>{window});
        host->windowPort()->partWindowOpen();
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(partWindows(), QList<QQuickView *>{window});

        host->leaveMeeting();
        QTRY_VERIFY(partWindows().isEmpty());
    }

    // The host's End button opens the popup at its place with both ways out; a request to
    // close the window opens the card under the room's corner instead, End replaces it, and
    // "End meeting for all" ends the guest's meeting too.
    void endPopupAndCard()
    {
        MeetingSession *host = openMeeting();
        QVERIFY(host);
        MeetingSession *bea = joinedGuest(QStringLiteral("Bea"));
        QVERIFY(bea);
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        QQuickItem *end = waitItem(root(), QStringLiteral("toolEnd"));
        QVERIFY(end);
        // The menu layer's catcher spans the room; it is hidden until a menu opens.
        QQuickItem *room = findItem(root(), QStringLiteral("menuCatcher"));
        QVERIFY(room);

        CLICK(end);
        QTRY_COMPARE(host->features()->dialogs->menuText(), QStringLiteral("end"));
        QQuickItem *popup = waitItem(root(), QStringLiteral("endPopup"));
        QVERIFY(popup);
        QQuickItem *endAll = waitItem(popup, QStringLiteral("endButton:End meeting for all"));
        QQuickItem *leave = waitItem(popup, QStringLiteral("endButton:Leave meeting"));
        QVERIFY(endAll && leave);
        QVERIFY(endAll->property("red").toBool());
        QVERIFY(!leave->property("red").toBool());
        QTRY_COMPARE(sceneRect(popup).right(), sceneRect(end).right());
        QCOMPARE(sceneRect(popup).bottom(), sceneRect(room).bottom());
        CLICK(waitItem(popup, QStringLiteral("endCancel")));
        QTRY_VERIFY(host->features()->dialogs->menuText().isEmpty());

        host->endFromClose();
        QCOMPARE(host->features()->dialogs->menuText(), QStringLiteral("endFromClose"));
        QQuickItem *card = waitItem(root(), QStringLiteral("endCard"));
        QVERIFY(card);
        QTRY_COMPARE(sceneRect(card).right(), sceneRect(room).right() - 8);
        QCOMPARE(sceneRect(card).top(), sceneRect(room).top() + 50);
        host->endFromClose();
        QCOMPARE(host->features()->dialogs->menuText(), QStringLiteral("endFromClose"));
        // A click on End itself only closes the card, as any click outside it.
        host->features()->dialogs->endClicked();
        QTRY_COMPARE(host->features()->dialogs->menuText(), QStringLiteral("end"));

        CLICK(QStringLiteral("endButton:End meeting for all"));
        QVERIFY(TestEnv::waitFor([&] { return inPhase(*bea, MtPhase::Kind::Ended); }, 10000));
        QTRY_VERIFY(!ShLive::shared().live());
    }

    // The share caret's menu and the advanced sharing card change the room's sharing rules at
    // once and at the service, which tells the guest; the View button's menu switches the
    // stage's view and the self view.
    void shareAndViewMenus()
    {
        auto restore = qScopeGuard([] {
            SettingsStore::shared().set(QStringLiteral("meetings.hideSelf"), std::nullopt);
            SettingsStore::shared().set(QStringLiteral("meetings.showTimer"), std::nullopt);
        });
        MeetingSession *host = openMeeting();
        QVERIFY(host);
        MeetingSession *bea = joinedGuest(QStringLiteral("Bea"));
        QVERIFY(bea);
        const auto stored = [&](const QString &key) {
            const auto json = m_world->shell.service().db().scalar(
                QStringLiteral("SELECT json FROM meeting_security WHERE meetingId = ?"), {QString(kOpenMeeting)});
            return json ? QJsonDocument::fromJson(json->toString().toUtf8()).object().value(key) : QJsonValue();
        };
        const auto rowIn = [&](const QString &title) {
            return waitItem(findItem(root(), QStringLiteral("rowMenu")), QStringLiteral("menuRow:") + title);
        };
        // Wide enough for the share button's own place on the toolbar.
        ShLive::shared().window()->resize(1400, 800);
        QTRY_VERIFY(findItem(root(), QStringLiteral("caret:share")) &&
                    findItem(root(), QStringLiteral("caret:share"))->isVisible());

        CLICK(QStringLiteral("caret:share"));
        QTRY_COMPARE(host->features()->dialogs->menuText(), QStringLiteral("share"));
        QQuickItem *one = rowIn(QStringLiteral("One participant can share at a time"));
        QVERIFY(one);
        QVERIFY(one->property("checked").toBool());
        QQuickItem *board = rowIn(QStringLiteral("Share whiteboard"));
        // The whiteboard row opens the whiteboard menu in the share menu's place.
        QVERIFY(board && board->property("reason").toString().isEmpty());
        QVERIFY2(clickRow(QStringLiteral("Share whiteboard")), qPrintable(ui.error()));
        QTRY_COMPARE(host->features()->dialogs->menuText(), QStringLiteral("whiteboard"));
        QVERIFY(waitItem(root(), QStringLiteral("wbPick:New whiteboard")));
        QVERIFY2(openFrom(host, QStringLiteral("caret:share")), qPrintable(ui.error()));
        QTRY_COMPARE(host->features()->dialogs->menuText(), QStringLiteral("share"));
        QVERIFY2(clickRow(QStringLiteral("Multiple participants can share simultaneously")), qPrintable(ui.error()));
        QTRY_VERIFY(host->features()->dialogs->menuText().isEmpty());
        QVERIFY(host->features()->hostTools->security().multiShare);
        QTRY_COMPARE(stored(QStringLiteral("multiShare")), QJsonValue(true));
        QTRY_VERIFY(bea->features()->hostTools->security().multiShare);
        QVERIFY2(openFrom(host, QStringLiteral("caret:share")), qPrintable(ui.error()));
        QTRY_VERIFY(
            rowIn(QStringLiteral("Multiple participants can share simultaneously"))->property("checked").toBool());

        // The card: "Who can share?" is the security row's flag; the third rule's own key.
        QVERIFY2(clickRow(QStringLiteral("Advanced sharing options…")), qPrintable(ui.error()));
        QQuickItem *card = waitItem(root(), QStringLiteral("advancedShare"));
        QVERIFY(card);
        QVERIFY(host->features()->dialogs->menuText().isEmpty());
        const int posts = m_world->count(QStringLiteral("POST"), QStringLiteral("/v1/meetings/") + kOpenMeeting +
                                                                     QStringLiteral("/host/security"));
        CLICK(waitItem(card, QStringLiteral("shareChoice:who:All participants")));
        settle();
        QCOMPARE(m_world->count(QStringLiteral("POST"),
                                QStringLiteral("/v1/meetings/") + kOpenMeeting + QStringLiteral("/host/security")),
                 posts);
        CLICK(waitItem(card, QStringLiteral("shareChoice:who:Host only")));
        QTRY_VERIFY(!host->features()->hostTools->security().allowShare);
        QVERIFY(!host->features()->hostTools->security().allowShare);
        QTRY_COMPARE(stored(QStringLiteral("allowShare")), QJsonValue(false));
        CLICK(waitItem(card, QStringLiteral("shareChoice:takeover:All participants")));
        QTRY_COMPARE(stored(QStringLiteral("allowShareTakeover")), QJsonValue(true));
        QTRY_VERIFY(bea->features()->hostTools->security().shareTakeover);
        QVERIFY(host->windowPort()->x().advancedShare);
        CLICK(waitItem(card, QStringLiteral("advancedShareClose")));
        QTRY_VERIFY(!host->windowPort()->x().advancedShare);
        // Only the host opens the card; the guest's share menu has no host rows and no check column.
        bea->windowPort()->openAdvancedShare();
        QVERIFY(!bea->windowPort()->x().advancedShare);
        MtMenuModel guestMenus;
        guestMenus.setSession(bea);
        QStringList guestRows;
        for (const QVariant &v : guestMenus.rows(QStringLiteral("share"))) {
            const QVariantMap row = v.toMap();
            QVERIFY(!row.value(QStringLiteral("checkColumn")).toBool());
            guestRows << row.value(QStringLiteral("title")).toString();
        }
        QCOMPARE(guestRows, (QStringList{QStringLiteral("Share whiteboard"), QStringLiteral("Share settings"),
                                         QStringLiteral("Remove from toolbar")}));

        CLICK(QStringLiteral("viewButton"));
        QTRY_COMPARE(host->features()->dialogs->menuText(), QStringLiteral("view"));
        QVERIFY(rowIn(QStringLiteral("Speaker"))->property("checked").toBool());
        QVERIFY2(clickRow(QStringLiteral("Gallery")), qPrintable(ui.error()));
        QTRY_VERIFY(!host->features()->tiles->viewSpeaker());
        QVERIFY2(openFrom(host, QStringLiteral("viewButton")), qPrintable(ui.error()));
        QVERIFY2(clickRow(QStringLiteral("Hide self view")), qPrintable(ui.error()));
        QTRY_VERIFY(host->features()->tiles->hideSelf());
        QCOMPARE(SettingsStore::shared().boolValue(QStringLiteral("meetings.hideSelf"), false), true);
        QVERIFY2(openFrom(host, QStringLiteral("viewButton")), qPrintable(ui.error()));
        QVERIFY(rowIn(QStringLiteral("Hide self view"))->property("checked").toBool());
        QVERIFY2(clickRow(QStringLiteral("Hide self view")), qPrintable(ui.error()));
        QTRY_VERIFY(!host->features()->tiles->hideSelf());
        const bool timer = host->features()->roomInfo->showTimer();
        QVERIFY2(openFrom(host, QStringLiteral("viewButton")), qPrintable(ui.error()));
        QVERIFY2(clickRow(QStringLiteral("Show meeting timers")), qPrintable(ui.error()));
        QTRY_COMPARE(host->features()->roomInfo->showTimer(), !timer);
        QVERIFY2(openFrom(host, QStringLiteral("viewButton")), qPrintable(ui.error()));
        QVERIFY(rowIn(QStringLiteral("Fullscreen")));
        host->leaveMeeting();
    }

    // The camera menu: the effects switches turn on from it; "Show self view"
    // hides the own tile for this meeting only and keeps the menu open.
    void videoMenuRows()
    {
        // The shipped models: the blur can be made.
        FxOnnx::resetForTests();
        qputenv("TANDRO_MODELS_DIR", TANDRO_APP_MODELS);
        SettingsStore::shared().set(QStringLiteral("meetings.hideSelf"), std::nullopt);
        MeetingSession *host = openVideoMenu();
        QVERIFY2(host, qPrintable(ui.error()));
        SettingsStore::shared().set(QStringLiteral("bgMode"), std::nullopt);
        SettingsStore::shared().set(QStringLiteral("video.autoFraming"), std::nullopt);
        for (const QString &on : {QStringLiteral("Blur my background"), QStringLiteral("Auto-frame my video")}) {
            QQuickItem *row = menuRow(on);
            QVERIFY2(row && row->property("reason").toString().isEmpty(), qPrintable(on));
            QVERIFY(!row->property("checked").toBool());
            QVERIFY2(clickRow(on), qPrintable(ui.error()));
            settle();
            QCOMPARE(host->features()->dialogs->menuText(), QStringLiteral("video"));
            QTRY_VERIFY2(menuRow(on)->property("checked").toBool(), qPrintable(on));
        }
        QCOMPARE(MtVideoFx::shared().prefs().bgMode, 1);
        QVERIFY(MtVideoFx::shared().prefs().autoFrame);
        SettingsStore::shared().set(QStringLiteral("bgMode"), std::nullopt);
        SettingsStore::shared().set(QStringLiteral("video.autoFraming"), std::nullopt);
        MtVideoFx::shared().sync(true);
        QQuickItem *self = menuRow(QStringLiteral("Show self view"));
        QVERIFY(self);
        QVERIFY(self->property("checked").toBool());
        QVERIFY(!host->features()->tiles->hideSelf());
        QVERIFY2(clickRow(QStringLiteral("Show self view")), qPrintable(ui.error()));
        QTRY_VERIFY(host->features()->tiles->hideSelf());
        QCOMPARE(host->features()->dialogs->menuText(), QStringLiteral("video"));
        QTRY_VERIFY(!menuRow(QStringLiteral("Show self view"))->property("checked").toBool());
        QVERIFY(SettingsStore::shared().value(QStringLiteral("meetings.hideSelf")).isUndefined());
        host->leaveMeeting();
    }

    // Without any person mask to be had, "Blur my background" stays unticked and says why, and
    // the camera processor leaves the background out rather than blurring the person too.
    void blurWithoutAMask()
    {
        FxOnnx::resetForTests();
        qputenv("TANDRO_FX_ONNX", "0");
        SettingsStore::shared().set(QStringLiteral("bgMode"), std::nullopt);
        MeetingSession *host = openVideoMenu();
        QVERIFY2(host, qPrintable(ui.error()));
        const auto blurRow = [&] { return menuRow(QStringLiteral("Blur my background")); };
        QVERIFY2(clickRow(QStringLiteral("Blur my background")), qPrintable(ui.error()));
        QTRY_VERIFY2(blurRow()->property("tip").toString().startsWith(QStringLiteral("No person mask can be made")),
                     qPrintable(blurRow()->property("tip").toString()));
        QVERIFY(blurRow()->property("tip").toString().contains(QStringLiteral("TANDRO_FX_ONNX=0")));
        QVERIFY(!blurRow()->property("checked").toBool());
        QCOMPARE(MtVideoFx::shared().prefs().bgMode, 1);
        QVERIFY(!MtVideoFx::shared().noMaskReason().isEmpty());
        // Chosen again, it stays chosen: the row shows what is applied, not a switch that flips.
        QVERIFY2(clickRow(QStringLiteral("Blur my background")), qPrintable(ui.error()));
        settle();
        QCOMPARE(SettingsStore::shared().intValue(QStringLiteral("bgMode"), 0), 1);
        QVERIFY(!blurRow()->property("checked").toBool());
        SettingsStore::shared().set(QStringLiteral("bgMode"), std::nullopt);
        MtVideoFx::shared().sync(true);
        qunsetenv("TANDRO_FX_ONNX");
        FxOnnx::resetForTests();
        host->leaveMeeting();
    }

    // A mask found too slow when first timed (a busy moment) is timed again when the user picks
    // "Blur my background" once more, and the blur is then on.
    void blurTriedAgainWhenChosenAgain()
    {
        FxOnnx::resetForTests();
        qputenv("TANDRO_MODELS_DIR", TANDRO_APP_MODELS);
        FxOnnx::setTrialTimeForTests(500.0);
        SettingsStore::shared().set(QStringLiteral("bgMode"), std::nullopt);
        MeetingSession *host = openVideoMenu();
        QVERIFY2(host, qPrintable(ui.error()));
        const auto blurRow = [&] { return menuRow(QStringLiteral("Blur my background")); };
        QVERIFY2(clickRow(QStringLiteral("Blur my background")), qPrintable(ui.error()));
        QTRY_VERIFY2(blurRow()->property("tip").toString().contains(QStringLiteral("too slow on this computer")),
                     qPrintable(blurRow()->property("tip").toString()));
        QVERIFY(!blurRow()->property("checked").toBool());
        // The computer is free again.
        FxOnnx::setTrialTimeForTests(1.0);
        FxOnnx::setSegRetryForTests(0);
        QVERIFY2(clickRow(QStringLiteral("Blur my background")), qPrintable(ui.error()));
        QTRY_VERIFY_WITH_TIMEOUT(blurRow()->property("checked").toBool(), 20000);
        QVERIFY(blurRow()->property("tip").toString().isEmpty());
        QVERIFY(MtVideoFx::shared().noMaskReason().isEmpty());
        SettingsStore::shared().set(QStringLiteral("bgMode"), std::nullopt);
        MtVideoFx::shared().sync(true);
        FxOnnx::resetForTests();
        host->leaveMeeting();
    }

    // The More grid: the share button taken off the toolbar comes back from its tile's
    // "Add to toolbar"; the footer offers Reset while the toolbar differs from its default;
    // tiles of features this build lacks are shown disabled with their reason.
    void moreGridTiles()
    {
        auto restore = qScopeGuard([] {
            SettingsStore::shared().set(QStringLiteral("meetings.toolbarRemoved"), std::nullopt);
            SettingsStore::shared().set(QStringLiteral("meetings.captionsPinned"), std::nullopt);
        });
        MeetingSession *host = openMeeting();
        QVERIFY(host);
        ShLive::shared().window()->resize(1400, 800);
        QTRY_VERIFY(findItem(root(), QStringLiteral("caret:share")) &&
                    findItem(root(), QStringLiteral("caret:share"))->isVisible());
        QVERIFY2(openFrom(host, QStringLiteral("caret:share")), qPrintable(ui.error()));
        QQuickItem *remove =
            waitItem(findItem(root(), QStringLiteral("rowMenu")), QStringLiteral("menuRow:Remove from toolbar"));
        QVERIFY(remove);
        QVERIFY2(clickRow(QStringLiteral("Remove from toolbar")), qPrintable(ui.error()));
        QTRY_COMPARE(host->windowPort()->x().toolbarRemoved, 8);
        QTRY_VERIFY(!findItem(root(), QStringLiteral("caret:share"))->isVisible());

        QVERIFY2(openFrom(host, QStringLiteral("tool:more")), qPrintable(ui.error()));
        QQuickItem *grid = waitItem(root(), QStringLiteral("moreGrid"));
        QVERIFY(grid);
        QQuickItem *shareTile = waitItem(grid, QStringLiteral("moreTile:Share"));
        QVERIFY(shareTile);
        QVERIFY(shareTile->property("available").toBool());
        QQuickItem *tasksTile = waitItem(grid, QStringLiteral("moreTile:Tasks"));
        QVERIFY(tasksTile);
        QVERIFY(tasksTile->property("available").toBool());
        for (const QString &off : {QStringLiteral("moreTile:Show captions"), QStringLiteral("moreTile:Caption language")}) {
            QQuickItem *tile = waitItem(grid, off);
            QVERIFY2(tile, qPrintable(off));
            // In the room captions can run, so both tiles act.
            QVERIFY2(tile->property("available").toBool(), qPrintable(off));
            QVERIFY(tile->property("unavailableTip").toString().isEmpty());
        }
        // "Show captions" switches them on and closes the grid.
        CLICK(findItem(grid, QStringLiteral("moreTile:Show captions")));
        QTRY_VERIFY(host->captionsController()->isOn());
        QTRY_VERIFY(host->features()->dialogs->menuText().isEmpty());
        host->captionsController()->setOn(false);
        QVERIFY2(openFrom(host, QStringLiteral("tool:more")), qPrintable(ui.error()));
        grid = waitItem(root(), QStringLiteral("moreGrid"));
        QVERIFY(grid);
        shareTile = waitItem(grid, QStringLiteral("moreTile:Share"));
        QVERIFY(shareTile);
        QQuickItem *footer = waitItem(grid, QStringLiteral("moreFooter"));
        QVERIFY(footer);
        QVERIFY(findItem(footer, QStringLiteral("moreReset"))->isVisible());

        // The right button on the tile, where a click could reach it.
        QVERIFY2(ui.reachable(QStringLiteral("moreTile:Share"), 10000, grid), qPrintable(ui.error()));
        const QPointF at = shareTile->mapToScene(QPointF(shareTile->width() / 2, shareTile->height() / 2));
        QTest::mouseClick(ShLive::shared().window(), Qt::RightButton, {}, at.toPoint());
        QQuickItem *add = ui.reachable(QStringLiteral("addToToolbar"));
        QVERIFY2(add, qPrintable(ui.error()));
        CLICK(add);
        QTRY_COMPARE(host->windowPort()->x().toolbarRemoved, 0);
        QTRY_VERIFY(host->features()->dialogs->menuText().isEmpty());
        QTRY_VERIFY(findItem(root(), QStringLiteral("caret:share"))->isVisible());

        // Reset closes the grid and puts the captions button back off the toolbar.
        qobject_cast<MeetingWindowBehaviour *>(host->windowPort())->captionsPin(true);
        QVERIFY2(openFrom(host, QStringLiteral("tool:more")), qPrintable(ui.error()));
        QVERIFY(!findItem(waitItem(root(), QStringLiteral("moreGrid")), QStringLiteral("moreTile:Show captions")) ||
                !findItem(root(), QStringLiteral("moreTile:Show captions"))->isVisible());
        CLICK(waitItem(root(), QStringLiteral("moreReset")));
        QTRY_VERIFY(host->features()->dialogs->menuText().isEmpty());
        QVERIFY(!host->windowPort()->x().captionsPinned);
        host->leaveMeeting();
    }

    // A line typed in the host's chat panel reaches the guest, and the guest's answer shows in
    // the host's panel as a bubble under the guest's name; a chat file's address comes as a
    // file card.
    void chatBetweenTwoSeats()
    {
        MeetingSession *host = openMeeting();
        QVERIFY(host);
        MeetingSession *bea = joinedGuest(QStringLiteral("Bea"));
        QVERIFY(bea);

        QQuickItem *panel = chatWith(QStringLiteral("Page 12, please"));
        QVERIFY2(panel, qPrintable(ui.error()));
        QQuickItem *box = findItem(panel, QStringLiteral("chatBox"));
        QVERIFY(ui.key(Qt::Key_Return));
        QTRY_COMPARE(box->property("text").toString(), QString());
        const auto lastText = [](MeetingSession *s) {
            const auto &lines = s->features()->chat->messages();
            return lines.isEmpty() ? QString() : lines.constLast().who + QStringLiteral(": ") + lines.constLast().text;
        };
        const QString expected = host->selfName() + QStringLiteral(": Page 12, please");
        QVERIFY(TestEnv::waitFor([&] { return lastText(bea) == expected; }, 10000));
        // The box is an editable text to a screen reader, and Tab comes back to it round the panel.
        QAccessibleInterface *boxFace = QAccessible::queryAccessibleInterface(box);
        QVERIFY(boxFace);
        QCOMPARE(boxFace->role(), QAccessible::EditableText);
        QVERIFY(boxFace->state().editable);
        QVERIFY(box->hasActiveFocus());
        QVERIFY(ui.key(Qt::Key_Tab));
        QTRY_VERIFY(!box->hasActiveFocus());
        for (int i = 0; i < 60 && !box->hasActiveFocus(); ++i)
            QVERIFY(ui.key(Qt::Key_Tab));
        QVERIFY2(box->hasActiveFocus(), "Tab never comes back to the chat box");

        bea->features()->chat->sendChat(QStringLiteral("On it"));
        const auto shownTexts = [&] {
            QStringList out;
            QQuickItem *lines = findItem(panel, QStringLiteral("chatLines"));
            if (!lines)
                return out;
            QList<QQuickItem *> bubbles;
            collect(lines, QStringLiteral("bubble"), bubbles);
            for (QQuickItem *bubble : bubbles) {
                QQuickItem *who = findItem(bubble, QStringLiteral("bubbleWho"));
                QQuickItem *text = findItem(bubble, QStringLiteral("chatText"));
                QQuickItem *file = findItem(bubble, QStringLiteral("fileName"));
                out << (who ? who->property("text").toString() : QString()) + QStringLiteral(": ") +
                           (text ? text->property("text").toString()
                                 : file ? QStringLiteral("[file] ") + file->property("text").toString() : QString());
            }
            return out;
        };
        QVERIFY(TestEnv::waitFor([&] { return shownTexts().contains(QStringLiteral("Bea: On it")); }, 10000));
        QVERIFY(shownTexts().contains(QStringLiteral("You: Page 12, please")));
        // A screen reader reads both lines in the chat.
        for (const QString &heard : {QStringLiteral("Bea: On it"), QStringLiteral("You: Page 12, please")})
            QVERIFY2(heardUnder(panel).contains(heard), qPrintable(heard));

        // A file the guest sends goes up to the meeting's chat files; its address comes as a card
        // that names it, and serves the same bytes.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("worksheet 2.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("%PDF-1.4 forces") > 0);
        file.close();
        MtChatFiles beaFiles;
        beaFiles.setSession(bea);
        QVERIFY(beaFiles.mayAttach());
        beaFiles.upload(QUrl::fromLocalFile(path));
        QVERIFY(TestEnv::waitFor([&] { return shownTexts().contains(QStringLiteral("Bea: [file] worksheet 2.pdf")); },
                                 10000));
        const QString address = host->features()->chat->messages().constLast().text;
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(address))));
        QVERIFY(TestEnv::waitFor([&] { return reply->isFinished(); }, 10000));
        QCOMPARE(reply->readAll(), QByteArray("%PDF-1.4 forces"));

        // Too large a file is refused before a byte is read, in the note over the host's stage.
        const QString big = dir.filePath(QStringLiteral("big.bin"));
        QFile large(big);
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(MtChatFiles::kMaxBytes + 1));
        large.close();
        MtChatFiles hostFiles;
        hostFiles.setSession(host);
        const qsizetype lines = host->features()->chat->messages().size();
        hostFiles.upload(QUrl::fromLocalFile(big));
        QTRY_COMPARE(host->windowPort()->x().holdNote, QStringLiteral("Files can be up to 25 MB."));
        QCOMPARE(host->features()->chat->messages().size(), lines);
        host->leaveMeeting();
    }

    // The composer's emoji picker puts its emoji at the text box's insertion point.
    void chatEmojiAtTheInsertionPoint()
    {
        MeetingSession *host = openMeeting();
        QVERIFY(host);
        MeetingSession *bea = joinedGuest(QStringLiteral("Bea"));
        QVERIFY(bea);
        QQuickItem *panel = chatWith(QStringLiteral("Great work"));
        QVERIFY2(panel, qPrintable(ui.error()));
        QQuickItem *box = findItem(panel, QStringLiteral("chatBox"));
        for (int i = 0; i < 4; ++i)
            QVERIFY(ui.key(Qt::Key_Left));
        QTRY_COMPARE(box->property("cursorPosition").toInt(), 6);
        CLICK(waitItem(panel, QStringLiteral("emojiButton")));
        const QString thumbs = QString::fromUcs4(U"\U0001F44D");
        CLICK(QStringLiteral("emoji:") + thumbs);
        QTRY_COMPARE(box->property("text").toString(), QStringLiteral("Great ") + thumbs + QStringLiteral("work"));
        QVERIFY(ui.key(Qt::Key_Return));
        const auto lastText = [](MeetingSession *s) {
            const auto &lines = s->features()->chat->messages();
            return lines.isEmpty() ? QString() : lines.constLast().text;
        };
        QVERIFY(TestEnv::waitFor(
            [&] { return lastText(bea) == QStringLiteral("Great ") + thumbs + QStringLiteral("work"); }, 10000));
        host->leaveMeeting();
    }

    // A reaction chosen with the mouse from the React button's panel shows on this stage and
    // reaches the other seat; the other seat's reaction shows here under its name; the panel's
    // hand button raises the hand for the other seat too.
    void reactionsShowOnBothSeats()
    {
        SettingsStore::shared().set(QStringLiteral("meetings.reactionsAboveToolbar"), std::nullopt);
        MeetingSession *host = openMeeting();
        QVERIFY(host);
        MeetingSession *bea = joinedGuest(QStringLiteral("Bea"));
        QVERIFY(bea);
        ShLive::shared().window()->resize(1400, 800);
        const QString thumbs = QString::fromUcs4(U"\U0001F44D");
        const QString clap = QString::fromUcs4(U"\U0001F44F");
        // The reaction chips on this window's stage, as "emoji who".
        const auto chips = [&] {
            QStringList out;
            QList<QQuickItem *> items;
            collect(root(), QStringLiteral("chip"), items);
            for (QQuickItem *c : std::as_const(items))
                if (c->isVisible())
                    out << c->property("emoji").toString() + QLatin1Char(' ') + c->property("text").toString();
            return out;
        };
        const auto received = [](MeetingSession *s, const QString &emoji) {
            const QList<MtFloatReaction> &floats = s->features()->reactions->floats();
            return std::any_of(floats.begin(), floats.end(),
                               [&](const MtFloatReaction &f) { return f.emoji == emoji; });
        };

        CLICK(QStringLiteral("tool:react"));
        CLICK(QStringLiteral("reaction:") + thumbs);
        QTRY_VERIFY(host->features()->dialogs->menuText().isEmpty());
        QTRY_VERIFY2(chips().contains(MtSpoken::toned(thumbs, SettingsStore::shared()) + QStringLiteral(" You")),
                     qPrintable(chips().join(QStringLiteral(", "))));
        QVERIFY(
            TestEnv::waitFor([&] { return received(bea, MtSpoken::toned(thumbs, SettingsStore::shared())); }, 10000));

        bea->features()->reactions->sendReaction(clap);
        QTRY_VERIFY2(chips().contains(MtSpoken::toned(clap, SettingsStore::shared()) + QStringLiteral(" Bea")),
                     qPrintable(chips().join(QStringLiteral(", "))));

        CLICK(QStringLiteral("tool:react"));
        CLICK(QStringLiteral("handButton"));
        QTRY_VERIFY(host->features()->dialogs->menuText().isEmpty());
        QVERIFY(host->features()->reactions->myHand());
        QVERIFY(TestEnv::waitFor([&] { return bea->features()->reactions->hands().contains(identity(host)); }, 10000));
        host->leaveMeeting();
    }

    // With the chat panel closed, lines from the other seat put the unread count on the Chat
    // button and a preview of the line over the stage; opening the panel from the button
    // clears the count, and lines read in the open panel add nothing.
    void chatUnreadBadgeAndPreview()
    {
        SettingsStore::shared().set(QStringLiteral("meetings.chatPreviews"), std::nullopt);
        MeetingSession *host = openMeeting();
        QVERIFY(host);
        MeetingSession *bea = joinedGuest(QStringLiteral("Bea"));
        QVERIFY(bea);
        ShLive::shared().window()->resize(1400, 800);
        QVERIFY2(ui.reachable(QStringLiteral("tool:chat")), qPrintable(ui.error()));
        QQuickItem *badge = findItem(root(), QStringLiteral("chatBadge"));
        QVERIFY(badge);
        QVERIFY(!badge->isVisible());
        const auto badgeText = [&] {
            return findItem(badge, QStringLiteral("chatBadgeText"))->property("text").toString();
        };

        bea->features()->chat->sendChat(QStringLiteral("Page 12 is done"));
        QVERIFY2(ui.reachable(QStringLiteral("chatBadge")), qPrintable(ui.error()));
        QCOMPARE(badgeText(), QStringLiteral("1"));
        QQuickItem *preview = waitItem(root(), QStringLiteral("noticeText"));
        QVERIFY(preview);
        QTRY_COMPARE(preview->property("text").toString(), QStringLiteral("Bea: Page 12 is done"));
        const ShItemReach seen = ShItemReach::of(preview);
        QVERIFY2(seen.shown && seen.inside, qPrintable(seen.describe(QStringLiteral("noticeText"))));

        bea->features()->chat->sendChat(QStringLiteral("And page 13"));
        bea->features()->chat->sendChat(QStringLiteral("Shall I start 14?"));
        QTRY_COMPARE(badgeText(), QStringLiteral("3"));
        QTRY_COMPARE(preview->property("text").toString(), QStringLiteral("Bea: Shall I start 14?"));

        CLICK(QStringLiteral("tool:chat"));
        QVERIFY(waitItem(root(), QStringLiteral("chatPanel")));
        QTRY_VERIFY(!badge->isVisible());
        QCOMPARE(host->features()->chat->unread(), 0);
        bea->features()->chat->sendChat(QStringLiteral("Read while open"));
        QVERIFY(TestEnv::waitFor(
            [&] {
                const auto &lines = host->features()->chat->messages();
                return !lines.isEmpty() && lines.constLast().text == QStringLiteral("Read while open");
            },
            10000));
        settle();
        QVERIFY(!badge->isVisible());
        QCOMPARE(host->features()->chat->unread(), 0);
        host->leaveMeeting();
    }

    // Every popover of the meeting window in its smallest size, opened with the mouse from the
    // controls along the window's bottom and right edges: each row of it lies wholly inside
    // the window where a click reaches it (or, for cards of values, is wholly in view).
    void popupsStayInsideTheWindow()
    {
        MeetingSession *host = openMeeting();
        QVERIFY(host);
        MeetingSession *bea = joinedGuest(QStringLiteral("Bea"));
        QVERIFY(bea);
        QQuickWindow *window = ShLive::shared().window();
        window->resize(window->minimumSize().expandedTo(QSize(1, 1)));
        QTRY_COMPARE(window->size(), window->minimumSize());
        struct Popover
        {
            const char *name;
            // The side panel it belongs to: 0 none, 1 participants, 2 chat.
            int panel;
            QStringList clicks;
            // The names its rows start with.
            QString rows;
            bool clickable;
            // What closes it: Escape, else a click on this control.
            QString closeBy = {};
        };
        const QString beaMore = QStringLiteral("part:") + identity(bea);
        const QList<Popover> popovers{
            {"More grid", 0, {"tool:more"}, "moreTile:", true},
            {"audio options", 0, {"caret:audio"}, "menuRow:", true},
            {"video options", 0, {"caret:video"}, "menuRow:", true},
            {"participant options", 0, {"caret:participants"}, "menuRow:", true},
            {"chat options", 0, {"caret:chat"}, "menuRow:", true},
            {"reactions", 0, {"tool:react"}, "reaction:", true},
            {"reaction options", 0, {"caret:react"}, "menuRow:", true},
            {"share options", 0, {"caret:share"}, "menuRow:", true},
            {"whiteboard", 0, {"caret:share", "menuRow:Share whiteboard"}, "wbPick:", true},
            {"host tools, from More", 0, {"tool:more", "moreTile:Host tools"}, "menuRow:", true},
            {"meeting information, from More", 0, {"tool:more", "moreTile:Meeting info"}, "copyLink", true},
            {"tasks, from More", 0, {"tool:more", "moreTile:Tasks"}, "tasksPanel", false},
            {"view", 0, {"viewButton"}, "menuRow:", true},
            {"security", 0, {"securityButton"}, "value:", false},
            {"end", 0, {"toolEnd"}, "endButton:", true},
            {"a participant's row", 1, {"partMore"}, "menuRow:", true},
            {"own row", 1, {"ownMore"}, "menuRow:", true},
            {"participants panel's More", 1, {"partMoreMenu"}, "menuRow:", true},
            {"chat panel's More", 2, {"chatMore"}, "menuRow:", true},
            {"chat recipient", 2, {"recipientName"}, "menuRow:", true},
            {"emoji", 2, {"emojiButton"}, "emoji:", true, "emojiButton"},
        };
        int panel = 0;
        for (const Popover &p : popovers) {
            const QString name = QString::fromLatin1(p.name);
            if (panel != p.panel) {
                if (panel != 0)
                    CLICK(panel == 1 ? QStringLiteral("closePanel") : QStringLiteral("chatClose"));
                QTRY_COMPARE(host->features()->chat->panel(), MtPanel::None);
                CLICK(p.panel == 1 ? QStringLiteral("tool:participants") : QStringLiteral("tool:chat"));
                QVERIFY(waitItem(root(), p.panel == 1 ? QStringLiteral("participantsPanel")
                                                      : QStringLiteral("chatPanel")));
                panel = p.panel;
            }
            for (const QString &control : p.clicks) {
                bool ok = false;
                if (control == QLatin1String("partMore") || control == QLatin1String("ownMore")) {
                    // The More button of the guest's row, or of the own one.
                    const QString row = control == QLatin1String("partMore")
                                            ? beaMore
                                            : QStringLiteral("part:__self__");
                    QQuickItem *item = waitItem(root(), row);
                    ok = item && ui.click(findItem(item, QStringLiteral("partMore")));
                } else {
                    ok = drawn() && ui.click(control);
                }
                QVERIFY2(ok, qPrintable(name + QStringLiteral(": ") + ui.error()));
            }
            QQuickItem *first = nullptr;
            QVERIFY(TestEnv::waitFor(
                [&] {
                    QList<QQuickItem *> items;
                    collectPrefix(root(), p.rows, items);
                    for (QQuickItem *item : std::as_const(items))
                        if (ShItemReach::of(item).shown)
                            return (first = item) != nullptr;
                    return false;
                },
                10000));
            QVERIFY(drawn());
            if (p.clickable) {
                QVERIFY2(ui.reachable(first->objectName()), qPrintable(name + QStringLiteral(": ") + ui.error()));
                // Once it has its size and place, every row.
                QString lost;
                TestEnv::waitFor([&] { return (lost = unreachableOf(p.rows)).isEmpty(); }, 5000);
                QVERIFY2(lost.isEmpty(), qPrintable(name + QStringLiteral(": ") + lost));
            } else {
                settle();
                QList<QQuickItem *> items;
                collectPrefix(root(), p.rows, items);
                for (QQuickItem *item : std::as_const(items)) {
                    const ShItemReach r = ShItemReach::of(item);
                    QVERIFY2(!r.shown || r.inside,
                             qPrintable(name + QStringLiteral(": ") + r.describe(item->objectName())));
                }
            }
            // Closed again as a person would.
            if (p.closeBy.isEmpty())
                QVERIFY(ui.key(Qt::Key_Escape));
            else
                CLICK(p.closeBy);
            QTRY_VERIFY2(host->features()->dialogs->menuText().isEmpty(), qPrintable(name));
            QTRY_VERIFY2(unreachableOf(p.rows).startsWith(QStringLiteral("no shown item")), qPrintable(name));
        }
        host->leaveMeeting();
    }

    // "Give feedback" ticked in the end card is kept, and leaving the room opens the feedback
    // window for that meeting; what is sent there reaches the service.
    void feedbackAfterLeaving()
    {
        SettingsStore::shared().set(QStringLiteral("giveFeedback"), std::nullopt);
        auto restore = qScopeGuard([] { SettingsStore::shared().set(QStringLiteral("giveFeedback"), std::nullopt); });
        MeetingSession *host = openMeeting();
        QVERIFY(host);
        QVERIFY(!host->giveFeedback());
        host->endFromClose();
        QQuickItem *box = waitItem(root(), QStringLiteral("giveFeedback"));
        QVERIFY(box);
        CLICK(box);
        QTRY_VERIFY(host->giveFeedback());
        QCOMPARE(SettingsStore::shared().boolValue(QStringLiteral("giveFeedback"), false), true);
        const QString meetingId = host->meetingId();
        MtFeedbackWindows &feedback = m_windows->feedback();
        host->leaveMeeting();
        QVERIFY(TestEnv::waitFor([&] { return feedback.window() && feedback.model(); }, 10000));
        QQuickItem *form = feedback.window()->rootObject();
        CLICK(QStringLiteral("feedbackText"), 10000, form);
        QVERIFY(ui.typeText(QStringLiteral("The breakout went well")));
        QTRY_VERIFY(feedback.model()->hasText());
        CLICK(QStringLiteral("feedbackSubmit"), 10000, form);
        QTRY_VERIFY(feedback.model() && feedback.model()->done());
        QSqlQuery q = m_world->shell.service().db().query(QStringLiteral("SELECT text, meetingId FROM feedback"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("The breakout went well"));
        QCOMPARE(q.value(1).toString(), meetingId);
        feedback.close();
    }

    // Last: the guest it removes holds the device every guest of this process holds, and the
    // meeting keeps that device out from then on.
    // The host opens the participants list from the toolbar, mutes, renames and removes a guest
    // from its row's menu, and admits a third seat from the waiting room, all with the mouse;
    // each change shows in the panel and reaches the guests' own meetings. The row's menu opens
    // beside its button inside the window, though the panel lies along the window's right edge.
    void hostActsFromTheParticipantsPanel()
    {
        MeetingSession *host = openMeeting();
        QVERIFY(host);
        MeetingSession *bea = joinedGuest(QStringLiteral("Bea"));
        QVERIFY(bea);
        QVERIFY(QCoro::waitFor(bea->room()->localParticipant().setMicrophoneEnabled(true)).has_value());

        CLICK(QStringLiteral("tool:participants"));
        QQuickItem *panel = waitItem(root(), QStringLiteral("participantsPanel"));
        QVERIFY(panel);
        QQuickItem *row = waitItem(panel, QStringLiteral("part:") + identity(bea));
        QVERIFY(row);
        QTRY_COMPARE(labelOf(row), QStringLiteral("Bea"));
        QTRY_COMPARE(findItem(panel, QStringLiteral("partTitle"))->property("text").toString(),
                     QStringLiteral("Participants (2)"));
        // The guest's name is read in the list, not only the row's marks.
        QVERIFY2(heardUnder(panel).contains(QStringLiteral("Bea")), qPrintable(heardUnder(panel).join(u',')));

        QString chosen;
        // Mute: the guest's own microphone goes off.
        QTRY_VERIFY(row->property("micOn").toBool());
        chosen = chooseInRow(row, QStringLiteral("Mute"));
        QVERIFY2(chosen.isEmpty(), qPrintable(chosen));
        QTRY_VERIFY(!bea->room()->localParticipant().isMicrophoneEnabled());

        // Rename through the dialog the row posts; the panel shows the new name.
        chosen = chooseInRow(row, QStringLiteral("Rename"));
        QVERIFY2(chosen.isEmpty(), qPrintable(chosen));
        QQuickItem *field = waitItem(root(), QStringLiteral("dialogField"));
        QVERIFY(field);
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("Bea"));
        CLICK(field);
        QVERIFY(ui.key(Qt::Key_A, Qt::ControlModifier));
        QVERIFY(ui.typeText(QStringLiteral("  Beatrice ")));
        CLICK(QStringLiteral("dialogPrimary"));
        QTRY_COMPARE(labelOf(row), QStringLiteral("Beatrice"));

        // A third seat waits; the host admits it from the panel's waiting section.
        QQuickItem *more = findItem(panel, QStringLiteral("partMoreMenu"));
        QVERIFY(more);
        // The waiting room on from the security popover; the service holds what the row shows.
        const auto waitingOn = [&] {
            return ServiceMeetingJoin::settingsFor(m_world->shell.service(), kOpenMeeting).waitingRoom;
        };
        CLICK(more);
        QQuickItem *waitingRow = ui.reachable(QStringLiteral("menuRow:Enable waiting room"));
        QVERIFY2(waitingRow, qPrintable(ui.error()));
        for (int i = 0; i < 2 && !waitingOn(); ++i) {
            const bool before = waitingRow->property("checked").toBool();
            CLICK(waitingRow);
            QTRY_COMPARE(waitingRow->property("checked").toBool(), !before);
            QTRY_COMPARE(waitingOn(), !before);
        }
        QVERIFY(waitingOn());
        CLICK(more);
        MeetingSession *cleo = startGuest(QStringLiteral("Cleo"));
        QVERIFY(TestEnv::waitFor([&] { return inPhase(*cleo, MtPhase::Kind::Waiting); }, 10000));
        QQuickItem *waiter = nullptr;
        QVERIFY(TestEnv::waitFor(
            [&] {
                m_world->clock.advance(2000);
                settle();
                waiter = findItem(panel, QStringLiteral("waiter:") + cleo->waitId());
                return waiter && waiter->isVisible();
            },
            10000));
        QCOMPARE(findItem(panel, QStringLiteral("waitingCaption"))->property("text").toString(),
                 QStringLiteral("Waiting room (1)"));
        for (const QString &heard : {QStringLiteral("Waiting room (1)"), QStringLiteral("Cleo")})
            QVERIFY2(heardUnder(panel).contains(heard), qPrintable(heard));
        // Heard out of the row, Admit and Remove say whom; each is a Tab stop, as are Admit all
        // and Remove all.
        struct Heard
        {
            QQuickItem *in;
            QString name;
            QString heard;
        };
        for (const Heard &h : {Heard{waiter, QStringLiteral("admit"), QStringLiteral("Admit Cleo")},
                               Heard{waiter, QStringLiteral("remove"), QStringLiteral("Remove Cleo")},
                               Heard{panel, QStringLiteral("admitAll"), QStringLiteral("Admit all")},
                               Heard{panel, QStringLiteral("removeAllWaiting"), QStringLiteral("Remove all waiting")}}) {
            QQuickItem *button = findItem(h.in, h.name);
            QVERIFY2(button, qPrintable(h.name));
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
            QVERIFY2(face && face->role() == QAccessible::Button, qPrintable(h.name));
            QCOMPARE(face->text(QAccessible::Name), h.heard);
            QVERIFY2(button->activeFocusOnTab(), qPrintable(h.name));
        }
        CLICK(findItem(waiter, QStringLiteral("admit")));
        QTRY_VERIFY(!findItem(panel, QStringLiteral("waitingCaption")) ||
                    !findItem(panel, QStringLiteral("waitingCaption"))->isVisible());
        // The guest's own poll of the waiting room runs on the test's clock.
        QVERIFY(TestEnv::waitFor(
            [&] {
                m_world->clock.advance(3000);
                settle();
                return cleo->inRoom() && connected(*cleo);
            },
            10000));
        QVERIFY(waitItem(panel, QStringLiteral("part:") + identity(cleo)));

        // "Mute all" asks the one mute-all question, its box ticked while participants may
        // unmute themselves; "No" sends nothing.
        const QString muteAllPath = QStringLiteral("/v1/meetings/") + kOpenMeeting + QStringLiteral("/host/mute-all");
        CLICK(findItem(panel, QStringLiteral("muteAll")));
        QQuickItem *question = waitItem(root(), QStringLiteral("dialogTitle"));
        QVERIFY(question);
        QCOMPARE(question->property("text").toString(), QStringLiteral("Mute all current and new participants"));
        QVERIFY(host->features()->dialogs->dialog());
        QCOMPARE(host->features()->dialogs->dialog()->primary, QStringLiteral("Yes"));
        QCOMPARE(host->features()->dialogs->dialog()->close, QStringLiteral("No"));
        QCOMPARE(host->features()->dialogs->dialog()->checkLabel,
                 QStringLiteral("Allow participants to unmute themselves"));
        QCOMPARE(host->features()->dialogs->dialog()->checkOn, host->features()->hostTools->security().allowUnmute);
        CLICK(QStringLiteral("dialogClose"));
        QTRY_VERIFY(!host->features()->dialogs->dialog());
        settle();
        QCOMPARE(m_world->count(QStringLiteral("POST"), muteAllPath), 0);

        // Removal, confirmed in its dialog: the guest's meeting ends and the row goes.
        chosen = chooseInRow(row, QStringLiteral("Remove"));
        QVERIFY2(chosen.isEmpty(), qPrintable(chosen));
        QQuickItem *title = waitItem(root(), QStringLiteral("dialogTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Remove Beatrice?"));
        const QString beaId = identity(bea);
        CLICK(QStringLiteral("dialogPrimary"));
        QVERIFY(TestEnv::waitFor([&] { return inPhase(*bea, MtPhase::Kind::Ended); }, 10000));
        QCOMPARE(bea->mtPhase().card, MtStatusCard::Removed);
        QTRY_VERIFY(!findItem(panel, QStringLiteral("part:") + beaId));
        host->leaveMeeting();
    }
};

// As TANDRO_TEST_MAIN, on an off-screen display as large as a desktop's: the clicks go only to
// what lies on the screen, and the meeting window's full toolbar is wider than the default one.
int main(int argc, char *argv[])
{
    TestEnv::isolateHome();
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString path = QDir::home().filePath(QStringLiteral("offscreen-screen.json"));
        QFile config(path);
        if (config.open(QIODevice::WriteOnly))
            config.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1920, "height": 1200,
                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        config.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toUtf8());
    }
    QGuiApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestAppMeetingPanels tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_app_meeting_panels.moc"
