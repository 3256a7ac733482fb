#include "DataWorld.h"
#include "QuickFind.h"

#include "Api.h"
#include "MtChatFiles.h"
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

#include "ShQmlPlugins.h"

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

    QQuickItem *root() const { return ShLive::shared().window()->contentItem(); }

    QQuickItem *waitItem(QQuickItem *under, const QString &name)
    {
        QQuickItem *found = nullptr;
        TestEnv::waitFor([&] { return (found = findItem(under, name)) && found->isVisible(); }, 10000);
        return found;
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
        MeetingSession *bea = startGuest(QStringLiteral("Bea"));
        QVERIFY(TestEnv::waitFor([&] { return connected(*bea) && bea->inRoom(); }, 10000));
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

    // A line typed in the host's chat panel reaches the guest, and the guest's answer shows in
    // the host's panel as a bubble under the guest's name; a chat file's address comes as a
    // file card.
    void chatBetweenTwoSeats()
    {
        MeetingSession *host = openMeeting();
        QVERIFY(host);
        MeetingSession *bea = startGuest(QStringLiteral("Bea"));
        QVERIFY(TestEnv::waitFor([&] { return connected(*bea) && bea->inRoom(); }, 10000));

        ShShortcutCommands::run(QStringLiteral("chatPanel"));
        QQuickItem *panel = waitItem(root(), QStringLiteral("chatPanel"));
        QVERIFY(panel);
        QQuickItem *box = waitItem(panel, QStringLiteral("chatBox"));
        QVERIFY(box);
        box->forceActiveFocus();
        for (const char c : QByteArray("Page 12, please"))
            QTest::keyClick(ShLive::shared().window(), c);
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
