/*
 * Runs the home model on a clock that stands still until a test moves it: at() sets the time and
 * ticks once, so hours or days pass without waiting. init() signs in at 10:00 on 14 April 2026 and
 * waits until the agenda has stopped loading, which gives every test the same idle start. Presence
 * lives in three places, the model, the shared feed and the home file, and the tests check where
 * these agree and where they are meant to differ.
 */
#include "Api.h"
#include "AppState.h"
#include "HomeWorld.h"
#include "ShHomeModel.h"
#include "ShHomePrefs.h"
#include "ShPresenceFeed.h"
#include "TdxPaths.h"
#include "TestEnv.h"

#include <QSignalSpy>
#include <QTest>

// Presence with a timed do-not-disturb, and the home clock that ends it, follows the date and
// reloads the agenda when the day changes; driven by a clock the test moves.
class TestHomePresence : public QObject
{
    Q_OBJECT

    HomeWorld m_world;
    std::unique_ptr<ShHomeModel> m_home;

    // Reads the file anew on each call, so it shows what a later start would find and not what the
    // model holds in memory.
    static int storedPresence()
    {
        return ShHomePrefs::readHome(ShHomePrefs::read(TdxPaths::appFile(ShHomePrefs::kHomeFile))).presence;
    }

    // However far the time jumps, the model sees a single tick. A time set without this call goes
    // unnoticed until the next tick.
    void at(const QDate &date, const QTime &time)
    {
        m_world.now = QDateTime(date, time);
        m_home->tickClock();
    }

private slots:
    void initTestCase()
    {
        Api::setBase(QStringLiteral("http://127.0.0.1:9/v1"));
        // The expected texts, such as "10:00 AM" and "Tuesday, April 14", depend on this; the
        // locale of the machine would otherwise decide them.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // minutes, no seconds
    }

    void init()
    {
        clearHomeSettings();
        // A change of date reloads the agenda only while there is a token, so the tests need one
        // to count as signed in.
        AppState::shared().setToken(QStringLiteral("session"));
        m_world = HomeWorld();
        // The time is set before the model is built and signed in, so the day it starts from is
        // the 14th and not the real date.
        m_world.now = QDateTime(QDate(2026, 4, 14), QTime(10, 0));
        m_home = m_world.model();
        m_home->onSignedIn(QJsonObject{{"name", "Ann"}, {"email", "ann@northfield.test"}});
        // Nothing answers the agenda there: it fails at once.
        QVERIFY(TestEnv::waitFor([this] { return !m_home->agendaLoading(); }));
    }

    void cleanup()
    {
        m_home.reset();
        AppState::shared().setToken(std::nullopt);
    }

    // A length counts only for do not disturb, so the 30 minutes in the last two rows set no end.
    // The value 7 stays 7 in the model and in the file; only the feed turns it into 0.
    void setPresence_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("fed");
        QTest::addColumn<bool>("timed");
        QTest::newRow("do not disturb for 30 minutes") << 2 << 30 << 2 << true;
        QTest::newRow("do not disturb without an end") << 2 << 0 << 2 << false;
        QTest::newRow("away clears a timed end") << 1 << 30 << 1 << false;
        QTest::newRow("an unknown value is fed as available") << 7 << 30 << 0 << false;
    }

    void setPresence()
    {
        QFETCH(int, value);
        QFETCH(int, minutes);
        // Sets an end first. Without it the rows that expect no end would pass even if the second
        // call forgot to clear the old one.
        m_home->setPresence(2, 45);
        m_home->setPresence(value, minutes);
        QCOMPARE(m_home->presence(), value);
        QTEST(ShPresenceFeed::shared().value(), "fed");
        QTEST(m_home->dndUntil().has_value(), "timed");
        QCOMPARE(storedPresence(), value);
    }

    // Idle detection assigns presence directly: the feed hears it, nothing is saved or timed.
    void directAssignment()
    {
        m_home->setPresence(2, 30);
        // The form with one argument goes past saving and timing: the feed changes to 1, while the
        // file keeps 2 and the end set before stays in place.
        m_home->setPresence(ShHomeModel::kAway);
        QCOMPARE(ShPresenceFeed::shared().value(), 1);
        QCOMPARE(storedPresence(), 2);
        QVERIFY(m_home->dndUntil().has_value());
    }

    // Set at 10:00 for 30 minutes, it still holds at 10:29:59 and ends on the tick at exactly
    // 10:30. The end also writes 0 to the file, so a restart does not bring it back.
    void timedEndsAtItsTime()
    {
        m_home->setPresence(2, 30);
        at(QDate(2026, 4, 14), QTime(10, 29, 59));
        QCOMPARE(m_home->presence(), 2);
        at(QDate(2026, 4, 14), QTime(10, 30));
        QCOMPARE(m_home->presence(), 0);
        QCOMPARE(storedPresence(), 0);
        QVERIFY(!m_home->dndUntil());
    }

    // Set late in the evening, it runs past midnight: the date change reloads the agenda but the
    // do-not-disturb lasts until its own end.
    void timedEndsAfterMidnight()
    {
        // 23:50 plus 20 minutes is 00:10 on the next day, so the end needs a date as well as a
        // time. The tick at 00:05 changes the date only, and the one at 00:10 ends the
        // do-not-disturb.
        at(QDate(2026, 4, 14), QTime(23, 50));
        m_home->setAgendaOffset(3);
        m_home->setPresence(2, 20);
        QVERIFY(!m_home->agendaLoading());
        at(QDate(2026, 4, 15), QTime(0, 5));
        QCOMPARE(m_home->presence(), 2);
        QCOMPARE(m_home->agendaOffset(), 0);
        QVERIFY(m_home->agendaLoading()); // a forced reload for the new day
        QCOMPARE(m_home->todayDay(), 15);
        at(QDate(2026, 4, 15), QTime(0, 10));
        QCOMPARE(m_home->presence(), 0);
    }

    void withoutEndNeverEnds()
    {
        m_home->setPresence(2, 0);
        at(QDate(2026, 5, 1), QTime(9, 0));
        QCOMPARE(m_home->presence(), 2);
    }

    // A restart brings a timed do-not-disturb back without its end.
    void endIsNotStored()
    {
        m_home->setPresence(2, 30);
        // Built from the file, which holds the presence but no end.
        auto later = m_world.model();
        QCOMPARE(later->presence(), 2);
        QVERIFY(!later->dndUntil());
    }

    void dateChange_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("signed in") << true << true;
        QTest::newRow("signed out: the clock ticks on, the agenda stays") << false << false;
    }

    void dateChange()
    {
        QFETCH(bool, token);
        if (!token) {
            m_home->onSignedOut();
            AppState::shared().setToken(std::nullopt);
        }
        // The offset serves as a marker: a reload sets it back to 0, and without one it stays at
        // 2.
        m_home->setAgendaOffset(2);
        at(QDate(2026, 4, 14), QTime(23, 59, 59));
        QVERIFY(!m_home->agendaLoading() || !token);
        // A load that was already running must not be taken for one started by the date change, so
        // the state just before midnight is kept for the last check.
        const bool loadingBefore = m_home->agendaLoading();
        at(QDate(2026, 4, 15), QTime(0, 0, 1));
        QCOMPARE(m_home->clockDate(), QStringLiteral("Wednesday, April 15"));
        // The key is the date written as one number: 2026 * 10000 + 4 * 100 + 15.
        QCOMPARE(m_home->clockDayKey(), 20260415);
        QTEST(m_home->agendaOffset() == 0, "reloads");
        QCOMPARE(m_home->agendaLoading() && !loadingBefore, token);
    }

    // The first tick after a start is no date change, even on another day.
    void firstTickAfterStart()
    {
        // The clock moves six days ahead before the second sign-in, and that sign-in takes the
        // 20th as its day. A tick one second later is then no change of date, so the offset of 1
        // stays.
        m_world.now = QDateTime(QDate(2026, 4, 20), QTime(8, 0));
        m_home->onSignedIn(QJsonObject{{"name", "Ann"}});
        QVERIFY(TestEnv::waitFor([this] { return !m_home->agendaLoading(); }));
        m_home->setAgendaOffset(1);
        at(QDate(2026, 4, 20), QTime(8, 0, 1));
        QCOMPARE(m_home->agendaOffset(), 1);
        QVERIFY(!m_home->agendaLoading());
    }

    void texts()
    {
        QCOMPARE(m_home->clockDate(), QStringLiteral("Tuesday, April 14"));
        QCOMPARE(m_home->todayDay(), 14);
        QCOMPARE(m_home->clockTime(), QStringLiteral("10:00 AM"));
        QSignalSpy time(m_home.get(), &ShHomeModel::clockTimeChanged);
        QSignalSpy date(m_home.get(), &ShHomeModel::clockDateChanged);
        // Both ticks fall within 10:00, so the text stays the same and no signal is sent. The one
        // at 10:01 changes the time but not the date.
        at(QDate(2026, 4, 14), QTime(10, 0, 20));
        at(QDate(2026, 4, 14), QTime(10, 0, 40));
        QCOMPARE(time.count(), 0);
        at(QDate(2026, 4, 14), QTime(10, 1, 0));
        QCOMPARE(time.count(), 1);
        QCOMPARE(date.count(), 0);
    }

    void colours_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("available") << 0 << QColor(63, 191, 127);
        QTest::newRow("away") << 1 << QColor(253, 195, 87);
        QTest::newRow("do not disturb") << 2 << QColor(194, 40, 38);
        // An unknown value gets the colour of available, in line with the 0 the feed reports for
        // it.
        QTest::newRow("anything else") << 7 << QColor(63, 191, 127);
    }

    void colours()
    {
        QFETCH(int, value);
        QTEST(ShHomeModel::presenceColor(value), "colour");
    }
};

TANDRO_TEST_MAIN(TestHomePresence)
#include "tst_home_presence.moc"
