#include "Api.h"
#include "AppState.h"
#include "PgDate.h"
#include "fake/FakeAnnouncer.h"
#include "NotifyHostDouble.h"
#include "LogTail.h"
#include "ServiceRecordings.h"
#include "SettingsStore.h"
#include "ShA11y.h"
#include "ShDates.h"
#include "ShellService.h"
#include "ShHomeModel.h"
#include "ShLib.h"
#include "ShLive.h"
#include "ShReminders.h"
#include "ShThemeState.h"
#include "TdxTheme.h"
#include "QmlWarnings.h"
#include "ReminderAgenda.h"
#include "ShToasts.h"
#include "ShWindowGuard.h"
#include "TestEnv.h"

#include <QCoroTask>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>


namespace {

// Paths as the service logs them, with the /v1 prefix. Api::call() in aShownReminderFollowsARename
// takes its path without that prefix.
const QString kAgenda = QStringLiteral("/v1/meetings/agenda");
const QString kMine = QStringLiteral("/v1/meetings/mine");
const QString kRecs = QStringLiteral("/v1/recordings/mine");
// Shared by both student accounts that the cases sign in with.
const QString kStudentPassword = QStringLiteral("student-demo-2026");

// init() removes exactly these keys. A case that writes another key has to add it here, or the
// value stays in the shared store and changes the cases that run after it.
const QStringList kSettings = {QStringLiteral("notifications.upcoming"),
                               QStringLiteral("notifications.upcomingMin"),
                               QStringLiteral("notifications.sticky"),
                               QStringLiteral("notifications.recordings"),
                               QStringLiteral("notifications.silenceSharing"),
                               QStringLiteral("notifications.dnd"),
                               QStringLiteral("notifications.dndFrom"),
                               QStringLiteral("notifications.dndTo"),
                               QStringLiteral("speaker")};

// Writes to the same store that m_rem was built with, so a setting changed in the middle of a case
// counts from the next tick.
void setting(const QString &key, const QJsonValue &value)
{
    SettingsStore::shared().set(key, value);
}

// The cases build their starts in UTC, while the text shows local time. Converting here keeps the
// expected text right in whatever time zone the machine runs.
QString shortTime(const QDateTime &start)
{
    return PgDate::shortTime(start.toLocalTime().time());
}

} // namespace

// Meeting reminders and recording-ready notices with a hand-moved clock (no real 15 s waits),
// against the stand-in service: the reminder window and its lead time, once per meeting, quiet
// hours, the banner's life, where the reminder goes, account changes, the agenda loads, the
// recording-ready rule, and answers of an earlier account.
class TestShReminders : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellService> m_service;
    QQmlEngine m_engine;
    // m_rem works on this very object, which is how a case can move the clock or set a live
    // meeting after init(). It is declared ahead of m_rem and so is destroyed after it.
    RemindersEnvDouble m_env;
    // ShToasts holds a plain pointer to this, set in initTestCase() and taken back in
    // cleanupTestCase().
    NotifyHostDouble m_host;
    std::unique_ptr<ShReminders> m_rem;
    // Not owned here: Announcer::install() takes the object over in init(), and this pointer stays
    // behind to read what was said.
    FakeAnnouncer *m_announcer = nullptr;
    QWindow m_main;

    TandroService &service() { return m_service->service(); }

    // Moves the clock and nothing else. No reminder, expiry or poll happens until the case calls
    // tick() or runs an entry of m_env.waiting.
    void advance(qint64 seconds) { m_env.clock = m_env.clock.addSecs(seconds); }

    // The start is counted from the clock as it stands at the call, so the same number of seconds
    // gives a different start after advance().
    ShAgendaItem meeting(const QString &id, const QString &topic, qint64 secondsFromNow) const
    {
        return ReminderAgenda::meeting(m_env.clock, id, topic, secondsFromNow);
    }
    void useHomeAgenda(const QList<ShAgendaItem> &items) { ReminderAgenda::useHomeAgenda(service(), items); }

    // Gives an empty string without a banner, so comparing with an id also fails cleanly when
    // nothing is shown.
    QString bannerId() const { return m_rem->banner() ? m_rem->banner()->id : QString(); }

    // Toasts of both kinds share one list, so a case picks out its own kind. The order of
    // ShToasts::cards() is kept, and fiveReadyGiveThreeCards depends on it.
    QList<ShToasts::Card> cardsOf(int kind) const
    {
        QList<ShToasts::Card> out;
        for (const ShToasts::Card &c : ShToasts::shared().cards()) {
            if (c.kind == kind)
                out.append(c);
        }
        return out;
    }

    // Counts exact matches, so an expected 1 shows both that the text was spoken and that it was
    // not repeated.
    int said(const QString &text) const
    {
        return int(std::count_if(m_announcer->said.cbegin(), m_announcer->said.cend(),
                                 [&](const FakeAnnouncer::Said &s) { return s.text == text; }));
    }

    // The spy is made after tick(), which works because the answer comes in through the event loop
    // and that first runs inside wait(). An answer delivered by an earlier wait is missed, and
    // this then returns false after 5 s.
    bool waitRecordings()
    {
        QSignalSpy answered(m_rem.get(), &ShReminders::recordingsAnswered);
        return answered.wait(5000);
    }

    // One tick can send the agenda and the recordings request together. A case that needs both
    // answers should wait for both conditions at once, as accountChangeResets does, since the
    // second may arrive during the wait for the first.
    bool waitAgenda()
    {
        QSignalSpy answered(m_rem.get(), &ShReminders::agendaAnswered);
        return answered.wait(5000);
    }

    // A failing QVERIFY leaves this helper, not the calling case, which is marked as failed but
    // runs on.
    void signIn(const QString &email, const QString &password)
    {
        QVERIFY(!m_service->signIn(email, password).isEmpty());
    }

    // The age counts back from the real time, not from m_env.clock. The recording cases move the
    // clock by a minute or two at most, so their ages keep a wide margin: 49 hours for a recording
    // meant to be too old, minutes for a fresh one.
    void addRec(const QString &owner, const QString &id, const QString &status, qint64 createdSecsAgo,
                int durationSec = 0, const QString &topic = QStringLiteral("Lesson"))
    {
        ServiceRecordings::add(service(), {id, owner, QString(), topic, status,
                                           QDateTime::currentDateTimeUtc().addSecs(-createdSecsAgo), durationSec});
    }

private slots:
    void initTestCase()
    {
        ShToasts::shared().setHost(&m_host);
        // The app's QML modules are found under this path, so it goes onto the engine before the
        // toasts get the engine to load their panels.
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        ShToasts::shared().setEngine(&m_engine);
        ShWindowGuard::shared().attach(&m_main);
        // Polls instead of reading once, so no case starts before the guard reports m_main as its
        // window.
        QVERIFY(TestEnv::waitFor([&] { return ShWindowGuard::shared().window() == &m_main; }));
    }

    void init()
    {
        QVERIFY(ShellService::reuse(m_service));
        // Done before m_rem is built, so each case starts from the defaults and a row that sets
        // nothing tests the default value.
        for (const QString &key : kSettings)
            SettingsStore::shared().remove(key);
        m_env.clock = QDateTime::currentDateTimeUtc();
        // Cuts the clock to whole seconds. With a fraction left in, a start kept in whole seconds
        // would be off by up to 999 ms, and rows such as exactly 300 s or exactly -60 s could fall
        // on the wrong side of their limit.
        m_env.clock.setTime(QTime(m_env.clock.time().hour(), m_env.clock.time().minute(), m_env.clock.time().second()));
        // Entries left here would be callbacks of the previous case's m_rem, which cleanup() has
        // already destroyed.
        m_env.waiting.clear();
        m_env.live.reset();
        // An active app with its main window up is the state in which no floating card opens.
        // Cases that want the card change one of these two values.
        m_env.active = true;
        m_env.mainUp = true;
        m_env.attention = 0;
        // A new announcer for each case, so that said() counts from zero.
        m_announcer = new FakeAnnouncer;
        Announcer::install(std::unique_ptr<Announcer>(m_announcer));
        // Answers yes in place of the real check for a screen reader, so the spoken texts do not
        // depend on the machine. cleanup() takes it away again.
        ShA11y::setReaderCheck([] { return true; });
        ShLib::shared().reset();
        // The account every case starts with. Cases that need the seeded meetings sign in again as
        // the owner or the teacher, and those that test the switch itself call accountChanged() by
        // hand.
        signIn(QStringLiteral("student@northfield.test"), kStudentPassword);
        m_rem = std::make_unique<ShReminders>(m_env, AppState::shared(), SettingsStore::shared(), ShHomeModel::shared(),
                                              ShToasts::shared(), ShLib::shared(), ShA11y::shared(), nullptr);
    }

    void cleanup()
    {
        // Goes first, so that m_rem no longer exists while the cards are closed and the agenda and
        // presence are put back.
        m_rem.reset();
        ShToasts::shared().closeAll();
        ShHomeModel::shared().setAgendaItems({});
        ShHomeModel::shared().setPresence(0);
        // These functions capture locals of the finished case by reference, so they must be gone
        // before the next case can trigger them.
        m_host.sharing = nullptr;
        m_host.soundCue = nullptr;
        ShA11y::setReaderCheck(nullptr);
        // startFromTheBanner leaves the shared app state on a meeting route.
        AppState::shared().setRoute(AppRoute::home());
    }

    void cleanupTestCase()
    {
        // The toasts outlive this object, so the pointer to m_host is withdrawn before m_host is
        // destroyed.
        ShToasts::shared().setHost(nullptr);
        m_service.reset();
    }

    void reminderWindow_data()
    {
        QTest::addColumn<QJsonValue>("lead"); // minutes; undefined for the default of 5
        QTest::addColumn<int>("seconds");     // from now to the start
        QTest::addColumn<bool>("reminded");
        QTest::newRow("4 min 59 s ahead") << QJsonValue(QJsonValue::Undefined) << 299 << true;
        // The lead time itself still counts: 5 × 60 = 300 s is reminded and 301 s is not. At the
        // other end a reminder may come up to 59 s after the start, and at 60 s it is too late.
        QTest::newRow("exactly the lead time") << QJsonValue(QJsonValue::Undefined) << 300 << true;
        QTest::newRow("5 min 1 s ahead") << QJsonValue(QJsonValue::Undefined) << 301 << false;
        QTest::newRow("59 s after the start") << QJsonValue(QJsonValue::Undefined) << -59 << true;
        QTest::newRow("a minute after the start") << QJsonValue(QJsonValue::Undefined) << -60 << false;
        // A lead of 0 still keeps the minute after the start, so a tick that comes a little late
        // does not lose the reminder.
        QTest::newRow("lead 0: at the start") << QJsonValue(0) << 0 << true;
        QTest::newRow("lead 0: 1 s ahead") << QJsonValue(0) << 1 << false;
        QTest::newRow("lead 0: 59 s after") << QJsonValue(0) << -59 << true;
        // The lead is held between 0 and 60 minutes. 90 becomes 60, so 3600 s is inside and 3601 s
        // outside; -3 becomes 0, so even 1 s ahead is too early.
        QTest::newRow("lead 90 counts as 60") << QJsonValue(90) << 3600 << true;
        QTest::newRow("lead 90: beyond an hour") << QJsonValue(90) << 3601 << false;
        QTest::newRow("lead -3 counts as 0") << QJsonValue(-3) << 1 << false;
        QTest::newRow("lead 10") << QJsonValue(10) << 599 << true;
    }

    // Works on the home agenda, so a single tick() decides and no answer from the service is
    // awaited.
    void reminderWindow()
    {
        QFETCH(QJsonValue, lead);
        QFETCH(int, seconds);
        QFETCH(bool, reminded);
        // An undefined lead writes nothing, which leaves the key removed by init() and tests the
        // built-in default.
        if (!lead.isUndefined())
            setting(QStringLiteral("notifications.upcomingMin"), lead);
        useHomeAgenda({meeting(QStringLiteral("5551112222"), QStringLiteral("Physics"), seconds)});
        m_rem->tick();
        QCOMPARE(m_rem->shown(), reminded);
        if (reminded) {
            QCOMPARE(bannerId(), QStringLiteral("5551112222"));
            QCOMPARE(m_rem->banner()->topic, QStringLiteral("Physics"));
            // Home meetings show the plain digits and no duration. Meetings loaded from the
            // service get a grouped id and their length, see agendaFromTheService.
            QCOMPARE(m_rem->banner()->meta, QStringLiteral("Meeting ID 5551112222"));
        }
    }

    void whenText_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        // Minutes round up: 61 s reads as 2 minutes and 299 s as 5. At 30 s and below, and also
        // after the start, the text changes to "Starting now".
        QTest::newRow("31 s") << 31 << "Starts in 1 minute";
        QTest::newRow("60 s") << 60 << "Starts in 1 minute";
        QTest::newRow("61 s") << 61 << "Starts in 2 minutes";
        QTest::newRow("299 s") << 299 << "Starts in 5 minutes";
        QTest::newRow("30 s") << 30 << "Starting now";
        QTest::newRow("0 s") << 0 << "Starting now";
        QTest::newRow("59 s late") << -59 << "Starting now";
    }

    void whenText()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        // The remaining seconds are passed separately, so this start supplies just the time of day
        // after the dot and any fixed date will do.
        const QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
        QCOMPARE(ShReminders::whenText(seconds, start), text + QStringLiteral(" · ") + shortTime(start));
    }

    // The banner's time text follows the clock while it shows: each scheduled refresh lands on
    // the next change, and a dismissed banner's refresh does nothing.
    void timeTextFollowsTheClock()
    {
        // 240 s is exactly four minutes, so the text passes through five values. By the rule in
        // nextWhenChange_data the waits are 59.001, 60, 60 and 30 s, which leaves 30.999 s and the
        // text "Starting now".
        useHomeAgenda({meeting(QStringLiteral("5551112222"), QStringLiteral("Physics"), 240)});
        m_rem->tick();
        QVERIFY(m_rem->shown());
        const QDateTime start = m_rem->banner()->start;
        const QStringList expected = {QStringLiteral("Starts in 4 minutes"), QStringLiteral("Starts in 3 minutes"),
                                      QStringLiteral("Starts in 2 minutes"), QStringLiteral("Starts in 1 minute"),
                                      QStringLiteral("Starting now")};
        // Made after the tick that shows the banner, so it counts just the changes of text: five
        // texts, four signals.
        QSignalSpy changed(m_rem.get(), &ShReminders::bannerChanged);
        for (qsizetype step = 0; step < expected.size(); ++step) {
            QCOMPARE(m_rem->banner()->when, expected[step] + QStringLiteral(" · ") + shortTime(start));
            QCOMPARE(m_rem->bannerWhen(), m_rem->banner()->when);
            if (step + 1 == expected.size())
                break;
            // One refresh is pending at a time. Each one queues the next when it runs, and a
            // second entry would mean two chains updating the same banner.
            QCOMPARE(m_env.waiting.size(), 1);
            // The entry is taken off the list before its work runs, because that work adds the
            // next entry to the same list.
            const auto [seconds, work] = m_env.waiting.takeFirst();
            // At most a minute away, and the last minute reads "1 minute" down to 31 s.
            QVERIFY(seconds > 0 && seconds <= (step + 2 == expected.size() ? 30.0 : 60.0));
            m_env.clock = m_env.clock.addMSecs(qint64(seconds * 1000));
            work();
        }
        QCOMPARE(changed.count(), expected.size() - 1);
        QVERIFY(m_env.waiting.isEmpty()); // "Starting now" has no further change

        // A refresh of a banner that is gone changes nothing.
        useHomeAgenda({meeting(QStringLiteral("5553334444"), QStringLiteral("Maths"), 150)});
        // 150 - 60 leaves 90 s, which reads "2 minutes". The new banner therefore still has a
        // change ahead and queues one refresh; at 30 s or less there would be none to test.
        advance(60);
        m_rem->tick();
        QCOMPARE(bannerId(), QStringLiteral("5553334444"));
        QCOMPARE(m_env.waiting.size(), 1);
        // Keeps the callback beyond the banner's life, as happens when a banner is dismissed with
        // its refresh already scheduled.
        const std::function<void()> stale = m_env.waiting.takeFirst().second;
        m_rem->dismiss();
        stale();
        QVERIFY(!m_rem->shown());
    }

    void nextWhenChange_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<qint64>("wait");
        // The wait ends on the first millisecond whose whole seconds give another text. From
        // 240000 ms that is 180999 ms, which cuts to 180 s or "3 minutes": 240000 - 180999 =
        // 59001. The last change is at 30999 ms, so 31000 gives 1.
        QTest::newRow("4 min exactly") << qint64(240000) << qint64(59001);
        QTest::newRow("just past a minute") << qint64(181500) << qint64(501);
        QTest::newRow("1 min 0.5 s") << qint64(60500) << qint64(29501);
        QTest::newRow("31 s") << qint64(31000) << qint64(1);
        // 30900 ms cuts to 30 s, which already reads "Starting now". No change follows, and the
        // test writes that empty result as -1.
        QTest::newRow("30.9 s") << qint64(30900) << qint64(-1);
        QTest::newRow("started") << qint64(-5000) << qint64(-1);
    }

    void nextWhenChange()
    {
        QFETCH(qint64, ms);
        QFETCH(qint64, wait);
        const std::optional<qint64> next = ShReminders::nextWhenChangeMs(ms);
        QCOMPARE(next.value_or(-1), wait);
        if (next) {
            const QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
            // Checks both sides of the change: after the wait the text differs, and one
            // millisecond earlier it is still the old one. For 60500 ms and a wait of 29501, 30999
            // ms reads "Starting now" and 31000 ms still reads "1 minute".
            QVERIFY(ShReminders::whenText((ms - *next) / 1000, start) != ShReminders::whenText(ms / 1000, start));
            QCOMPARE(ShReminders::whenText((ms - *next + 1) / 1000, start), ShReminders::whenText(ms / 1000, start));
        }
    }

    void quietHours_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QTime>("at");
        QTest::addColumn<bool>("quiet");
        // The ends are half-hour steps from midnight: 34 is 17:00, 44 is 22:00, 25 is 12:30. The
        // first end is included and the second is not. A second end below the first runs across
        // midnight, so 34 to 0 covers 17:00 to 23:59.
        QTest::newRow("17:00 to midnight, at 17:00") << 34 << 0 << QTime(17, 0) << true;
        QTest::newRow("17:00 to midnight, at 23:59") << 34 << 0 << QTime(23, 59) << true;
        QTest::newRow("17:00 to midnight, at 16:59") << 34 << 0 << QTime(16, 59) << false;
        QTest::newRow("17:00 to midnight, at 00:00") << 34 << 0 << QTime(0, 0) << false;
        QTest::newRow("22:00 to 07:00, at 23:00") << 44 << 14 << QTime(23, 0) << true;
        QTest::newRow("22:00 to 07:00, at 03:00") << 44 << 14 << QTime(3, 0) << true;
        QTest::newRow("22:00 to 07:00, at 07:00") << 44 << 14 << QTime(7, 0) << false;
        QTest::newRow("22:00 to 07:00, at 21:59") << 44 << 14 << QTime(21, 59) << false;
        QTest::newRow("09:00 to 12:30, at 12:29") << 18 << 25 << QTime(12, 29) << true;
        // Equal ends mean an empty span, not a whole day of silence.
        QTest::newRow("equal ends never silence") << 10 << 10 << QTime(5, 0) << false;
    }

    void quietHours()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QTime, at);
        QFETCH(bool, quiet);
        // The time goes in as minutes since midnight: 12:29 is 749, one below the end 25 × 30 =
        // 750.
        QCOMPARE(ShReminders::quietHours(from, to, at.hour() * 60 + at.minute()), quiet);
    }

    void silenced_data()
    {
        QTest::addColumn<int>("presence");
        QTest::addColumn<QJsonValue>("dnd");
        QTest::addColumn<QJsonValue>("from");
        QTest::addColumn<QJsonValue>("to");
        QTest::addColumn<QTime>("at"); // local time
        QTest::addColumn<bool>("silenced");
        const QJsonValue none(QJsonValue::Undefined);
        // Presence 2 silences by itself, with the quiet-hours switch unset. Presence 1 does not.
        QTest::newRow("do not disturb") << 2 << none << none << none << QTime(10, 0) << true;
        QTest::newRow("away is not silent") << 1 << none << none << none << QTime(10, 0) << false;
        QTest::newRow("quiet hours off by default") << 0 << none << none << none << QTime(18, 0) << false;
        QTest::newRow("default hours 17:00 to midnight")
            << 0 << QJsonValue(true) << none << none << QTime(18, 0) << true;
        QTest::newRow("across midnight") << 0 << QJsonValue(true) << QJsonValue(44) << QJsonValue(14) << QTime(1, 30)
                                         << true;
        // An end of 99 counts as 47, which is 23:30. From 40, or 20:00, the silence therefore
        // covers 23:29 but not 23:45, while an end taken as 99 would have covered both.
        QTest::newRow("ends above 47 are clamped")
            << 0 << QJsonValue(true) << QJsonValue(40) << QJsonValue(99) << QTime(23, 45) << false;
        QTest::newRow("clamped end still covers 23:29")
            << 0 << QJsonValue(true) << QJsonValue(40) << QJsonValue(99) << QTime(23, 29) << true;
    }

    void silenced()
    {
        QFETCH(int, presence);
        QFETCH(QJsonValue, dnd);
        QFETCH(QJsonValue, from);
        QFETCH(QJsonValue, to);
        QFETCH(QTime, at);
        QFETCH(bool, silenced);
        ShHomeModel::shared().setPresence(presence);
        // Rows with an undefined value expect the same result as a missing key, that is, the
        // default.
        setting(QStringLiteral("notifications.dnd"), dnd);
        setting(QStringLiteral("notifications.dndFrom"), from);
        setting(QStringLiteral("notifications.dndTo"), to);
        // Quiet hours are local times of day, so this date is built in local time. It is passed in
        // directly and m_env.clock plays no part.
        const QDateTime local(QDate(2026, 3, 2), at);
        QCOMPARE(m_rem->silencedAt(local), silenced);
    }

    void oncePerMeetingStart()
    {
        const ShAgendaItem first = meeting(QStringLiteral("5551112222"), QStringLiteral("Physics"), 120);
        useHomeAgenda({first});
        m_rem->tick();
        QVERIFY(m_rem->shown());
        // The meeting is still inside its window at the next tick, 105 s ahead, so only the record
        // of finished reminders can keep it away.
        m_rem->dismiss();
        advance(15);
        m_rem->tick();
        QVERIFY2(!m_rem->shown(), "a dismissed reminder does not come back");
        // The record is keyed by meeting id and start text together, which is why a new start
        // brings a new reminder.
        QVERIFY(m_rem->done().contains(first.meetingId + u'|' + first.iso));

        // The same meeting moved to another start is reminded of again.
        ShAgendaItem moved = meeting(QStringLiteral("5551112222"), QStringLiteral("Physics"), 200);
        // The clock has already moved by 15 s, so the new start lies 215 s after the beginning of
        // the case against 120 s for the old one. The id is the same and the key is not.
        useHomeAgenda({moved});
        advance(15);
        m_rem->tick();
        QVERIFY(m_rem->shown());
    }

    void oneReminderPerTick()
    {
        // Both meetings are due at the first tick, 100 s and 200 s ahead with a lead of 300 s, yet
        // a tick puts up one. The next tick passes over the first, which is done, and shows the
        // second in its place.
        useHomeAgenda({meeting(QStringLiteral("1111111111"), QStringLiteral("First"), 100),
                       meeting(QStringLiteral("2222222222"), QStringLiteral("Second"), 200)});
        m_rem->tick();
        QCOMPARE(bannerId(), QStringLiteral("1111111111"));
        advance(15);
        m_rem->tick();
        QCOMPARE(bannerId(), QStringLiteral("2222222222"));
    }

    void missedWhileHeldIsNeverReminded_data()
    {
        QTest::addColumn<bool>("doNotDisturb");
        QTest::newRow("do not disturb") << true;
        QTest::newRow("already in that meeting") << false;
    }

    // Do not disturb and being in that same meeting use the reminder up: it is marked as done
    // without being shown. Sharing the screen works the other way, see sharingHoldsTheReminder.
    void missedWhileHeldIsNeverReminded()
    {
        QFETCH(bool, doNotDisturb);
        if (doNotDisturb)
            ShHomeModel::shared().setPresence(2);
        else
            m_env.live = QStringLiteral("5551112222");
        useHomeAgenda({meeting(QStringLiteral("5551112222"), QStringLiteral("Physics"), 120)});
        m_rem->tick();
        QVERIFY(!m_rem->shown());
        QCOMPARE(m_rem->done().size(), 1);
        ShHomeModel::shared().setPresence(0);
        m_env.live.reset();
        // The meeting is now 105 s away and nothing holds it back any more, so the mark made by
        // the first tick is what keeps the banner down.
        advance(15);
        m_rem->tick();
        QVERIFY(!m_rem->shown());
    }

    void sharingHoldsTheReminder()
    {
        bool sharing = true;
        // Reads the local variable on each call, so the case can stop and restart sharing by
        // assigning to it.
        m_host.sharing = [&] {
            return sharing;
        };
        useHomeAgenda({meeting(QStringLiteral("5551112222"), QStringLiteral("Physics"), 120)});
        m_rem->tick();
        QVERIFY(!m_rem->shown());
        // Because no mark is made, the same meeting can still be shown once sharing ends, provided
        // it is still inside its window.
        QVERIFY2(m_rem->done().isEmpty(), "held, not marked");
        sharing = false;
        advance(15);
        m_rem->tick();
        QVERIFY(m_rem->shown());

        // With the setting off, sharing holds nothing.
        setting(QStringLiteral("notifications.silenceSharing"), false);
        // Asks heldBySharing() directly. The meeting has been shown by now, so another tick could
        // not tell whether sharing held it.
        sharing = true;
        QVERIFY(!m_rem->heldBySharing());
    }

    void bannerLife_data()
    {
        QTest::addColumn<bool>("sticky");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("shown");
        // A banner that is not sticky is still there 600 s after the tick that showed it and gone
        // at 601 s. The sticky setting lifts that limit.
        QTest::newRow("600 s later") << false << 600 << true;
        QTest::newRow("601 s later") << false << 601 << false;
        QTest::newRow("sticky, hours later") << true << 20000 << true;
    }

    void bannerLife()
    {
        QFETCH(bool, sticky);
        QFETCH(int, after);
        QFETCH(bool, shown);
        setting(QStringLiteral("notifications.sticky"), sticky);
        useHomeAgenda({meeting(QStringLiteral("5551112222"), QStringLiteral("Physics"), 240)});
        m_rem->tick();
        QVERIFY(m_rem->shown());
        advance(after);
        // The expiry takes place inside tick(). The refreshes queued in m_env.waiting are not run
        // in this case.
        m_rem->tick();
        QCOMPARE(m_rem->shown(), shown);
    }

    void signingOutClearsTheBanner()
    {
        // With the sticky setting on and the clock standing still, expiry cannot be what removes
        // the banner.
        setting(QStringLiteral("notifications.sticky"), true);
        useHomeAgenda({meeting(QStringLiteral("5551112222"), QStringLiteral("Physics"), 240)});
        m_rem->tick();
        QVERIFY(m_rem->shown());
        AppState::shared().setToken(std::nullopt);
        m_rem->tick();
        QVERIFY(!m_rem->shown());
    }

    void whereTheReminderGoes_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("mainUp");
        QTest::addColumn<bool>("inOtherMeeting");
        QTest::addColumn<bool>("card");
        QTest::addColumn<int>("attention");
        // Attention is asked for whenever the app is not active. The floating card also needs the
        // main window hidden or the app inactive, and is left out while another meeting is live.
        // The banner itself is set in all four rows.
        QTest::newRow("main window in front of an active app") << true << true << false << false << 0;
        QTest::newRow("app in the background") << false << true << false << true << 1;
        QTest::newRow("main window hidden away") << true << false << false << true << 0;
        QTest::newRow("in another meeting: no card") << false << true << true << false << 1;
    }

    void whereTheReminderGoes()
    {
        QFETCH(bool, active);
        QFETCH(bool, mainUp);
        QFETCH(bool, inOtherMeeting);
        QFETCH(bool, card);
        QFETCH(int, attention);
        m_env.active = active;
        m_env.mainUp = mainUp;
        // The id differs from the meeting's own. With the same id the reminder would be marked as
        // done and not shown at all.
        if (inOtherMeeting)
            m_env.live = QStringLiteral("9999999999");
        QStringList cues;
        // Records the speaker handed to each cue, so the comparison below checks both the chosen
        // device and that a single sound was played.
        m_host.soundCue = [&](const QString &speaker) {
            cues.append(speaker);
        };
        setting(QStringLiteral("speaker"), QStringLiteral("usb-headset"));
        // Opened before the tick, so that the line written during it is caught.
        const LogTail log;
        // An empty topic is replaced by "Meeting", and both the banner and the spoken text use
        // that word.
        useHomeAgenda({meeting(QStringLiteral("5551112222"), QStringLiteral(""), 180)});
        m_rem->tick();
        QVERIFY(m_rem->shown());
        QCOMPARE(m_rem->banner()->topic, QStringLiteral("Meeting"));
        const QList<ShToasts::Card> cards = cardsOf(ShToasts::kUpcomingMeeting);
        QCOMPARE(cards.size(), card ? 1 : 0);
        // One reminder in one place: the main window's card stays away while the floating one shows.
        QCOMPARE(m_rem->cardShown(), !card);
        if (card) {
            QCOMPARE(cards.constFirst().id, QStringLiteral("5551112222"));
            // Closing the floating card does not end the reminder. The banner is still set, so the
            // main window's card takes over.
            ShToasts::shared().close(cards.constFirst().serial);
            QVERIFY(m_rem->cardShown());
        }
        QCOMPARE(m_env.attention, attention);
        QCOMPARE(cues, QStringList{QStringLiteral("usb-headset")});
        QCOMPARE(said(QStringLiteral("Upcoming meeting. Meeting. ") + m_rem->banner()->when), 1);
        QVERIFY(log.lines().contains(QStringLiteral("notifications: upcoming-meeting reminder shown")));
    }

    void startFromTheBanner_data()
    {
        QTest::addColumn<bool>("live");
        QTest::newRow("starts the meeting as host") << false;
        QTest::newRow("only clears while a meeting window is live") << true;
    }

    // Starting from the banner always takes the banner down. The route changes to the meeting just
    // when no other meeting window is live, so a running meeting is not replaced.
    void startFromTheBanner()
    {
        QFETCH(bool, live);
        useHomeAgenda({meeting(QStringLiteral("5551112222"), QStringLiteral("Physics"), 120)});
        m_rem->tick();
        QVERIFY(m_rem->shown());
        if (live)
            m_env.live = QStringLiteral("9999999999");
        m_rem->startFromBanner();
        QVERIFY(!m_rem->shown());
        const AppRoute &route = AppState::shared().route();
        QCOMPARE(route.isMeeting(), !live);
        if (!live) {
            QCOMPARE(route.join.id.digits(), QStringLiteral("5551112222"));
            QCOMPARE(route.join.title, QStringLiteral("Physics"));
            QCOMPARE(route.join.meta, QStringLiteral("Meeting ID 5551112222"));
            QVERIFY(route.join.asHost);
        }
    }

    void accountChangeResets()
    {
        signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026"));
        // The seeded meetings are placed around the service's real start time, so the clock is set
        // to the present before the first tick.
        m_env.clock = QDateTime::currentDateTimeUtc();
        m_rem->tick();
        // Waits for both loads in one go, as a single run of the event loop may deliver both
        // answers.
        QVERIFY(TestEnv::waitFor([&] { return m_rem->itemsOk() && m_rem->recPrimed(); }));
        advance(15);
        m_rem->tick();
        QVERIFY(m_rem->shown());
        const QSet<QString> done = m_rem->done();
        const int gen = m_rem->generation();
        // The shown banner has queued its own refresh. Clearing it makes the count of 1 further
        // down stand for the entry from accountChanged() alone.
        m_env.waiting.clear(); // the banner's own clock

        m_rem->accountChanged();
        QVERIFY(!m_rem->shown());
        QVERIFY(!m_rem->itemsOk());
        QVERIFY(m_rem->items().isEmpty());
        // A time of zero lies before any clock value, so both loads are due at the next tick.
        QCOMPARE(m_rem->nextAt().toSecsSinceEpoch(), 0);
        QCOMPARE(m_rem->recNextAt().toSecsSinceEpoch(), 0);
        QVERIFY(!m_rem->recPrimed());
        QVERIFY(m_rem->recSeen().isEmpty());
        // The finished reminders survive the change, so going back to the same account does not
        // announce the same meeting start twice.
        QCOMPARE(m_rem->done(), done);
        // Moves on by one with each account change. The two late-answer cases further down check
        // that a load begun before the change is not used after it.
        QCOMPARE(m_rem->generation(), gen + 1);
        QCOMPARE(m_env.waiting.size(), 1);
        QCOMPARE(m_env.waiting.constFirst().first, 2.0);

        // The tick 2 s later loads the account's agenda at once.
        const int loads = m_service->count(QStringLiteral("GET"), kAgenda);
        m_env.waiting.constFirst().second();
        QVERIFY(m_rem->loading());
        QVERIFY(waitAgenda());
        QCOMPARE(m_service->count(QStringLiteral("GET"), kAgenda), loads + 1);

        // Signed out, no tick is scheduled.
        m_env.waiting.clear();
        // The token has to go first: accountChanged() schedules its tick just when somebody is
        // signed in.
        AppState::shared().setToken(std::nullopt);
        m_rem->accountChanged();
        QVERIFY(m_env.waiting.isEmpty());
    }

    void agendaFromTheService()
    {
        signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026"));
        m_env.clock = QDateTime::currentDateTimeUtc();
        m_rem->tick();
        QVERIFY(m_rem->loading());
        // Sending already sets the next try to one minute ahead, and a good answer then moves it
        // to ten minutes.
        QCOMPARE(m_rem->nextAt(), m_env.clock.addSecs(60));
        QVERIFY(waitAgenda());
        const std::optional<LoggedRequest> request = service().lastRequest(QStringLiteral("GET"), kAgenda);
        QVERIFY(request);
        QCOMPARE(request->query, QStringLiteral("scope=mine&from=") + ShDates::isoUtc(m_env.clock.addSecs(-3600)) +
                                     QStringLiteral("&to=") + ShDates::isoUtc(m_env.clock.addSecs(604800)));
        QVERIFY(m_rem->itemsOk());
        QCOMPARE(m_rem->nextAt(), m_env.clock.addSecs(600));
        QStringList ids;
        for (const ShReminders::Item &item : m_rem->items())
            ids.append(item.id);
        // The ended meeting and the personal room are not in it; the list is in start order.
        QCOMPARE(ids, (QStringList{"5128403617", "6039174825"}));
        QCOMPARE(m_rem->items().constFirst().meta, QStringLiteral("Meeting ID 512 840 3617 · 45 min"));
        QCOMPARE(m_rem->items().constFirst().topic, QStringLiteral("Parent evening planning"));

        // The seeded meeting starts a few minutes after the service did.
        advance(15);
        // The first tick went out with nothing loaded. This one reads the items that arrived
        // since.
        m_rem->tick();
        QCOMPARE(bannerId(), QStringLiteral("5128403617"));
        QVERIFY(m_rem->banner()->when.startsWith(QLatin1String("Starts in ")));
    }

    // A meeting renamed while its reminder is on show: the next agenda load renames the card,
    // the floating one too, without a restart.
    void aShownReminderFollowsARename()
    {
        signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026"));
        m_env.clock = QDateTime::currentDateTimeUtc();
        // With the main window down the reminder also opens a floating card, so the rename can be
        // checked in both places.
        m_env.mainUp = false;
        m_rem->tick();
        QVERIFY(waitAgenda());
        advance(15);
        m_rem->tick();
        QCOMPARE(bannerId(), QStringLiteral("5128403617"));
        QCOMPARE(m_rem->banner()->topic, QStringLiteral("Parent evening planning"));
        QCOMPARE(cardsOf(ShToasts::kUpcomingMeeting).size(), 1);
        // A copy, because the reload replaces the list it comes from while the start is still
        // needed for the second rename.
        const ShReminders::Item item = m_rem->items().constFirst();

        // Sends the old start and length along with the topic, so that the topic alone changes.
        // The start is part of the reminder's key, and a different one would count as a new
        // reminder instead of a rename.
        const auto rename = [&](const QString &topic) {
            return QCoro::waitFor(Api::call(QStringLiteral("PATCH"), QStringLiteral("/meetings/5128403617"),
                                            QJsonObject{{QStringLiteral("topic"), topic},
                                                        {QStringLiteral("scheduledAt"), ShDates::isoUtc(item.start)},
                                                        {QStringLiteral("durationMin"), 45}},
                                            *AppState::shared().token()));
        };
        const Api::Result renamed = rename(QStringLiteral("Parent evening: planning"));
        // The service is shared by the cases: the seeded name comes back whatever this one finds.
        const auto restore = qScopeGuard([&] { rename(QStringLiteral("Parent evening planning")); });
        QVERIFY2(renamed, qPrintable(renamed ? QString() : renamed.error().failure.body));
        // The last load set the next one ten minutes ahead. This call makes the agenda due again,
        // so the tick below loads it at once.
        m_rem->meetingsChanged();
        m_rem->tick();
        QVERIFY(waitAgenda());
        QVERIFY(m_rem->banner());
        QCOMPARE(m_rem->banner()->topic, QStringLiteral("Parent evening: planning"));
        const QList<ShToasts::Card> cards = cardsOf(ShToasts::kUpcomingMeeting);
        // Still one card: the open one is updated in place and no second one is added.
        QCOMPARE(cards.size(), 1);
        QVERIFY(cards.constFirst().panel);
        QCOMPARE(cards.constFirst().panel->property("sender").toString(), QStringLiteral("Parent evening: planning"));
    }

    void agendaFallsBackOn404()
    {
        signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026"));
        // Answers the agenda request with 404 once. That sends the load to the older list of
        // meetings, unlike the 500 in failedAgendaRetriesInAMinute, which counts as a failed load.
        service().injectFault(QStringLiteral("GET"), kAgenda, {404, R"({"message":"Cannot GET"})", 0, 1});
        m_env.clock = QDateTime::currentDateTimeUtc();
        m_rem->tick();
        QVERIFY(waitAgenda());
        QCOMPARE(m_service->count(QStringLiteral("GET"), kMine), 1);
        QVERIFY(m_rem->itemsOk());
        QStringList metas;
        for (const ShReminders::Item &item : m_rem->items()) {
            QVERIFY(item.id != QLatin1String("8802746153")); // the personal room
            metas.append(item.meta);
        }
        // Without a start (the staff briefing) a meeting is skipped; ended ones stay in the older list.
        metas.sort();
        // Both sides are sorted as text, so this compares which meetings are there and says
        // nothing about their order.
        QCOMPARE(metas, (QStringList{"Meeting ID 339 105 8274 · 30 min", "Meeting ID 512 840 3617 · 45 min",
                                     "Meeting ID 603 917 4825 · 60 min"}));
    }

    void readAgenda_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("metas");
        // Here false means no agenda could be read at all. That differs from a readable agenda
        // with nothing usable in it, which gives true and an empty list.
        QTest::newRow("a bare list is not the agenda") << QByteArray("[]") << false << QStringList{};
        QTest::newRow("items must be a list") << QByteArray(R"({"items":{}})") << false << QStringList{};
        // The third entry has no status and is accepted. Its length comes from its two times,
        // 09:00 to 10:30, which makes 90 minutes.
        QTest::newRow("other kinds and ended meetings are skipped")
            << QByteArray(
                   R"({"items":[{"kind":"booking","meetingId":"1","start":"2026-03-02T09:00:00Z"},)"
                   R"({"kind":"schedule","status":"ended","meetingId":"2","start":"2026-03-02T09:00:00Z"},)"
                   R"({"kind":"schedule","meetingId":"3","meetingIdFormatted":"3","start":"2026-03-02T09:00:00Z",)"
                   R"("end":"2026-03-02T10:30:00Z"}]})")
            << true << QStringList{QStringLiteral("Meeting ID 3 · 90 min")};
        // The meeting stays but shows no length, and the durationMin of 30 does not step in for
        // the wrong end. The start also shows that milliseconds are accepted.
        QTest::newRow("an end before the start gives no duration")
            << QByteArray(R"({"items":[{"kind":"schedule","meetingId":"4","meetingIdFormatted":"4",)"
                          R"("start":"2026-03-02T09:00:00.000Z","end":"2026-03-02T08:00:00Z","durationMin":30}]})")
            << true << QStringList{QStringLiteral("Meeting ID 4")};
        // Each bad entry is dropped by itself, including the bare number 7, and the body as a
        // whole still counts as read.
        QTest::newRow("no id, no start or an unreadable start is skipped")
            << QByteArray(
                   R"({"items":[{"kind":"schedule","start":"2026-03-02T09:00:00Z"},)"
                   R"({"kind":"schedule","meetingId":"5"},{"kind":"schedule","meetingId":"6","start":"soon"},7]})")
            << true << QStringList{};
    }

    void readAgenda()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, read);
        QFETCH(QStringList, metas);
        const auto items = ShReminders::readAgenda(body);
        QCOMPARE(items.has_value(), read);
        QStringList got;
        for (const ShReminders::Item &item : items.value_or(QList<ShReminders::Item>{}))
            got.append(item.meta);
        QCOMPARE(got, metas);
    }

    void failedAgendaRetriesInAMinute()
    {
        service().injectFault(QStringLiteral("GET"), kAgenda, {500, R"({"message":"down"})", 0, 1});
        m_rem->tick();
        QVERIFY(waitAgenda());
        QVERIFY(!m_rem->itemsOk());
        QVERIFY(!m_rem->loading());
        // The clock has not moved since the tick, so this is exactly one minute after the request
        // went out. With loading() false again, nothing holds up that retry.
        QCOMPARE(m_rem->nextAt(), m_env.clock.addSecs(60));
    }

    void meetingsChangedWhileLoading()
    {
        // Status 0 leaves the real answer as it is and just delays it, which keeps the load open
        // long enough for meetingsChanged() to arrive during it.
        service().injectFault(QStringLiteral("GET"), kAgenda, {0, {}, 300, 1});
        m_rem->tick();
        QVERIFY(m_rem->loading());
        m_rem->meetingsChanged();
        // The answer on its way may have been put together before the change. It is still taken
        // over, but the next load becomes due at once and not in ten minutes.
        QVERIFY(m_rem->stale());
        QVERIFY(waitAgenda());
        QVERIFY(m_rem->itemsOk());
        QCOMPARE(m_rem->nextAt().toSecsSinceEpoch(), 0); // the next tick loads again
    }

    void lateAgendaOfAnEarlierAccountIsDropped()
    {
        signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026"));
        m_env.clock = QDateTime::currentDateTimeUtc();
        // The delay has to outlast the second sign-in and the making of the spy below, because
        // both answers are counted there.
        service().injectFault(QStringLiteral("GET"), kAgenda, {0, {}, 600, 1});
        m_rem->tick(); // the owner's load, slow
        signIn(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
        m_rem->accountChanged();
        // The owner's request is still under way here. If it still counted as loading, the next
        // tick would not ask for the teacher's agenda.
        QVERIFY2(!m_rem->loading(), "the new account's load is not held back");
        m_env.waiting.constFirst().second(); // the teacher's load
        QSignalSpy answered(m_rem.get(), &ShReminders::agendaAnswered);
        // The signal also comes for the answer that is dropped. Waiting for two makes sure the
        // owner's late answer has really arrived before the list is checked.
        QVERIFY(TestEnv::waitFor([&] { return answered.count() == 2; }, 5000));
        QStringList ids;
        for (const ShReminders::Item &item : m_rem->items())
            ids.append(item.id);
        QCOMPARE(ids, QStringList{QStringLiteral("2650813947")});
    }

    void recordingReadyRule()
    {
        // The user id of the signed-in student. The service lists a recording for its owner, so
        // one added under another id would not appear in this poll.
        const QString me = QStringLiteral("u-student1");
        addRec(me, QStringLiteral("r-old-ready"), QStringLiteral("ready"), 3600);
        addRec(me, QStringLiteral("r-later"), QStringLiteral("processing"), 600);
        m_rem->tick();
        QVERIFY(waitRecordings());
        QVERIFY(m_rem->recPrimed());
        QVERIFY(cardsOf(ShToasts::kRecordingReady).isEmpty()); // the first poll only learns
        // Only finished recordings are remembered. The one still processing stays out, so it can
        // be announced when a later poll finds it ready.
        QCOMPARE(m_rem->recSeen(), QSet<QString>{QStringLiteral("r-old-ready")});

        // Not yet a minute: no poll.
        const int polls = m_service->count(QStringLiteral("GET"), kRecs);
        // 45 s is short of the one-minute interval. The 15 s added further down bring it to 60 and
        // let the second poll go out.
        advance(45);
        m_rem->tick();
        QCOMPARE(m_service->count(QStringLiteral("GET"), kRecs), polls);

        // The status "transcribed" counts as ready just as "ready" does, so this change makes the
        // recording new to the second poll.
        ServiceRecordings::setStatus(service(), QStringLiteral("r-later"), QStringLiteral("transcribed"));
        // Ready and not seen before, but 49 hours old: it is remembered without a card.
        addRec(me, QStringLiteral("r-two-days"), QStringLiteral("ready"), 49 * 3600);
        const int notesBefore = m_service->count(QStringLiteral("GET"), QStringLiteral("/v1/notes"));
        advance(15);
        const LogTail log;
        m_rem->tick();
        QVERIFY(waitRecordings());
        const QList<ShToasts::Card> cards = cardsOf(ShToasts::kRecordingReady);
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards.constFirst().id, QStringLiteral("r-later"));
        QCOMPARE(said(QStringLiteral("Your recording is ready")), 1);
        QVERIFY(log.lines().contains(QStringLiteral("notifications: new recording available")));
        QVERIFY(m_rem->recSeen().contains(QStringLiteral("r-two-days")));
        // The search index reloads after a new recording.
        QVERIFY(TestEnv::waitFor(
            [&] { return m_service->count(QStringLiteral("GET"), QStringLiteral("/v1/notes")) == notesBefore + 1; }));
    }

    // The reload of the search index hangs on a recording being newly seen, not on a card being
    // shown. An old recording gets no card but must still become searchable.
    void oldRecordingStillReloadsTheIndex()
    {
        const QString me = QStringLiteral("u-student1");
        m_rem->tick();
        QVERIFY(waitRecordings());
        addRec(me, QStringLiteral("r-two-days"), QStringLiteral("ready"), 49 * 3600);
        const int notesBefore = m_service->count(QStringLiteral("GET"), QStringLiteral("/v1/notes"));
        advance(60);
        m_rem->tick();
        QVERIFY(waitRecordings());
        QVERIFY(cardsOf(ShToasts::kRecordingReady).isEmpty());
        QVERIFY(TestEnv::waitFor(
            [&] { return m_service->count(QStringLiteral("GET"), QStringLiteral("/v1/notes")) == notesBefore + 1; }));
    }

    void fiveReadyGiveThreeCards()
    {
        const QString me = QStringLiteral("u-student1");
        m_rem->tick();
        QVERIFY(waitRecordings());
        // Ages run from 600 s for r-0 down to 360 s for r-4, so a higher number is a newer
        // recording.
        for (int i = 0; i < 5; ++i)
            addRec(me, QStringLiteral("r-%1").arg(i), QStringLiteral("ready"), 600 - i * 60, i == 0 ? 1500 : 0,
                   i == 1 ? QString() : QStringLiteral("Lesson %1").arg(i));
        advance(60);
        m_rem->tick();
        QVERIFY(waitRecordings());
        const QList<ShToasts::Card> cards = cardsOf(ShToasts::kRecordingReady);
        // Newest first from the service: r-4, r-3, r-2 are announced; r-4 is the newest card.
        QStringList ids;
        for (const ShToasts::Card &c : cards)
            ids.append(c.id);
        // Cards are listed from oldest to newest, and the two oldest recordings get none. The
        // spoken text comes once for the whole poll, not once for each card.
        QCOMPARE(ids, (QStringList{"r-2", "r-3", "r-4"}));
        QCOMPARE(said(QStringLiteral("Your recording is ready")), 1);
    }

    void previewAndTitleOfARecordingCard()
    {
        const QString me = QStringLiteral("u-student1");
        m_rem->tick();
        QVERIFY(waitRecordings());
        // 1501 s is just over 25 minutes and the preview rounds up to 26. The missing topic makes
        // the card fall back to "Class recording".
        addRec(me, QStringLiteral("r-long"), QStringLiteral("ready"), 60, 1501, QString());
        advance(60);
        m_rem->tick();
        QVERIFY(waitRecordings());
        const QList<ShToasts::Card> cards = cardsOf(ShToasts::kRecordingReady);
        QCOMPARE(cards.size(), 1);
        QQuickWindow *panel = cards.constFirst().panel;
        QVERIFY(panel);
        QCOMPARE(panel->property("cardTitle").toString(), QStringLiteral("Class recording"));
        QCOMPARE(panel->property("sender").toString(), QStringLiteral("New recording available"));
        QCOMPARE(panel->property("preview").toString(), QStringLiteral("Ready to watch · 26 min"));
    }

    // The poll still runs while silenced and remembers what it finds. The recording is therefore
    // no longer new when the silence ends, and the third poll shows no card for it.
    void silencedPollsAnnounceNothingLater()
    {
        const QString me = QStringLiteral("u-student1");
        m_rem->tick();
        QVERIFY(waitRecordings());
        addRec(me, QStringLiteral("r-new"), QStringLiteral("ready"), 60);
        ShHomeModel::shared().setPresence(2);
        advance(60);
        m_rem->tick();
        QVERIFY(waitRecordings());
        ShHomeModel::shared().setPresence(0);
        advance(60);
        m_rem->tick();
        QVERIFY(waitRecordings());
        QVERIFY(cardsOf(ShToasts::kRecordingReady).isEmpty());
    }

    void recordingsOffThenOnStartsSilently()
    {
        const QString me = QStringLiteral("u-student1");
        m_rem->tick();
        QVERIFY(waitRecordings());
        setting(QStringLiteral("notifications.recordings"), false);
        advance(60);
        const int polls = m_service->count(QStringLiteral("GET"), kRecs);
        m_rem->tick();
        // Turning the setting off stops the polling and also forgets that a first poll was made.
        // After it is turned on again, the next poll just learns what is there.
        QVERIFY(!m_rem->recPrimed());
        QCOMPARE(m_service->count(QStringLiteral("GET"), kRecs), polls);
        addRec(me, QStringLiteral("r-new"), QStringLiteral("ready"), 60);
        setting(QStringLiteral("notifications.recordings"), true);
        advance(60);
        m_rem->tick();
        QVERIFY(waitRecordings());
        QVERIFY(m_rem->recPrimed());
        QVERIFY(cardsOf(ShToasts::kRecordingReady).isEmpty());
    }

    void lateRecordingsOfAnEarlierAccountAreDropped()
    {
        addRec(QStringLiteral("u-student1"), QStringLiteral("r-sam"), QStringLiteral("ready"), 60);
        addRec(QStringLiteral("u-student2"), QStringLiteral("r-lena"), QStringLiteral("ready"), 60);
        service().injectFault(QStringLiteral("GET"), kRecs, {0, {}, 600, 1});
        m_rem->tick(); // Sam's poll, slow
        signIn(QStringLiteral("lena.fischer@northfield.test"), kStudentPassword);
        m_rem->accountChanged();
        m_env.waiting.constFirst().second(); // Lena's poll
        QSignalSpy answered(m_rem.get(), &ShReminders::recordingsAnswered);
        // As with the agenda, both answers are waited for, so the slow one from the first account
        // has had its chance to add its recording.
        QVERIFY(TestEnv::waitFor([&] { return answered.count() == 2; }, 5000));
        QCOMPARE(m_rem->recSeen(), QSet<QString>{QStringLiteral("r-lena")});
        QVERIFY(m_rem->recPrimed());
    }

    void reminderLayerShowsTheCard()
    {
        // The long topic is there to show that the card keeps its fixed width of 340 and does not
        // grow with the text.
        useHomeAgenda({meeting(QStringLiteral("5551112222"),
                               QStringLiteral("A very long topic for the weekly "
                                              "planning of the whole science department"),
                               120)});
        m_rem->tick();
        QVERIFY(m_rem->shown());
        QQmlComponent component(&m_engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Notify/qml/ShReminderLayer.qml")));
        std::unique_ptr<QObject> layer(component.createWithInitialProperties(
            {{"model", QVariant::fromValue(m_rem.get())}, {"live", QVariant::fromValue(&ShLive::shared())}}));
        QVERIFY2(layer, qPrintable(component.errorString()));
        auto *root = qobject_cast<QQuickItem *>(layer.get());
        // The layer has no parent that would give it a size, and the position checked below is
        // measured from its right edge.
        root->setSize(QSizeF(1280, 800));
        QQuickItem *card = nullptr;
        for (QQuickItem *item : root->findChildren<QQuickItem *>()) {
            // The card and its loader are found by a property that marks them out, so renaming an
            // object in the QML does not break the search.
            if (item->property("canStart").isValid())
                card = item;
        }
        QVERIFY(card);
        QCOMPARE(card->width(), 340.0);
        QVERIFY(card->property("canStart").toBool());
        const QPointF corner = card->mapToItem(root, QPointF(card->width(), 0));
        // The card's top right corner sits 16 from the right edge and 58 from the top: 1280 - 16 =
        // 1264.
        QCOMPARE(corner, QPointF(1280 - 16, 58));
        QCOMPARE(ShReminders::cardLabel(m_rem->banner()->topic, m_rem->banner()->when),
                 QStringLiteral("Upcoming meeting, ") + m_rem->banner()->topic + QStringLiteral(", ") +
                     m_rem->banner()->when);
        QObject *loader = nullptr;
        for (QObject *child : root->findChildren<QObject *>()) {
            if (child->property("sourceComponent").isValid())
                loader = child;
        }
        QVERIFY(loader);
        // Ties the card to the loader. After dismiss() the loader's item is null, which shows that
        // the card is unloaded and not merely hidden.
        QCOMPARE(loader->property("item").value<QObject *>(), card);

        // The card on show reads the time text afresh as the clock moves.
        const QString before = card->property("when").toString();
        QVERIFY(before.startsWith(QStringLiteral("Starts in 2 minutes")));
        QCOMPARE(m_env.waiting.size(), 1);
        // From 120 s the first refresh is due after 59.001 s. That leaves 60.999 s, which cuts to
        // 60 and reads "1 minute".
        m_env.clock = m_env.clock.addMSecs(qint64(m_env.waiting.constFirst().first * 1000));
        m_env.waiting.takeFirst().second();
        QVERIFY(card->property("when").toString().startsWith(QStringLiteral("Starts in 1 minute")));

        // A picture of the card in each mode, when asked for.
        for (const bool dark : {false, true}) {
            // Set before the window takes its colour, since TdxTheme::card() is read once there
            // and would otherwise give the previous mode's colour.
            ShThemeState::set(dark, 0);
            QQuickWindow window;
            window.resize(400, 200);
            window.setColor(TdxTheme::card());
            // Declared after the window, so it is destroyed first. setParentItem() sets the visual
            // parent alone, and this pointer stays the owner of the item.
            std::unique_ptr<QObject> shown(component.createWithInitialProperties(
                {{"model", QVariant::fromValue(m_rem.get())}, {"live", QVariant::fromValue(&ShLive::shared())}}));
            auto *item = qobject_cast<QQuickItem *>(shown.get());
            item->setParentItem(window.contentItem());
            item->setSize(QSizeF(400, 200));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(QmlWarnings::grabIfAsked(&window, dark ? QStringLiteral("reminder-card-dark")
                                                           : QStringLiteral("reminder-card-light")));
        }
        // The theme is shared by the whole process, so the light mode is put back.
        ShThemeState::set(false, 0);
        m_rem->dismiss();
        QCOMPARE(loader->property("item").value<QObject *>(), nullptr);
    }
};

TANDRO_TEST_MAIN(TestShReminders)
#include "tst_sh_reminders.moc"
