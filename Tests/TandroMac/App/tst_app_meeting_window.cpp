#include "MeetingWorld.h"
#include "AppWindows.h"
#include "QmlWarnings.h"
#include "QuickFind.h"

#include "MeetingLocalMedia.h"
#include "MeetingTiles.h"
#include "MtBars.h"
#include "MtMeetingMaker.h"
#include "ShAreaLinks.h"
#include "MtMeetingWindows.h"
#include "MtTileList.h"
#include "MtVideoView.h"
#include "ShAppWiring.h"
#include "ShCommands.h"
#include "ShHelp.h"
#include "ShHelpWindow.h"
#include "ShHomeModel.h"
#include "ShPopupHost.h"
#include "ShLive.h"
#include "ShMenuGate.h"
#include "ShShortcutCommands.h"
#include "ShWindowGuard.h"
#include "StShortcutCenter.h"
#include "TdxShortcuts.h"
#include "TestEnv.h"

#include "LocalParticipant.h"
#include "LocalTrackPublication.h"
#include "LocalVideoTrack.h"
#include "VideoFrame.h"
#include "fake/FakeMediaDevices.h"

#include "SettingsStore.h"

#include <QGuiApplication>
#include <functional>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// The meeting window as the app wires it, against the stand-in service and a loopback room:
// the menu bar's meeting entries, chords, the passcode of a join and what the stage shows.
class TestAppMeetingWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeetingWorld> m_world;
    std::unique_ptr<MtMeetingMaker> m_maker;
    std::unique_ptr<MtMeetingWindows> m_windows;
    QQmlEngine m_engine;
    int m_quits = 0;

    // Opens the meeting window through the route and waits for the room.
    MeetingSession *openMeeting(bool host) { return opensInRoom(openMeetingJoin(QStringLiteral("Ada"), host)); }

    // The meeting window, once it has the keyboard; null if it never gets it.
    static QQuickWindow *activeMeetingWindow()
    {
        QQuickWindow *window = ShLive::shared().window();
        if (!window)
            return nullptr;
        window->requestActivate();
        return QTest::qWaitForWindowActive(window) ? window : nullptr;
    }

    static bool tipDrawn(QQuickWindow *window, const QString &text) { return drawnInPopupLayer(window, text); }

    bool windowGone()
    {
        return TestEnv::waitFor([] { return !ShLive::shared().live() && !MeetingSession::current(); }, 10000);
    }

    // Bea joins the open meeting from a seat of the test's own, nobody signed in; null unless she
    // is connected in time (and in the room, with `inRoom`).
    std::unique_ptr<MeetingSession> beaJoins(bool inRoom)
    {
        MeetingWorld::signOut();
        auto other = m_world->session(kOpenMeeting, false, {}, QStringLiteral("Bea"));
        other->start();
        if (!TestEnv::waitFor([&] { return connected(*other) && (!inRoom || other->inRoom()); }, 10000))
            return nullptr;
        return other;
    }

    // Bea's seat goes, the host leaves and the teacher signs in again; false if the window stays
    // or the sign-in fails.
    bool endMeeting(std::unique_ptr<MeetingSession> &other, MeetingSession *session)
    {
        other.reset();
        session->leaveMeeting();
        return windowGone() && !m_world->signInTeacher().isEmpty();
    }

private slots:
    void initTestCase()
    {
        // The app's meeting sessions and views, on the test's loopback room.
        QVERIFY(startAppWindows(m_world, m_engine, m_maker, m_windows));
        QVERIFY(!m_world->signInTeacher().isEmpty());
        StShortcutCenter::shared().start();
        ShCommands::installQuitKey();
        ShWindowGuard::shared().setQuit([this] { ++m_quits; });
    }

    void init()
    {
        m_quits = 0;
        AppState::shared().setRoute(AppRoute::home());
        settle();
    }

    void cleanupTestCase()
    {
        AppState::shared().setRoute(AppRoute::home());
        settle();
        ShLive::shared().setWindows(nullptr);
    }

    // Before a meeting a meeting entry says it needs one; in the room it acts; an entry whose
    // part is not built says so either way.
    void meetingMenuEntries()
    {
        using enum TdxShortcuts::Id;
        QCOMPARE(ShMenuGate::whyNot(mic), ShMenuGate::kNeedsMeeting);
        QCOMPARE(ShMenuGate::whyNot(end), ShMenuGate::kNeedsMeeting);
        QCOMPARE(ShMenuGate::whyNot(QStringLiteral("shareScreen")), QString());
        QCOMPARE(ShMenuGate::whyNot(hand), ShMenuGate::kNeedsMeeting);
        QCOMPARE(ShMenuGate::whyNot(reactPanel), ShMenuGate::kNeedsMeeting);

        MeetingSession *session = openMeeting(true);
        QVERIFY(session);
        // In the room every meeting entry acts, recording on this computer among them.
        for (const TdxShortcuts::Id id : ShShortcutCommands::meetingIds())
            QVERIFY2(ShMenuGate::whyNot(id).isEmpty(), qPrintable(TdxShortcuts::rawValue(id)));
        ShShortcutCommands::run(StShortcutCenter::shared(), QStringLiteral("hand"));
        QTRY_VERIFY(session->features()->reactions->myHand());

        const bool micBefore = session->features()->localMedia->micOn();
        ShShortcutCommands::run(StShortcutCenter::shared(), QStringLiteral("mic"));
        QTRY_COMPARE(session->features()->localMedia->micOn(), !micBefore);
        const bool camBefore = session->features()->localMedia->camOn();
        ShShortcutCommands::run(StShortcutCenter::shared(), QStringLiteral("video"));
        QTRY_COMPARE(session->features()->localMedia->camOn(), !camBefore);
        ShShortcutCommands::run(StShortcutCenter::shared(), QStringLiteral("end"));
        QTRY_VERIFY(session->endMenuOpen());
        session->leaveMeeting();
        QVERIFY(windowGone());
        QCOMPARE(m_quits, 0);
    }

    // A chord pressed in the meeting window runs its entry in the meeting: Alt+A the microphone,
    // once per press however long it is held; Alt+A outside a meeting does nothing.
    void chordInTheMeetingWindow()
    {
        MeetingSession *session = openMeeting(true);
        QVERIFY(session);
        QQuickWindow *window = activeMeetingWindow();
        QVERIFY(window);
        const bool before = session->features()->localMedia->micOn();
        QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(session->features()->localMedia->micOn(), !before);
        QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(session->features()->localMedia->micOn(), before);
        // A held key's repeats are swallowed without running again.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier, QString(), true);
        QVERIFY(StShortcutCenter::shared().keyPressed(repeat, window));
        settle();
        QCOMPARE(session->features()->localMedia->micOn(), before);
        session->leaveMeeting();
        QVERIFY(windowGone());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier);
        QVERIFY(!StShortcutCenter::shared().keyPressed(press, nullptr));
    }

    void passcodeReachesTheJoin_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("inRoom");
        QTest::newRow("a web link with ?pc=") << "https://tandro.test/j/" + kPassMeeting + "?pc=" + kPasscode << true;
        QTest::newRow("a web link with ?pwd=") << "https://tandro.test/j/" + kPassMeeting + "?pwd=" + kPasscode << true;
        QTest::newRow("a pasted tandro: link") << "tandro:j/" + kPassMeeting + "?pwd=" + kPasscode << true;
        QTest::newRow("no passcode") << kPassMeeting << false;
    }

    // The join dialog's passcode travels with the join to the service: the guest reaches the
    // room, and only a join without it stops at the passcode screen.
    void passcodeReachesTheJoin()
    {
        QFETCH(QString, entry);
        QFETCH(bool, inRoom);
        const QString joinPath = QStringLiteral("/v1/meetings/") + kPassMeeting + QStringLiteral("/join");
        const int joinsBefore = m_world->count(QStringLiteral("POST"), joinPath);
        QCOMPARE(ShHomeModel::shared().joinGo(entry, QStringLiteral("Ada"), true, true), std::nullopt);
        QVERIFY(TestEnv::waitFor([] { return ShLive::shared().live() && MeetingSession::current(); }, 5000));
        MeetingSession *session = MeetingSession::current();
        QCOMPARE(session->join().passcode, inRoom ? kPasscode : QString());
        if (inRoom)
            QVERIFY(TestEnv::waitFor([session] { return session->inRoom() && connected(*session); }, 10000));
        else
            QVERIFY(TestEnv::waitFor([session] { return inPhase(*session, MtPhase::Kind::Passcode); }, 10000));
        QCOMPARE(m_world->count(QStringLiteral("POST"), joinPath), joinsBefore + 1);
        if (inRoom)
            session->leaveMeeting();
        else
            session->cancelJoin();
        QVERIFY(windowGone());
    }

    // With "accessibility.autoDim" on, a participant's flashing video is dimmed on the stage of
    // the meeting window the app opens, and comes back once the flashing stops.
    void flashingVideoIsDimmed()
    {
        SettingsStore::shared().setValue(QStringLiteral("accessibility.autoDim"), true);
        MeetingSession *session = openMeeting(true);
        QVERIFY(session);
        auto other = beaJoins(false);
        QVERIFY(other);
        auto camera = tandro::room::LocalVideoTrack::createBufferTrack(QStringLiteral("camera"),
                                                                       tandro::room::TrackSource::Camera, {64, 64}, 25);
        QVERIFY(QCoro::waitFor(other->room()->localParticipant().publishVideoTrack(camera)));
        const QString id = other->room()->localParticipant().identity();

        // Black and white in turn, a frame every 40 ms, while `flashing`.
        bool flashing = true;
        bool white = false;
        QTimer feed;
        QObject::connect(&feed, &QTimer::timeout, [&] {
            auto buffer = std::make_shared<tandro::room::MemoryVideoBuffer>(tandro::room::PixelFormat::Bgra, 64, 64);
            white = flashing && !white;
            std::fill_n(buffer->mutablePlane(0), size_t(buffer->stride(0)) * 64, uint8_t(white ? 255 : 0));
            tandro::room::VideoFrame frame;
            frame.buffer = buffer;
            camera->bufferCapturer()->capture(frame);
        });
        feed.start(40);
        // The stage's tile of that participant draws its video faded.
        auto tileDimmed = [&] {
            QQuickItem *tile = findItem(ShLive::shared().window()->contentItem(), QStringLiteral("tile:") + id);
            return tile && tile->property("dimmed").toBool();
        };
        QVERIFY(TestEnv::waitFor([&] { return session->features()->tiles->y().dimmed.contains(id) && tileDimmed(); },
                                 10000));
        flashing = false;
        QVERIFY(TestEnv::waitFor([&] { return !session->features()->tiles->y().dimmed.contains(id) && !tileDimmed(); },
                                 10000));
        feed.stop();
        SettingsStore::shared().set(QStringLiteral("accessibility.autoDim"), std::nullopt);
        QVERIFY(endMeeting(other, session));
    }

    // Minimised while another participant speaks with the camera on, the meeting shows that
    // participant's video in the mini window, frames and all.
    void miniWindowShowsTheSpeaker()
    {
        MeetingSession *session = openMeeting(true);
        QVERIFY(session);
        auto other = beaJoins(false);
        QVERIFY(other);
        auto camera = tandro::room::LocalVideoTrack::createBufferTrack(QStringLiteral("camera"),
                                                                       tandro::room::TrackSource::Camera, {64, 64}, 25);
        QVERIFY(QCoro::waitFor(other->room()->localParticipant().publishVideoTrack(camera)));
        const QString id = other->room()->localParticipant().identity();
        QTimer feed;
        QObject::connect(&feed, &QTimer::timeout, [&] {
            auto buffer = std::make_shared<tandro::room::MemoryVideoBuffer>(tandro::room::PixelFormat::Bgra, 64, 64);
            std::fill_n(buffer->mutablePlane(0), size_t(buffer->stride(0)) * 64, uint8_t(128));
            tandro::room::VideoFrame frame;
            frame.buffer = buffer;
            camera->bufferCapturer()->capture(frame);
        });
        feed.start(40);
        // Only the other has a microphone on: its tone makes it the speaker.
        QVERIFY(m_world->devices.microphone);
        m_world->devices.microphone->setToneLevel(0.3);
        m_world->devices.microphone->pushBlocks(5);
        m_world->hub.evaluateSpeakers();
        QVERIFY(TestEnv::waitFor([&] { return session->features()->tiles->activeSpeaker() == id; }, 10000));
        const auto *list = qobject_cast<MtTileList *>(session->features()->tiles->model());
        QVERIFY(list);
        int row = -1;
        QVERIFY(TestEnv::waitFor(
            [&] {
                const QList<MtTileModel> tiles = list->tiles();
                for (row = 0; row < tiles.size(); ++row) {
                    if (tiles[row].id == id && tiles[row].track)
                        return true;
                }
                return false;
            },
            10000));

        ShLive::shared().window()->showMinimized();
        QQuickWindow *panel = nullptr;
        MtVideoView *video = nullptr;
        QVERIFY(TestEnv::waitFor(
            [&] {
                for (QWindow *w : QGuiApplication::topLevelWindows()) {
                    if (w->title() == QLatin1String("Tandro - meeting") && w->isVisible())
                        panel = qobject_cast<QQuickWindow *>(w);
                }
                QQuickItem *slot = panel ? findItem(panel->contentItem(), QStringLiteral("miniPicture")) : nullptr;
                video = slot ? slot->findChild<MtVideoView *>() : nullptr;
                return video && slot->isVisible() && video->source();
            },
            10000));
        QCOMPARE(session->windowPort()->mini()->tile()->id, id);
        QCOMPARE(video->source(), list->source(row));
        QCOMPARE(video->source()->track(), list->tiles()[row].track);
        QVERIFY(!video->mirror());
        QVERIFY(TestEnv::waitFor([&] { return video->attached() && video->framesReceived() > 0; }, 10000));

        feed.stop();
        ShLive::shared().window()->showNormal();
        QVERIFY(TestEnv::waitFor([&] { return !session->windowPort()->mini(); }, 10000));
        QVERIFY(endMeeting(other, session));
    }

    // Another participant's reaction shows on that participant's stage tile for its four seconds
    // (or as a bubble over the stage, the default), and a raised hand stays on the tile until
    // it is lowered, in the meeting window the app opens.
    void reactionsAndHandsOnTheStage_data()
    {
        QTest::addColumn<bool>("aboveToolbar");
        QTest::newRow("on the tile") << false;
        QTest::newRow("as a bubble") << true;
    }

    void reactionsAndHandsOnTheStage()
    {
        QFETCH(bool, aboveToolbar);
        SettingsStore::shared().setValue(QStringLiteral("meetings.reactionsAboveToolbar"), aboveToolbar);
        // The window's meeting on the test's clock, so the badge's time is moved by hand.
        MtMeetingMaker maker(appHubs(), *m_world->rooms, ScShareHubs::process(), &m_world->audio, &m_world->clock,
                             nullptr, &ShAreaLinks::meetingLink());
        MtMeetingWindows windows(maker, &m_engine);
        ShLive::shared().setWindows(&windows);
        // Also after a failed check: the meeting is left before its windows go.
        auto restore = qScopeGuard([this] {
            SettingsStore::shared().set(QStringLiteral("meetings.reactionsAboveToolbar"), std::nullopt);
            if (MeetingSession *open = MeetingSession::current()) {
                open->leaveMeeting();
                windowGone();
            }
            ShLive::shared().setWindows(m_windows.get());
            if (!AppState::shared().token())
                m_world->signInTeacher();
        });
        MeetingSession *session = openMeeting(true);
        QVERIFY(session);
        auto other = beaJoins(true);
        QVERIFY(other);
        const QString id = other->room()->localParticipant().identity();
        QQuickItem *root = ShLive::shared().window()->contentItem();
        QQuickItem *tile = nullptr;
        QVERIFY(TestEnv::waitFor([&] { return (tile = findItem(root, QStringLiteral("tile:") + id)); }, 10000));
        QQuickItem *hand = findItem(tile, QStringLiteral("handMark"));
        QVERIFY(hand);
        QVERIFY(!hand->isVisible());

        auto badgeText = [&] {
            QQuickItem *emoji = findItem(tile, QStringLiteral("badgeEmoji"));
            return emoji && emoji->isVisible() ? emoji->property("text").toString() : QString();
        };
        auto chipTexts = [&] {
            QStringList out;
            if (QQuickItem *floats = findItem(root, QStringLiteral("floats")))
                for (QQuickItem *chip : floats->childItems())
                    if (chip->objectName() == QLatin1String("chip"))
                        out << chip->property("emoji").toString() + chip->property("text").toString();
            return out;
        };
        other->features()->reactions->sendReaction(QStringLiteral("👏"));
        if (aboveToolbar) {
            QVERIFY(TestEnv::waitFor([&] { return chipTexts().contains(QStringLiteral("👏Bea")); }, 5000));
            QVERIFY(badgeText().isEmpty());
            m_world->clock.advance(5000);
            QVERIFY(TestEnv::waitFor([&] { return !chipTexts().contains(QStringLiteral("👏Bea")); }, 5000));
        } else {
            QVERIFY(TestEnv::waitFor([&] { return badgeText() == QStringLiteral("👏"); }, 5000));
            QVERIFY(chipTexts().isEmpty());
            m_world->clock.advance(3900);
            settle();
            QCOMPARE(badgeText(), QStringLiteral("👏"));
            m_world->clock.advance(200);
            QVERIFY(TestEnv::waitFor([&] { return badgeText().isEmpty(); }, 5000));
        }

        other->features()->reactions->toggleHand();
        QVERIFY(TestEnv::waitFor([&] { return hand->isVisible(); }, 5000));
        QVERIFY(TestEnv::waitFor([&] { return chipTexts().contains(QStringLiteral("✋Bea raised a hand")); }, 5000));
        // It stays while the hand is up, long after the bubble went.
        m_world->clock.advance(6000);
        settle();
        QVERIFY(hand->isVisible());
        other->features()->reactions->toggleHand();
        QVERIFY(TestEnv::waitFor([&] { return !hand->isVisible(); }, 5000));

        QVERIFY(endMeeting(other, session));
    }

    // A guest in the app's meeting window holds Space to talk: the others hear it only while the
    // host lets participants unmute themselves.
    void spaceToTalkUnderTheHostsRule_data()
    {
        QTest::addColumn<bool>("allowUnmute");
        QTest::newRow("self-unmute allowed") << true;
        QTest::newRow("self-unmute turned off") << false;
    }

    void spaceToTalkUnderTheHostsRule()
    {
        QFETCH(bool, allowUnmute);
        // The teacher's sign-in, kept aside: signing in again would take the app back Home.
        const auto token = AppState::shared().token();
        const auto user = AppState::shared().user();
        QVERIFY(token && user);
        MeetingWorld::signOut();
        MeetingSession *guest = openMeeting(false);
        QVERIFY(guest);
        auto restore = qScopeGuard([this] {
            if (MeetingSession *open = MeetingSession::current()) {
                open->leaveMeeting();
                windowGone();
            }
            if (!AppState::shared().token())
                m_world->signInTeacher();
        });
        AppState::shared().setToken(token);
        AppState::shared().setUser(user);
        auto host = m_world->session(kOpenMeeting, true, {}, QStringLiteral("Teacher"));
        host->start();
        QVERIFY(TestEnv::waitFor([&] { return connected(*host) && host->inRoom(); }, 10000));
        const QString guestId = guest->room()->localParticipant().identity();
        auto guestTile = [&]() -> std::optional<MtTileModel> {
            for (const MtTileModel &t : host->features()->tiles->tileList())
                if (t.id == guestId)
                    return t;
            return std::nullopt;
        };
        QVERIFY(TestEnv::waitFor([&] { return guestTile().has_value(); }, 10000));
        if (!allowUnmute) {
            host->features()->hostTools->toggleAllowUnmute();
            QVERIFY(TestEnv::waitFor([&] { return !guest->features()->hostTools->security().allowUnmute; }, 10000));
        }
        QVERIFY(!guest->features()->localMedia->micOn());

        QQuickWindow *window = activeMeetingWindow();
        QVERIFY(window);
        // Space counts as held when the room opened: it is let go once first.
        QTest::keyRelease(window, Qt::Key_Space);
        QTest::keyPress(window, Qt::Key_Space);
        QCOMPARE(guest->features()->localMedia->micOn(), allowUnmute);
        QCOMPARE(guest->windowPort()->x().pttActive, allowUnmute);
        QVERIFY(TestEnv::waitFor([&] { return guest->room()->localParticipant().isMicrophoneEnabled() == allowUnmute; },
                                 10000));
        QVERIFY(TestEnv::waitFor([&] { return guestTile() && guestTile()->micOn == allowUnmute; }, 10000));
        QTest::keyRelease(window, Qt::Key_Space);
        QVERIFY(!guest->features()->localMedia->micOn());
        QVERIFY(TestEnv::waitFor([&] { return guestTile() && !guestTile()->micOn; }, 10000));
        QVERIFY(!guest->room()->localParticipant().isMicrophoneEnabled());
    }

    // F1 in the meeting window opens the assistant's own window for this meeting, only once;
    // back home the assistant docks in the main window and that window goes.
    void f1OpensTheAssistantWindow()
    {
        SettingsStore::shared().set(QStringLiteral("home.assistant"), QJsonValue(false));
        QmlWarnings::install();
        MeetingSession *session = openMeeting(true);
        QVERIFY(session);
        QQuickWindow *window = activeMeetingWindow();
        QVERIFY(window);
        QTest::keyClick(window, Qt::Key_F1);
        QTRY_VERIFY(ShHelpWindow::host().window());
        QQuickView *help = ShHelpWindow::host().window();
        QCOMPARE(help->title(), QStringLiteral("Tandro Assistant"));
        QQuickItem *greeting = nullptr;
        QTRY_VERIFY((greeting = findItem(help->contentItem(), QStringLiteral("helpGreeting"))));
        QCOMPARE(greeting->property("text").toString(),
                 QStringLiteral("Hi! Need a hand with this meeting? How may I help you today?"));
        QVERIFY(QTest::qWaitForWindowExposed(help));
        // The window's question box takes the keyboard a moment after it shows.
        QTRY_VERIFY(findItem(help->contentItem(), QStringLiteral("helpInput"))->hasActiveFocus());
        QVERIFY(QmlWarnings::grabIfAsked(help, QStringLiteral("assistant-window")));
        QmlWarnings::uninstall();
        // The test's platform cannot raise windows and says so; only the views' warnings count.
        QStringList warnings = QmlWarnings::collected();
        warnings.removeIf([](const QString &w) { return w.contains(QStringLiteral("does not support raise()")); });
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
        QVERIFY(!SettingsStore::shared().boolValue(QStringLiteral("home.assistant"), false));
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_F1);
        QCOMPARE(ShHelpWindow::host().window(), help);

        session->leaveMeeting();
        QVERIFY(windowGone());
        ShHelp::open();
        QVERIFY(!ShHelpWindow::host().window());
        QVERIFY(SettingsStore::shared().boolValue(QStringLiteral("home.assistant"), false));
        SettingsStore::shared().set(QStringLiteral("home.assistant"), QJsonValue(false));
    }

    // The view shortcuts change what the stage of the app's meeting window lays out: speaker view
    // puts the other participant large and the own tile in the strip, the gallery gives both the
    // same size; a hidden self view takes the own tile off.
    void viewShortcutsLayOutTheStage()
    {
        MeetingSession *session = openMeeting(true);
        QVERIFY(session);
        auto other = beaJoins(true);
        QVERIFY(other);
        const QString id = other->room()->localParticipant().identity();
        QQuickItem *root = ShLive::shared().window()->contentItem();
        QQuickItem *theirs = nullptr;
        QQuickItem *mine = nullptr;
        QVERIFY(TestEnv::waitFor(
            [&] {
                theirs = findItem(root, QStringLiteral("tile:") + id);
                mine = findItem(root, QStringLiteral("tile:") + MtTileModel::kSelfId);
                return theirs && mine;
            },
            10000));
        QVERIFY(session->features()->tiles->viewSpeaker());
        QVERIFY(TestEnv::waitFor([&] { return theirs->height() > 2 * mine->height(); }, 5000));
        ShShortcutCommands::run(StShortcutCenter::shared(), QStringLiteral("viewGallery"));
        QVERIFY(TestEnv::waitFor([&] { return qFuzzyCompare(theirs->height(), mine->height()); }, 5000));
        ShShortcutCommands::run(StShortcutCenter::shared(), QStringLiteral("viewSpeaker"));
        QVERIFY(TestEnv::waitFor([&] { return theirs->height() > 2 * mine->height(); }, 5000));
        // The view menu's "hide self view" leaves the own tile off the stage.
        auto selfShown = [&] {
            QQuickItem *own = findItem(root, QStringLiteral("tile:") + MtTileModel::kSelfId);
            return own && own->isVisible();
        };
        QVERIFY(selfShown());
        session->features()->tiles->setHideSelf(true);
        QVERIFY(TestEnv::waitFor([&] { return !selfShown(); }, 5000));
        QVERIFY(findItem(root, QStringLiteral("tile:") + id));
        session->features()->tiles->setHideSelf(false);
        SettingsStore::shared().set(QStringLiteral("meetings.hideSelf"), std::nullopt);
        QVERIFY(TestEnv::waitFor(selfShown, 5000));

        QVERIFY(endMeeting(other, session));
    }

    // Hovering a toolbar item shows its tool tip with the shortcut bound to it now: the default,
    // one the user chose, none once removed; items without a shortcut show the bare tip.
    void toolbarTipsNameTheirShortcut_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("chord"); // -1: the default, 0: removed
        QTest::addColumn<QString>("keys"); // empty: the bare tip
        QTest::newRow("default") << "audio"
                                 << "mic" << -1 << "Alt+A";
        QTest::newRow("the user's own") << "video"
                                        << "video" << (Qt::CTRL | Qt::SHIFT | Qt::Key_J).toCombined() << "Ctrl+Shift+J";
        QTest::newRow("removed") << "audio"
                                 << "mic" << 0 << "";
        QTest::newRow("no shortcut") << "more"
                                     << "" << -1 << "";
    }

    void toolbarTipsNameTheirShortcut()
    {
        QFETCH(QString, item);
        QFETCH(QString, action);
        QFETCH(int, chord);
        QFETCH(QString, keys);
        const int row = action.isEmpty() ? -1 : TdxShortcuts::index(*TdxShortcuts::fromRaw(action));
        auto restore = qScopeGuard([] { TdxShortcuts::restoreDefaults(SettingsStore::shared()); });
        if (row >= 0 && chord >= 0)
            TdxShortcuts::setBinding(SettingsStore::shared(), row,
                                     chord ? std::optional(QKeyCombination::fromCombined(chord)) : std::nullopt);

        MeetingSession *session = openMeeting(true);
        QVERIFY(session);
        QQuickWindow *window = ShLive::shared().window();
        QVERIFY(window);
        QQuickItem *button = nullptr;
        QVERIFY(TestEnv::waitFor(
            [&] {
                button = findItem(window->contentItem(), QStringLiteral("tool:") + item);
                return button && button->isVisible() && button->width() > 0;
            },
            10000));
        const QString tip = button->property("tip").toString();
        QVERIFY(!tip.isEmpty());
        // Away first, then onto the item as a pointer would come.
        QTest::mouseMove(window, QPoint(2, 2));
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseMove(window, centre);
        QTRY_VERIFY(button->property("hovered").toBool());
        const QString expected = keys.isEmpty()
                                     ? tip
                                     : tip + QStringLiteral(" (") +
                                           QKeySequence::fromString(keys).toString(QKeySequence::NativeText) +
                                           QStringLiteral(")");
        QCOMPARE(button->property("shownTip").toString(), expected);
        // And the tip the window draws over its items once the pointer rests there.
        QTRY_VERIFY_WITH_TIMEOUT(tipDrawn(window, expected), 10000);
        QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("app-toolbar-tip-") + QTest::currentDataTag()));
        // The accessible name stays the bare tip.
        QCOMPARE(button->property("tip").toString(), tip);
        QTest::mouseMove(window, QPoint(2, 2));

        session->leaveMeeting();
        QVERIFY(windowGone());
    }

    // The item's tip never lies over the menu its click opened, however the pointer rests.
    void tipStaysAwayWhileItsMenuIsOpen()
    {
        MeetingSession *session = openMeeting(true);
        QVERIFY(session);
        QQuickWindow *window = ShLive::shared().window();
        QVERIFY(window);
        QQuickItem *button = waitShown(window->contentItem(), QStringLiteral("tool:more"));
        QVERIFY(button);
        const QString tip = button->property("shownTip").toString();
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseMove(window, QPoint(2, 2));
        QTest::mouseMove(window, centre);
        QTRY_VERIFY(button->property("hovered").toBool());
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        QTRY_COMPARE(session->features()->dialogs->menuText(), QStringLiteral("more"));
        // The pointer moves a little on the item, as a hand does, and rests past the tip's delay.
        QTest::mouseMove(window, centre + QPoint(3, 1));
        QTest::mouseMove(window, centre);
        QTest::qWait(1200); // twice the tip's delay, in which no tip may show
        QVERIFY(!tipDrawn(window, tip));
        QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("app-menu-without-tip")));
        session->features()->dialogs->closeMenu();
        QTest::mouseMove(window, QPoint(2, 2));

        session->leaveMeeting();
        QVERIFY(windowGone());
    }

    // A device the app cannot use: pressing its button tells why, with the problem's mark.
    void unusableDeviceIsToldAsAProblem_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("camera");
        QTest::newRow("microphone") << "audio" << false;
        QTest::newRow("camera") << "video" << true;
    }

    void unusableDeviceIsToldAsAProblem()
    {
        QFETCH(QString, item);
        QFETCH(bool, camera);
        const auto inputs = m_world->devices.inputs;
        const auto cameras = m_world->devices.cameraList;
        auto restore = qScopeGuard([&] {
            m_world->devices.inputs = inputs;
            m_world->devices.cameraList = cameras;
        });
        MeetingSession *session = openMeeting(true);
        QVERIFY(session);
        QQuickWindow *window = ShLive::shared().window();
        QVERIFY(window);
        QQuickItem *button = waitShown(window->contentItem(), QStringLiteral("tool:") + item);
        QVERIFY(button);
        MeetingLocalMedia *media = session->features()->localMedia;
        const auto on = [&] {
            return camera ? media->camOn() : media->micOn();
        };
        if (on()) {
            clickMiddle(window, button);
            QTRY_VERIFY(!on() && !media->busyAv());
        }
        // The device is unplugged, then the person asks for it.
        if (camera)
            m_world->devices.cameraList.clear();
        else
            m_world->devices.inputs.clear();
        clickMiddle(window, button);
        QQuickItem *pill = waitShown(window->contentItem(), QStringLiteral("noticePill"));
        QVERIFY(pill);
        QTRY_COMPARE(findItem(pill, QStringLiteral("noticeText"))->property("text").toString(),
                     MeetingLocalMedia::notAllowedText(camera ? MtRun::Media::Camera : MtRun::Media::Microphone));
        QQuickItem *mark = findItem(pill, QStringLiteral("noticeMark"));
        QVERIFY(mark && mark->isVisible());
        QCOMPARE(mark->property("name").toString(), QStringLiteral("exclamationmark"));
        QVERIFY(!findItem(pill, QStringLiteral("noticeCheck"))->isVisible());
        QVERIFY(!on());
        QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("app-unusable-device-") + QTest::currentDataTag()));

        session->leaveMeeting();
        QVERIFY(windowGone());
    }

    // A control of a part this build lacks names it in a sentence that fits any name.
    void notBuiltTips_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("tip");
        QTest::newRow("plural") << "Reactions"
                                << "Reactions: not available in this version yet";
        QTest::newRow("two words") << "Host tools"
                                   << "Host tools: not available in this version yet";
    }

    void notBuiltTips()
    {
        QFETCH(QString, what);
        QFETCH(QString, tip);
        QCOMPARE(MtBars::notYet(what), tip);
    }
};

TANDRO_TEST_MAIN(TestAppMeetingWindow)
#include "tst_app_meeting_window.moc"
