/*
 * Tests two helpers: one turns chat events into spoken announcements, the other looks at the
 * status line some time after a meeting start and passes on an error found there. A fake announcer
 * records what is said, and the status line is a static value that the cases write and the watch
 * reads through a double. The settings, the route and that line outlive a case, so init() resets
 * them before each data row. The watch cases run in real time and need the event loop to turn
 * while they wait.
 */
#include "PgA11y.h"
#include "PgStartWatch.h"
#include "ShSeverity.h"

#include "AppState.h"
#include "SettingsStore.h"
#include "TestEnv.h"
#include "fake/FakeAnnouncer.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWindow>

namespace {

// The home model's status line, as the watch sees it.
struct HomeHint
{
    // No value means there is no status line at all, which is not the same as an empty text; the
    // "empty hint" row sets the latter.
    std::optional<QString> text;
    int severity = ShSeverity::Error;
};

// The double and the cases share this one instance. Writing through the reference is how a case
// plays the home model.
HomeHint &home()
{
    static HomeHint h;
    return h;
}

} // namespace

// The watch reads the status line above.
class HintDouble final : public PgStartWatch::Hint
{
public:
    // Drops the text and leaves the severity as it was, so the severity has meaning only while
    // there is a text.
    void clear() override { home().text.reset(); }
    std::optional<QString> text() const override { return home().text; }
    int severity() const override { return home().severity; }
    // Asks the real AppState, so a case changes the answer with setRoute() and not through the
    // double.
    bool inMeeting() const override { return AppState::shared().route().isMeeting(); }
};

class TestPgA11y : public QObject
{
    Q_OBJECT

    HintDouble m_hint;

    // Declared before m_a11y, which is built from it: members are initialised in the order of
    // declaration.
    FakeAnnouncer m_announcer;
    PgA11y m_a11y{m_announcer, SettingsStore::shared()};

    QStringList said() const
    {
        QStringList texts;
        for (const auto &s : m_announcer.said)
            texts << s.text;
        return texts;
    }

private slots:
    void initTestCase()
    {
        PgStartWatch::setHint(&m_hint);
    }

    void init()
    {
        m_announcer.said.clear();
        // The key is removed, not set to true, so the chat cases also show that speaking is what
        // happens without a stored choice.
        SettingsStore::shared().remove(QStringLiteral("accessibility.alert.imChat"));
        AppState::shared().setRoute(AppRoute::home());
        home() = {};
    }

    // A count of 1 names the sender, a higher count gives the number and leaves the name out, and
    // 0 or less says nothing. An empty name is not replaced, so that text ends in a blank.
    void teamChat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << "Daniel" << 0 << QStringList();
        QTest::newRow("negative") << "Daniel" << -2 << QStringList();
        QTest::newRow("one") << "Daniel Okafor" << 1 << QStringList{"New chat message from Daniel Okafor"};
        QTest::newRow("one without a name") << "" << 1 << QStringList{"New chat message from "};
        QTest::newRow("several") << "Daniel" << 3 << QStringList{"3 new chat messages"};
    }

    void teamChat()
    {
        QFETCH(QString, name);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        m_a11y.teamChat(name, count);
        QCOMPARE(said(), expected);
        // In the silent rows this loop has nothing to visit, and the comparison above is the whole
        // check.
        for (const auto &s : m_announcer.said)
            QCOMPARE(s.priority, PgA11y::kPriority);
    }

    void settingSilencesTeamChat()
    {
        SettingsStore::shared().set(QStringLiteral("accessibility.alert.imChat"), QJsonValue(false));
        // Without the setting this would say "2 new chat messages", so the silence comes from the
        // stored false.
        m_a11y.teamChat(QStringLiteral("Daniel"), 2);
        QVERIFY(said().isEmpty());
        m_a11y.raise(QString(), QStringLiteral("no kind reads no setting"));
        QCOMPARE(said(), QStringList{QStringLiteral("no kind reads no setting")});
        m_a11y.raise(QStringLiteral("other"), QString());
        QCOMPARE(said().size(), 1); // an empty text says nothing
    }

    void announcesOnTheWindowOrTheApplication()
    {
        // Has to come before the window exists: with no window the announcement is attached to the
        // application object.
        m_a11y.say(QStringLiteral("alone"));
        QCOMPARE(m_announcer.said.last().element.data(), QCoreApplication::instance());
        QWindow window;
        window.resize(200, 100);
        window.show();
        m_a11y.say(QStringLiteral("with a window"));
        QCOMPARE(m_announcer.said.last().element.data(), &window);
    }

    void watchReportsAnErrorHint()
    {
        home().text = QStringLiteral("stale hint");
        QStringList reported;
        PgStartWatch::start([&](const QString &t) { reported << t; });
        QVERIFY(!home().text); // the start clears the status line
        home() = {QStringLiteral("The meeting could not be started."), ShSeverity::Error};
        // Stops 300 ms short of the delay to show that the hint is not reported early. The wait
        // below then has 1500 ms for the remaining 300.
        QTest::qWait(PgStartWatch::kDelayMs - 300);
        QVERIFY(reported.isEmpty());
        QVERIFY(TestEnv::waitFor([&] { return !reported.isEmpty(); }, 1500));
        QCOMPARE(reported, QStringList{QStringLiteral("The meeting could not be started.")});
        // Leaves time for a second report to turn up, since one start may report just once.
        QTest::qWait(200);
        QCOMPARE(reported.size(), 1);
    }

    void onlyTheNewestStartReports()
    {
        QStringList reported;
        PgStartWatch::start([&](const QString &t) { reported << QStringLiteral("first ") + t; });
        // Puts the two starts a second apart. Had the first watch stayed alive, it would come due
        // a second before the second one and put "first failed" in the list.
        QTest::qWait(1000);
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        PgStartWatch::start([&](const QString &t) { reported << QStringLiteral("second ") + t; });
        home() = {QStringLiteral("failed"), ShSeverity::Warning};
        QVERIFY(TestEnv::waitFor([&] { return !reported.isEmpty(); }, 4000));
        // Measured from the second start, so the report waited for that start's own delay. The 20
        // ms allow for a timer that fires slightly early.
        QVERIFY(sinceSecond.elapsed() >= PgStartWatch::kDelayMs - 20);
        QCOMPARE(reported, QStringList{QStringLiteral("second failed")});
    }

    // Each row gives one reason for silence: the meeting did open, the hint is no failure, or
    // there is no text to pass on.
    void watchStaysQuiet_data()
    {
        QTest::addColumn<bool>("meeting");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("severity");
        QTest::newRow("route became a meeting") << true << "failed" << int(ShSeverity::Error);
        QTest::newRow("success hint") << false << "Meeting started" << int(ShSeverity::Success);
        QTest::newRow("empty hint") << false << "" << int(ShSeverity::Error);
    }

    void watchStaysQuiet()
    {
        QFETCH(bool, meeting);
        QFETCH(QString, text);
        QFETCH(int, severity);
        bool reported = false;
        PgStartWatch::start([&](const QString &) { reported = true; });
        // Set after start(), which clears the status line and would wipe a hint written earlier.
        home() = {text, severity};
        if (meeting) {
            MeetingJoin join;
            join.id = MeetingId::parse(QStringLiteral("3729900572"));
            AppState::shared().setRoute(AppRoute::meeting(join));
        }
        // Waits 300 ms past the delay, so silence means the watch decided against a report and not
        // that it was still waiting.
        QTest::qWait(PgStartWatch::kDelayMs + 300);
        QVERIFY(!reported);
    }
};

TANDRO_TEST_MAIN(TestPgA11y)
#include "tst_pg_a11y.moc"
