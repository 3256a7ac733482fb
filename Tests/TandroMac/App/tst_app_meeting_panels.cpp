#include "DataWorld.h"
#include "QuickFind.h"

#include "Api.h"
#include "MeetingWindowBehaviour.h"
#include "MtChatFiles.h"
#include "MtMenuModel.h"
#include "MtVideoFx.h"
#include "MtMeetingMaker.h"
#include "MtMeetingWindows.h"
#include "ShAppWiring.h"
#include "ShLive.h"
#include "ShShortcutCommands.h"
#include "TestEnv.h"

#include "LocalParticipant.h"
#include "LocalTrackPublication.h"

#include "SettingsStore.h"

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
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>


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

    MeetingSession *openMeeting()
    {
        MeetingJoin join;
        join.code = kOpenMeeting;
        join.title = QStringLiteral("Test class");
        join.displayName = QStringLiteral("Ada");
        join.asHost = true;
        join.micOn = true;
        AppState::shared().setRoute(AppRoute::meeting(join));
        if (!TestEnv::waitFor([] { return ShLive::shared().live() && MeetingSession::current(); }, 5000))
            return nullptr;
        MeetingSession *session = MeetingSession::current();
        if (!TestEnv::waitFor([session] { return session->inRoom() && connected(*session); }, 10000))
            return nullptr;
        m_world->sessions.push_back(session);
        return session;
    }

    // A guest who is not signed in, on the test's own seat; the app stays signed in.
    MeetingSession *startGuest(const QString &name)
    {
        const auto token = AppState::shared().token();
        const auto user = AppState::shared().user();
        MeetingWorld::signOut();
        auto guest = m_world->session(kOpenMeeting, false, {}, name);
        guest->start();
        AppState::shared().setToken(token);
        AppState::shared().setUser(user);
        MeetingSession *raw = guest.get();
        m_world->sessions.push_back(raw);
        m_guests.push_back(std::move(guest));
        return raw;
    }

    // A guest in the room with its media connected; null when it did not get there.
    MeetingSession *joinedGuest(const QString &name)
    {
        MeetingSession *guest = startGuest(name);
        return TestEnv::waitFor([guest] { return connected(*guest) && guest->inRoom(); }, 10000) ? guest : nullptr;
    }

    // The chat panel opened from its shortcut, with the text typed into its box.
    QQuickItem *chatWith(const QByteArray &typed)
    {
        ShShortcutCommands::run(QStringLiteral("chatPanel"));
        QQuickItem *panel = waitItem(root(), QStringLiteral("chatPanel"));
        QQuickItem *box = panel ? waitItem(panel, QStringLiteral("chatBox")) : nullptr;
        if (!box)
            return nullptr;
        box->forceActiveFocus();
        for (const char c : typed)
            QTest::keyClick(ShLive::shared().window(), c);
        return panel;
    }

    QQuickItem *root() const { return ShLive::shared().window()->contentItem(); }

    QQuickItem *waitItem(QQuickItem *under, const QString &name)
    {
        QQuickItem *found = nullptr;
        // Null unless it is shown in time: an item that exists but stays hidden is not found.
        const bool shown =
            TestEnv::waitFor([&] { return (found = findItem(under, name)) && found->isVisible(); }, 10000);
        return shown ? found : nullptr;
    }

    // A popover may move once its size is known; a click goes where the item came to rest.
    void click(QQuickItem *item)
    {
        QPointF at = item->mapToScene(QPointF());
        for (int i = 0; i < 20; ++i) {
            settle();
            const QPointF now = item->mapToScene(QPointF());
            if (now == at && i > 1)
                break;
            at = now;
        }
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(ShLive::shared().window(), Qt::LeftButton, {}, centre.toPoint());
    }

    // Opens the row's "More" menu and chooses the item.
    bool chooseInRow(QQuickItem *row, const QString &title)
    {
        QQuickItem *more = findItem(row, QStringLiteral("partMore"));
        if (!more)
            return false;
        click(more);
        QQuickItem *item = waitItem(root(), QStringLiteral("menuRow:") + title);
        // The row's own click handler, not a point that a moving popover may have left.
        return item && QMetaObject::invokeMethod(item, "triggered");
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
        ShAppWiring::install();
        // The window's meeting on the test's clock, so the waiting list's poll is moved by hand.
        m_maker = std::make_unique<MtMeetingMaker>(*m_world->rooms, &m_world->audio, &m_world->clock);
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_windows = std::make_unique<MtMeetingWindows>(*m_maker, &m_engine);
        ShLive::shared().setWindows(m_windows.get());
        ShLive::shared().start();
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
        ShShortcutCommands::run(panel);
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
        // One ring at a time.
        QList<QQuickItem *> rings;
        collect(root(), QStringLiteral("barFocus"), rings);
        QCOMPARE(std::count_if(rings.begin(), rings.end(), [](QQuickItem *r) { return r->isVisible(); }), 1);
    }

    // The host opens the participants list from the toolbar's shortcut, mutes, renames and
    // removes a guest from its row, and admits a third seat from the waiting room; each change
    // shows in the panel and reaches the guests' own meetings.
    void hostActsFromTheParticipantsPanel()
    {
        MeetingSession *host = openMeeting();
        QVERIFY(host);
        MeetingSession *bea = joinedGuest(QStringLiteral("Bea"));
        QVERIFY(bea);
        QVERIFY(QCoro::waitFor(bea->room()->localParticipant().setMicrophoneEnabled(true)).has_value());

        ShShortcutCommands::run(QStringLiteral("participants"));
        QQuickItem *panel = waitItem(root(), QStringLiteral("participantsPanel"));
        QVERIFY(panel);
        QQuickItem *row = waitItem(panel, QStringLiteral("part:") + identity(bea));
        QVERIFY(row);
        QTRY_COMPARE(labelOf(row), QStringLiteral("Bea"));
        QTRY_COMPARE(findItem(panel, QStringLiteral("partTitle"))->property("text").toString(),
                     QStringLiteral("Participants (2)"));

        // Mute: the guest's own microphone goes off.
        QTRY_VERIFY(row->property("micOn").toBool());
        QVERIFY(chooseInRow(row, QStringLiteral("Mute")));
        QTRY_VERIFY(!bea->room()->localParticipant().isMicrophoneEnabled());

        // Rename through the dialog the row posts; the panel shows the new name.
        QVERIFY(chooseInRow(row, QStringLiteral("Rename")));
        QQuickItem *field = waitItem(root(), QStringLiteral("dialogField"));
        QVERIFY(field);
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("Bea"));
        field->forceActiveFocus();
        QTest::keySequence(ShLive::shared().window(), QKeySequence::SelectAll);
        for (const char c : QByteArray("  Beatrice "))
            QTest::keyClick(ShLive::shared().window(), c);
        click(waitItem(root(), QStringLiteral("dialogPrimary")));
        QTRY_COMPARE(labelOf(row), QStringLiteral("Beatrice"));

        // A third seat waits; the host admits it from the panel's waiting section.
        QQuickItem *more = findItem(panel, QStringLiteral("partMoreMenu"));
        QVERIFY(more);
        // The waiting room on from the security popover; the service holds what the row shows.
        const auto waitingOn = [&] {
            return ServiceMeetingJoin::settingsFor(m_world->shell.service(), kOpenMeeting).waitingRoom;
        };
        click(more);
        QQuickItem *waitingRow = waitItem(root(), QStringLiteral("menuRow:Enable waiting room"));
        QVERIFY(waitingRow);
        for (int i = 0; i < 2 && !waitingOn(); ++i) {
            const bool before = waitingRow->property("checked").toBool();
            QVERIFY(QMetaObject::invokeMethod(waitingRow, "triggered"));
            QTRY_COMPARE(waitingRow->property("checked").toBool(), !before);
            QTRY_COMPARE(waitingOn(), !before);
        }
        QVERIFY(waitingOn());
        click(more);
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
        click(findItem(waiter, QStringLiteral("admit")));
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
        click(findItem(panel, QStringLiteral("muteAll")));
        QQuickItem *question = waitItem(root(), QStringLiteral("dialogTitle"));
        QVERIFY(question);
        QCOMPARE(question->property("text").toString(), QStringLiteral("Mute all current and new participants"));
        QVERIFY(host->dialog());
        QCOMPARE(host->dialog()->primary, QStringLiteral("Yes"));
        QCOMPARE(host->dialog()->close, QStringLiteral("No"));
        QCOMPARE(host->dialog()->checkLabel, QStringLiteral("Allow participants to unmute themselves"));
        QCOMPARE(host->dialog()->checkOn, host->security().allowUnmute);
        click(waitItem(root(), QStringLiteral("dialogClose")));
        QTRY_VERIFY(!host->dialog());
        settle();
        QCOMPARE(m_world->count(QStringLiteral("POST"), muteAllPath), 0);

        // Removal, confirmed in its dialog: the guest's meeting ends and the row goes.
        QVERIFY(chooseInRow(row, QStringLiteral("Remove")));
        QQuickItem *title = waitItem(root(), QStringLiteral("dialogTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Remove Beatrice?"));
        const QString beaId = identity(bea);
        click(waitItem(root(), QStringLiteral("dialogPrimary")));
        QVERIFY(TestEnv::waitFor([&] { return inPhase(*bea, MtPhase::Kind::Ended); }, 10000));
        QCOMPARE(bea->mtPhase().card, MtStatusCard::Removed);
        QTRY_VERIFY(!findItem(panel, QStringLiteral("part:") + beaId));
        host->leaveMeeting();
    }

    // The panel's pop-out control moves the list into a window of its own: the side panel
    // closes, the window lists the guest, a second opening only brings it forward, closing
    // only hides it, and leaving the meeting ends it.
    void participantsWindow()
    {
        MeetingSession *host = openMeeting();
        QVERIFY(host);
        MeetingSession *bea = joinedGuest(QStringLiteral("Bea"));
        QVERIFY(bea);
        ShShortcutCommands::run(QStringLiteral("participants"));
        QQuickItem *panel = waitItem(root(), QStringLiteral("participantsPanel"));
        QVERIFY(panel);
        const QString listPath = QStringLiteral("/v1/meetings/") + kOpenMeeting + QStringLiteral("/host/participants");
        QTRY_VERIFY(m_world->count(QStringLiteral("GET"), listPath) > 0);
        settle();
        const int listedBefore = m_world->count(QStringLiteral("GET"), listPath);

        click(waitItem(panel, QStringLiteral("popOut")));
        QTRY_COMPARE(host->panel(), MtPanel::None);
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
        QVERIFY(waitItem(standalone, QStringLiteral("part:") + identity(bea)));
        // The window asks for the list; room events may ask again meanwhile, so only "at least".
        QTRY_VERIFY(m_world->count(QStringLiteral("GET"), listPath) > listedBefore);

        // Again: the same window.
        host->partWindowOpen();
        settle();
        QCOMPARE(partWindows(), QList<QQuickView *>{window});
        window->close();
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(partWindows(), QList<QQuickView *>{window});
        host->partWindowOpen();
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

        click(end);
        QTRY_COMPARE(host->menuText(), QStringLiteral("end"));
        QQuickItem *popup = waitItem(root(), QStringLiteral("endPopup"));
        QVERIFY(popup);
        QQuickItem *endAll = waitItem(popup, QStringLiteral("endButton:End meeting for all"));
        QQuickItem *leave = waitItem(popup, QStringLiteral("endButton:Leave meeting"));
        QVERIFY(endAll && leave);
        QVERIFY(endAll->property("red").toBool());
        QVERIFY(!leave->property("red").toBool());
        QTRY_COMPARE(sceneRect(popup).right(), sceneRect(end).right());
        QCOMPARE(sceneRect(popup).bottom(), sceneRect(room).bottom());
        click(waitItem(popup, QStringLiteral("endCancel")));
        QTRY_VERIFY(host->menuText().isEmpty());

        host->endFromClose();
        QCOMPARE(host->menuText(), QStringLiteral("endFromClose"));
        QQuickItem *card = waitItem(root(), QStringLiteral("endCard"));
        QVERIFY(card);
        QTRY_COMPARE(sceneRect(card).right(), sceneRect(room).right() - 8);
        QCOMPARE(sceneRect(card).top(), sceneRect(room).top() + 50);
        host->endFromClose();
        QCOMPARE(host->menuText(), QStringLiteral("endFromClose"));
        // A click on End itself only closes the card, as any click outside it.
        host->endClicked();
        QTRY_COMPARE(host->menuText(), QStringLiteral("end"));

        click(waitItem(root(), QStringLiteral("endButton:End meeting for all")));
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

        click(waitItem(root(), QStringLiteral("caret:share")));
        QTRY_COMPARE(host->menuText(), QStringLiteral("share"));
        QQuickItem *one = rowIn(QStringLiteral("One participant can share at a time"));
        QVERIFY(one);
        QVERIFY(one->property("checked").toBool());
        QQuickItem *board = rowIn(QStringLiteral("Share whiteboard"));
        // The whiteboard row opens the whiteboard menu in the share menu's place.
        QVERIFY(board && board->property("reason").toString().isEmpty());
        QVERIFY(QMetaObject::invokeMethod(board, "triggered"));
        QTRY_COMPARE(host->menuText(), QStringLiteral("whiteboard"));
        QVERIFY(waitItem(root(), QStringLiteral("wbPick:New whiteboard")));
        host->openMenu(QStringLiteral("share"));
        QTRY_COMPARE(host->menuText(), QStringLiteral("share"));
        QVERIFY(QMetaObject::invokeMethod(rowIn(QStringLiteral("Multiple participants can share simultaneously")),
                                          "triggered"));
        QTRY_VERIFY(host->menuText().isEmpty());
        QVERIFY(host->security().multiShare);
        QTRY_COMPARE(stored(QStringLiteral("multiShare")), QJsonValue(true));
        QTRY_VERIFY(bea->security().multiShare);
        host->openMenu(QStringLiteral("share"));
        QTRY_VERIFY(
            rowIn(QStringLiteral("Multiple participants can share simultaneously"))->property("checked").toBool());

        // The card: "Who can share?" is the security row's flag; the third rule's own key.
        QVERIFY(QMetaObject::invokeMethod(rowIn(QStringLiteral("Advanced sharing options…")), "triggered"));
        QQuickItem *card = waitItem(root(), QStringLiteral("advancedShare"));
        QVERIFY(card);
        QVERIFY(host->menuText().isEmpty());
        const int posts = m_world->count(QStringLiteral("POST"), QStringLiteral("/v1/meetings/") + kOpenMeeting +
                                                                     QStringLiteral("/host/security"));
        click(waitItem(card, QStringLiteral("shareChoice:who:All participants")));
        settle();
        QCOMPARE(m_world->count(QStringLiteral("POST"),
                                QStringLiteral("/v1/meetings/") + kOpenMeeting + QStringLiteral("/host/security")),
                 posts);
        click(waitItem(card, QStringLiteral("shareChoice:who:Host only")));
        QTRY_VERIFY(!host->security().allowShare);
        QVERIFY(!host->hostToolsFeature()->switches().value(QStringLiteral("allowShare")).toBool());
        QTRY_COMPARE(stored(QStringLiteral("allowShare")), QJsonValue(false));
        click(waitItem(card, QStringLiteral("shareChoice:takeover:All participants")));
        QTRY_COMPARE(stored(QStringLiteral("allowShareTakeover")), QJsonValue(true));
        QTRY_VERIFY(bea->security().shareTakeover);
        QVERIFY(host->x().advancedShare);
        click(waitItem(card, QStringLiteral("advancedShareClose")));
        QTRY_VERIFY(!host->x().advancedShare);
        // Only the host opens the card; the guest's share menu has no host rows and no check column.
        bea->openAdvancedShare();
        QVERIFY(!bea->x().advancedShare);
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

        click(waitItem(root(), QStringLiteral("viewButton")));
        QTRY_COMPARE(host->menuText(), QStringLiteral("view"));
        QVERIFY(rowIn(QStringLiteral("Speaker"))->property("checked").toBool());
        QVERIFY(QMetaObject::invokeMethod(rowIn(QStringLiteral("Gallery")), "triggered"));
        QTRY_VERIFY(!host->tilesFeature()->viewSpeaker());
        host->openMenu(QStringLiteral("view"));
        QVERIFY(QMetaObject::invokeMethod(rowIn(QStringLiteral("Hide self view")), "triggered"));
        QTRY_VERIFY(host->tilesFeature()->hideSelf());
        QCOMPARE(SettingsStore::shared().boolValue(QStringLiteral("meetings.hideSelf"), false), true);
        host->openMenu(QStringLiteral("view"));
        QVERIFY(rowIn(QStringLiteral("Hide self view"))->property("checked").toBool());
        QVERIFY(QMetaObject::invokeMethod(rowIn(QStringLiteral("Hide self view")), "triggered"));
        QTRY_VERIFY(!host->tilesFeature()->hideSelf());
        const bool timer = host->showTimer();
        host->openMenu(QStringLiteral("view"));
        QVERIFY(QMetaObject::invokeMethod(rowIn(QStringLiteral("Show meeting timers")), "triggered"));
        QTRY_COMPARE(host->showTimer(), !timer);
        host->openMenu(QStringLiteral("view"));
        QVERIFY(rowIn(QStringLiteral("Fullscreen")));
        host->leaveMeeting();
    }

    // The camera menu: the effects switches turn on from it; "Show self view"
    // hides the own tile for this meeting only and keeps the menu open.
    void videoMenuRows()
    {
        SettingsStore::shared().set(QStringLiteral("meetings.hideSelf"), std::nullopt);
        MeetingSession *host = openMeeting();
        QVERIFY(host);
        click(waitItem(root(), QStringLiteral("caret:video")));
        QTRY_COMPARE(host->menuText(), QStringLiteral("video"));
        const auto rowIn = [&](const QString &title) {
            return waitItem(findItem(root(), QStringLiteral("rowMenu")), QStringLiteral("menuRow:") + title);
        };
        SettingsStore::shared().set(QStringLiteral("bgMode"), std::nullopt);
        SettingsStore::shared().set(QStringLiteral("video.autoFraming"), std::nullopt);
        for (const QString &on : {QStringLiteral("Blur my background"), QStringLiteral("Auto-frame my video")}) {
            QQuickItem *row = rowIn(on);
            QVERIFY2(row && row->property("reason").toString().isEmpty(), qPrintable(on));
            QVERIFY(!row->property("checked").toBool());
            QVERIFY(QMetaObject::invokeMethod(row, "triggered"));
            settle();
            QCOMPARE(host->menuText(), QStringLiteral("video"));
            QTRY_VERIFY2(rowIn(on)->property("checked").toBool(), qPrintable(on));
        }
        QCOMPARE(MtVideoFx::shared().prefs().bgMode, 1);
        QVERIFY(MtVideoFx::shared().prefs().autoFrame);
        SettingsStore::shared().set(QStringLiteral("bgMode"), std::nullopt);
        SettingsStore::shared().set(QStringLiteral("video.autoFraming"), std::nullopt);
        MtVideoFx::shared().sync(true);
        QQuickItem *self = rowIn(QStringLiteral("Show self view"));
        QVERIFY(self);
        QVERIFY(self->property("checked").toBool());
        QVERIFY(!host->tilesFeature()->hideSelf());
        QVERIFY(QMetaObject::invokeMethod(self, "triggered"));
        QTRY_VERIFY(host->tilesFeature()->hideSelf());
        QCOMPARE(host->menuText(), QStringLiteral("video"));
        QTRY_VERIFY(!rowIn(QStringLiteral("Show self view"))->property("checked").toBool());
        QVERIFY(SettingsStore::shared().value(QStringLiteral("meetings.hideSelf")).isUndefined());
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
        host->openMenu(QStringLiteral("share"));
        QQuickItem *remove =
            waitItem(findItem(root(), QStringLiteral("rowMenu")), QStringLiteral("menuRow:Remove from toolbar"));
        QVERIFY(remove);
        QVERIFY(QMetaObject::invokeMethod(remove, "triggered"));
        QTRY_COMPARE(host->x().toolbarRemoved, 8);
        QTRY_VERIFY(!findItem(root(), QStringLiteral("caret:share"))->isVisible());

        host->openMenu(QStringLiteral("more"));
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
        click(findItem(grid, QStringLiteral("moreTile:Show captions")));
        QTRY_VERIFY(host->captionsController()->isOn());
        QTRY_VERIFY(host->menuText().isEmpty());
        host->captionsController()->setOn(false);
        host->openMenu(QStringLiteral("more"));
        grid = waitItem(root(), QStringLiteral("moreGrid"));
        QVERIFY(grid);
        shareTile = waitItem(grid, QStringLiteral("moreTile:Share"));
        QVERIFY(shareTile);
        QQuickItem *footer = waitItem(grid, QStringLiteral("moreFooter"));
        QVERIFY(footer);
        QVERIFY(findItem(footer, QStringLiteral("moreReset"))->isVisible());

        const QPointF at = shareTile->mapToScene(QPointF(shareTile->width() / 2, shareTile->height() / 2));
        QTest::mouseClick(ShLive::shared().window(), Qt::RightButton, {}, at.toPoint());
        QQuickItem *add = waitItem(root(), QStringLiteral("addToToolbar"));
        QVERIFY(add);
        click(add);
        QTRY_COMPARE(host->x().toolbarRemoved, 0);
        QTRY_VERIFY(host->menuText().isEmpty());
        QTRY_VERIFY(findItem(root(), QStringLiteral("caret:share"))->isVisible());

        // Reset closes the grid and puts the captions button back off the toolbar.
        qobject_cast<MeetingWindowBehaviour *>(host->windowPort())->captionsPin(true);
        host->openMenu(QStringLiteral("more"));
        QVERIFY(!findItem(waitItem(root(), QStringLiteral("moreGrid")), QStringLiteral("moreTile:Show captions")) ||
                !findItem(root(), QStringLiteral("moreTile:Show captions"))->isVisible());
        click(waitItem(root(), QStringLiteral("moreReset")));
        QTRY_VERIFY(host->menuText().isEmpty());
        QVERIFY(!host->x().captionsPinned);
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

        QQuickItem *panel = chatWith("Page 12, please");
        QVERIFY(panel);
        QQuickItem *box = findItem(panel, QStringLiteral("chatBox"));
        QTest::keyClick(ShLive::shared().window(), Qt::Key_Return);
        QTRY_COMPARE(box->property("text").toString(), QString());
        const auto lastText = [](MeetingSession *s) {
            const auto &lines = s->chatFeature()->messages();
            return lines.isEmpty() ? QString() : lines.constLast().who + QStringLiteral(": ") + lines.constLast().text;
        };
        const QString expected = host->selfName() + QStringLiteral(": Page 12, please");
        QVERIFY(TestEnv::waitFor([&] { return lastText(bea) == expected; }, 10000));

        bea->sendChat(QStringLiteral("On it"));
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
        const QString address = host->chatFeature()->messages().constLast().text;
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
        const qsizetype lines = host->chatFeature()->messages().size();
        hostFiles.upload(QUrl::fromLocalFile(big));
        QTRY_COMPARE(host->x().holdNote, QStringLiteral("Files can be up to 25 MB."));
        QCOMPARE(host->chatFeature()->messages().size(), lines);
        host->leaveMeeting();
    }

    // The composer's emoji picker puts its emoji at the text box's insertion point; the
    // screenshot button sends a picture of the meeting window as a chat file.
    void chatEmojiAndScreenshot()
    {
        MeetingSession *host = openMeeting();
        QVERIFY(host);
        MeetingSession *bea = joinedGuest(QStringLiteral("Bea"));
        QVERIFY(bea);
        QQuickItem *panel = chatWith("Great work");
        QVERIFY(panel);
        QQuickItem *box = findItem(panel, QStringLiteral("chatBox"));
        box->setProperty("cursorPosition", 6);
        click(waitItem(panel, QStringLiteral("emojiButton")));
        const QString thumbs = QString::fromUcs4(U"\U0001F44D");
        QQuickItem *pick = waitItem(root(), QStringLiteral("emoji:") + thumbs);
        QVERIFY(pick);
        click(pick);
        QTRY_COMPARE(box->property("text").toString(), QStringLiteral("Great ") + thumbs + QStringLiteral("work"));
        QTest::keyClick(ShLive::shared().window(), Qt::Key_Return);
        const auto lastText = [](MeetingSession *s) {
            const auto &lines = s->chatFeature()->messages();
            return lines.isEmpty() ? QString() : lines.constLast().text;
        };
        QVERIFY(TestEnv::waitFor(
            [&] { return lastText(bea) == QStringLiteral("Great ") + thumbs + QStringLiteral("work"); }, 10000));

        click(waitItem(panel, QStringLiteral("screenshotButton")));
        QVERIFY(TestEnv::waitFor([&] { return lastText(bea).contains(QStringLiteral("/chat-files/")); }, 15000));
        const QUrl address(lastText(bea));
        QVERIFY(QUrlQuery(address)
                    .queryItemValue(QStringLiteral("n"), QUrl::FullyDecoded)
                    .startsWith(QStringLiteral("Screenshot ")));
        QVERIFY(!MtChatFiles::shotBusy());
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(address)));
        QVERIFY(TestEnv::waitFor([&] { return reply->isFinished(); }, 10000));
        const QImage picture = QImage::fromData(reply->readAll(), "PNG");
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), ShLive::shared().window()->size() * ShLive::shared().window()->devicePixelRatio());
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
        click(box);
        QTRY_VERIFY(host->giveFeedback());
        QCOMPARE(SettingsStore::shared().boolValue(QStringLiteral("giveFeedback"), false), true);
        const QString meetingId = host->meetingId();
        MtFeedbackWindows &feedback = m_windows->feedback();
        host->leaveMeeting();
        QVERIFY(TestEnv::waitFor([&] { return feedback.window() && feedback.model(); }, 10000));
        QQuickItem *form = feedback.window()->rootObject();
        QQuickItem *text = findItem(form, QStringLiteral("feedbackText"));
        QVERIFY(text);
        text->setProperty("text", QStringLiteral("The breakout went well"));
        QTRY_VERIFY(feedback.model()->hasText());
        QTest::mouseClick(feedback.window(), Qt::LeftButton, {},
                          findItem(form, QStringLiteral("feedbackSubmit"))->mapToScene(QPointF(64, 23)).toPoint());
        QTRY_VERIFY(feedback.model() && feedback.model()->done());
        QSqlQuery q = m_world->shell.service().db().query(QStringLiteral("SELECT text, meetingId FROM feedback"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("The breakout went well"));
        QCOMPARE(q.value(1).toString(), meetingId);
        feedback.close();
    }
};

TANDRO_TEST_MAIN(TestAppMeetingPanels)
#include "tst_app_meeting_panels.moc"
