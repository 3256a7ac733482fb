/*
 * Drives the idle rule with a clock set by hand and compares the resulting presence after every
 * step. A table row is a list of steps, each changing one input: the idle time, the chosen
 * presence, the route, a setting or the sign-in. A tick after each step has the rule look at its
 * inputs, and then the home model and the presence feed must agree. Those objects are shared by
 * the whole process, so a sign-in helper runs before each test and row.
 */
#include "AppState.h"
#include "IdleSignIn.h"
#include "LogTail.h"
#include "SettingsStore.h"
#include "ShHomeModel.h"
#include "ShIdle.h"
#include "ShPresenceFeed.h"
#include "TestEnv.h"
#include "fake/FakeIdleClock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// One change to one input. The kind decides how value is read: a double for Idle, an int for
// Presence and Minutes, a bool for Route and Setting. SignOut doesn't read it.
struct Step
{
    enum Kind { Idle, Presence, Route, Setting, Minutes, SignOut };
    Kind kind;
    QVariant value;
};

using Steps = QList<Step>;

Step idle(double seconds)
{
    return {Step::Idle, seconds};
}
Step choose(int presence)
{
    return {Step::Presence, presence};
}
// True opens a meeting route and false goes back to the home route.
Step meeting(bool on)
{
    return {Step::Route, on};
}
Step awayWhenIdle(bool on)
{
    return {Step::Setting, on};
}
Step minutes(int value)
{
    return {Step::Minutes, value};
}

MeetingJoin join()
{
    MeetingJoin j;
    j.id = MeetingId::parse(QStringLiteral("1234567890"));
    return j;
}

} // namespace

// Lets a list of steps be a column of test data. The macro specialises a Qt template and so has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Steps)

// Idle auto-away: only "available" becomes "away", and only its own "away" is undone.
class TestIdle : public QObject
{
    Q_OBJECT

    FakeIdleClock *m_clock = nullptr;

    void apply(const Step &step)
    {
        SettingsStore &s = SettingsStore::shared();
        switch (step.kind) {
        case Step::Idle:
            // Only changes what the next reading will be; the rule sees it at the following tick.
            m_clock->seconds = step.value.toDouble();
            break;
        case Step::Presence:
            ShHomeModel::shared().setPresence(step.value.toInt());
            break;
        case Step::Route:
            AppState::shared().setRoute(step.value.toBool() ? AppRoute::meeting(join()) : AppRoute::home());
            break;
        case Step::Setting:
            s.set(QStringLiteral("general.awayWhenIdle"), QJsonValue(step.value.toBool()));
            break;
        case Step::Minutes:
            s.set(QStringLiteral("general.awayMinutes"), QJsonValue(step.value.toInt()));
            break;
        case Step::SignOut:
            AppState::shared().setUser(std::nullopt);
            break;
        }
    }

private slots:
    void initTestCase() { m_clock = IdleSignIn::installClock(); }

    void init() { IdleSignIn::signInAvailable(*m_clock); }

    // Each step is followed by one check; `after` is the presence after each check.
    void transitions_data()
    {
        QTest::addColumn<Steps>("steps");
        // 0 is available, 1 is away and 2 is do not disturb. The list needs one value for each
        // step, since both are read with the same index.
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("awayLines");

        // The limit itself counts as idle: 899 s is too short, while 900 s, 15 times 60, is
        // enough.
        QTest::newRow("idle 15 min: away; back: available")
            << Steps{idle(899), idle(900), idle(2000), idle(3)} << QList<int>{0, 1, 1, 0} << 1;
        QTest::newRow("do not disturb stays however long the user is idle")
            << Steps{choose(2), idle(5000), idle(1)} << QList<int>{2, 2, 2} << 0;
        QTest::newRow("an away the user chose stays when they come back")
            << Steps{choose(1), idle(5000), idle(1)} << QList<int>{1, 1, 1} << 0;
        QTest::newRow("a presence chosen while auto-away stays")
            << Steps{idle(900), choose(2), idle(1)} << QList<int>{1, 2, 2} << 1;
        // The idle time stays at 5000 s when the meeting ends, so the tick after it sets away at
        // once. That is the second log line.
        QTest::newRow("a meeting undoes the auto-away, and none happens during it")
            << Steps{idle(900), meeting(true), idle(5000), meeting(false)} << QList<int>{1, 0, 0, 1} << 2;
        QTest::newRow("turning the setting off undoes the auto-away")
            << Steps{idle(900), awayWhenIdle(false), idle(9000)} << QList<int>{1, 0, 0} << 1;
        // With 0 taken literally the user would be away at once; counted as 1, the change comes at
        // 60 s and not at 59 s.
        QTest::newRow("0 minutes count as 1") << Steps{minutes(0), idle(59), idle(60)} << QList<int>{0, 0, 1} << 1;
        QTest::newRow("600 minutes count as 60")
            << Steps{minutes(600), idle(3599), idle(3600)} << QList<int>{0, 0, 1} << 1;
        QTest::newRow("signed out: nothing happens, an auto-away is undone")
            << Steps{idle(900), {Step::SignOut, {}}, idle(9000)} << QList<int>{1, 0, 0} << 1;
    }

    void transitions()
    {
        QFETCH(Steps, steps);
        QFETCH(QList<int>, after);
        QFETCH(int, awayLines);
        // The idle time comes through the lambda at the moment it is called, so the steps can
        // change it after the object is built.
        ShIdle idle(AppState::shared(), SettingsStore::shared(), ShHomeModel::shared(), ShPresenceFeed::shared(),
                    [this] { return m_clock->seconds; });
        LogTail log;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            apply(steps[i]);
            idle.tick();
            QCOMPARE(ShHomeModel::shared().presence(), after[i]);
            QCOMPARE(ShPresenceFeed::shared().value(), after[i]);
        }
        const QStringList lines = log.lines().filter(QStringLiteral("status Away"));
        QCOMPARE(lines.size(), awayLines);
    }

    void awayLogLine()
    {
        ShIdle idle(AppState::shared(), SettingsStore::shared(), ShHomeModel::shared(), ShPresenceFeed::shared(),
                    [this] { return m_clock->seconds; });
        LogTail log;
        m_clock->seconds = 15 * 60;
        idle.tick();
        QVERIFY(idle.autoAway());
        // The whole list is compared, so going away may write this line and no other.
        QCOMPARE(log.lines(), QStringList{QStringLiteral("general: inactive for 15 min - status Away")});
        m_clock->seconds = 0;
        idle.tick();
        QVERIFY(!idle.autoAway());
        QCOMPARE(log.lines().size(), 1); // coming back writes nothing
    }

    void feedValues_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("value");
        QTest::newRow("away") << 1 << 1;
        QTest::newRow("do not disturb") << 2 << 2;
        QTest::newRow("7 is taken as available") << 7 << 0;
        QTest::newRow("-1 is taken as available") << -1 << 0;
    }

    void feedValues()
    {
        QFETCH(int, set);
        ShPresenceFeed feed(nullptr);
        // Starting at 1 makes the "away" row a repeat of the current value, while the other rows
        // are real changes.
        feed.set(1);
        QSignalSpy changed(&feed, &ShPresenceFeed::valueChanged);
        feed.set(set);
        QTEST(feed.value(), "value");
        QCOMPARE(changed.size(), feed.value() == 1 ? 0 : 1); // the current value again publishes nothing
    }
};

TANDRO_TEST_MAIN(TestIdle)
#include "tst_idle.moc"
