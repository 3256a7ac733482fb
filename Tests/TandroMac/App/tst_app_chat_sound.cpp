// The team chat's sound through the app's wiring, against the stand-in service: a colleague's
// message is announced and sounds the chat cue, on the meeting's cue player while a meeting
// runs; while this app shares its screen it is neither announced nor heard, unless the user
// lets notifications through while sharing.
#include "FakeShare.h"
#include "MeetingWorld.h"

#include "AppState.h"
#include "MtShareControl.h"
#include "MtSounds.h"
#include "PgChatModel.h"
#include "PgChatToasts.h"
#include "ServiceTeamChat.h"
#include "SettingsStore.h"
#include "ShAppWiring.h"
#include "ShChatWiring.h"
#include "ShHomeModel.h"
#include "ShNotifyHost.h"
#include "ShToasts.h"
#include "TestEnv.h"
#include "fake/FakeSystemNotifier.h"

#include <QTest>

namespace {

struct CueLog : MtSounds
{
    QList<int> cues;
    void play(int cue, const QString &) override { cues << cue; }
};

} // namespace

class TestAppChatSound : public QObject
{
    Q_OBJECT

    MeetingWorld m_world;
    CueLog m_home;
    CueLog m_meeting;
    FakeShare m_share;
    FakeSystemNotifier *m_notifier = nullptr;
    QString m_general;
    QDateTime m_serviceNow;
    qint64 m_appMs = 0;

    // A colleague writes in General a few seconds on (the list compares whole seconds), and
    // this app's poller looks once.
    void colleagueWrites(const QString &text)
    {
        m_serviceNow = m_serviceNow.addSecs(2);
        m_appMs += 2000;
        QVERIFY(!ServiceTeamChat::addMessage(m_world.shell.service(), m_general, QStringLiteral("u-owner"), text)
                     .isEmpty());
        QVERIFY(TestEnv::waitFor([] { return !PgChatToasts::shared().polling(); }));
        QCoro::waitFor(PgChatToasts::shared().poll());
        QVERIFY(TestEnv::waitFor([] { return !PgChatToasts::shared().fetching(); }));
    }

private slots:
    void initTestCase()
    {
        m_notifier = TestEnv::installFake<FakeSystemNotifier>();
        QVERIFY(m_world.start());
        m_world.sounds = &m_meeting;
        TandroService &s = m_world.shell.service();
        m_serviceNow = QDateTime::currentDateTimeUtc().addSecs(5);
        s.setClock([this] { return m_serviceNow; });
        m_general = s.db().scalar(QStringLiteral("SELECT id FROM team_chat_convs WHERE name = 'General'"))->toString();
        QVERIFY(!m_general.isEmpty());
        QVERIFY(!m_world.signInTeacher().isEmpty());
        ShChatWiring::setSounds(&m_home, [this] { return m_appMs; });
        ShAppWiring::install();
        // The first look only learns where each conversation stands.
        QVERIFY(TestEnv::waitFor([] { return !PgChatToasts::shared().polling(); }));
        QCoro::waitFor(PgChatToasts::shared().poll());
        QVERIFY(PgChatModel::shared().contextOk());
        QCOMPARE(m_notifier->shown.size(), 0);
    }

    void cleanup()
    {
        SettingsStore::shared().remove(QStringLiteral("notifications.silenceSharing"));
        SettingsStore::shared().remove(QStringLiteral("notifications.chatSound"));
        ShHomeModel::shared().setPresence(0);
    }

    void theChatSound_data()
    {
        QTest::addColumn<bool>("meeting");
        QTest::addColumn<bool>("sharing");
        QTest::addColumn<int>("presence");
        QTest::addColumn<QString>("settingOff"); // a switch turned off, or none
        QTest::addColumn<bool>("announced");
        QTest::addColumn<QString>("heardOn"); // "home", "meeting" or none
        QTest::newRow("at home") << false << false << 0 << "" << true << "home";
        QTest::newRow("at home, do not disturb") << false << false << 2 << "" << false << "";
        QTest::newRow("at home, the chat sound off") << false << false << 0 << "notifications.chatSound" << true << "";
        QTest::newRow("in a meeting") << true << false << 0 << "" << true << "meeting";
        QTest::newRow("in a meeting, sharing the screen") << true << true << 0 << "" << false << "";
        QTest::newRow("sharing, notifications let through")
            << true << true << 0 << "notifications.silenceSharing" << true << "meeting";
    }
    void theChatSound()
    {
        QFETCH(bool, meeting);
        QFETCH(bool, sharing);
        QFETCH(int, presence);
        QFETCH(QString, settingOff);
        QFETCH(bool, announced);
        QFETCH(QString, heardOn);
        ShHomeModel::shared().setPresence(presence);
        if (!settingOff.isEmpty())
            SettingsStore::shared().set(settingOff, QJsonValue(false));
        std::unique_ptr<MeetingSession> session;
        if (meeting) {
            session = m_world.session(kOpenMeeting, true);
            session->start();
            QVERIFY(MeetingSession::current() == session.get());
            session->setShareController(&m_share);
            m_share.sharing = sharing;
            MeetingJoin join;
            join.id = MeetingId::parse(kOpenMeeting);
            AppState::shared().setRoute(AppRoute::meeting(join));
        }
        const qsizetype shown = m_notifier->shown.size();
        const QList<int> home = m_home.cues;
        const QList<int> inMeeting = m_meeting.cues;
        colleagueWrites(QStringLiteral("Staff meeting moved to 4"));
        QCOMPARE(m_notifier->shown.size(), shown + (announced ? 1 : 0));
        QCOMPARE(m_home.cues, home + (heardOn == QLatin1String("home") ? QList<int>{MtSounds::Chat} : QList<int>{}));
        QCOMPARE(m_meeting.cues,
                 inMeeting + (heardOn == QLatin1String("meeting") ? QList<int>{MtSounds::Chat} : QList<int>{}));
        if (session) {
            AppState::shared().setRoute(AppRoute::home());
            session->setShareController(nullptr);
            session.reset();
        }
    }

    // The reminders reach the same cue player and share state through the app's wiring: the chat
    // cue on the chosen speaker even with the chat sound off, and held while this app shares.
    void remindersUseTheAppsCuesAndShare()
    {
        SettingsStore::shared().set(QStringLiteral("notifications.chatSound"), QJsonValue(false));
        ShNotifyHost *host = ShToasts::shared().host();
        QVERIFY(host);
        const QList<int> home = m_home.cues;
        host->playSoundCue(QStringLiteral("usb-headset"));
        QCOMPARE(m_home.cues, home + QList<int>{MtSounds::Chat});
        QVERIFY(!host->sharingScreen());
        std::unique_ptr<MeetingSession> session = m_world.session(kOpenMeeting, true);
        session->start();
        session->setShareController(&m_share);
        m_share.sharing = true;
        QVERIFY(host->sharingScreen());
        const QList<int> inMeeting = m_meeting.cues;
        host->playSoundCue(QString());
        QCOMPARE(m_meeting.cues, inMeeting + QList<int>{MtSounds::Chat});
        m_share.sharing = false;
        QVERIFY(!host->sharingScreen());
        session->setShareController(nullptr);
    }

    // Cues closer than 0.4 s make one sound.
    void cuesKeepApart()
    {
        m_appMs += 1000;
        const qsizetype before = m_home.cues.size();
        ShChatWiring::playChatCue();
        m_appMs += 399;
        ShChatWiring::playChatCue();
        QCOMPARE(m_home.cues.size(), before + 1);
        m_appMs += 1;
        ShChatWiring::playChatCue();
        QCOMPARE(m_home.cues.size(), before + 2);
    }
};

TANDRO_QTEST_MAIN(TestAppChatSound)
#include "tst_app_chat_sound.moc"
