#include "Api.h"
#include "AppState.h"
#include "IdleClock.h"
#include "IdleSignIn.h"
#include "ShAccounts.h"
#include "ShActivityWiring.h"
#include "ShAppWiring.h"
#include "ShAreaEvents.h"
#include "ShHistory.h"
#include "ShHomeHost.h"
#include "ShHomeModel.h"
#include "SettingsStore.h"
#include "ShIdle.h"
#include "TestEnv.h"
#include "fake/FakeIdleClock.h"

#include <QTest>
#include <QTimer>

namespace {

// What the notices reach, on a page the test picks, as a list of the calls made.
class CallLog : public ShAreaEvents::Deps
{
public:
    int page = 0;
    QStringList calls;

    int currentPage() const override { return page; }
    void meetingsHint(const QString &h, bool e) override { calls << QStringLiteral("meetings:%1:%2").arg(h).arg(e); }
    void homeHint(const QString &h, bool e) override { calls << QStringLiteral("home:%1:%2").arg(h).arg(e); }
    void meetingsLoad() override { calls << QStringLiteral("load"); }
    void refreshAgenda() override { calls << QStringLiteral("agenda"); }
    void navTo(int p) override { calls << QStringLiteral("nav:%1").arg(p); }
};

} // namespace

// The shell's own parts between the areas: its answers to the pages' notices, the timers that
// follow sign-in, the add-account flow a sign-in ends, and the home model's visit history as the
// app's home host keeps it.
class TestShellWiring : public QObject
{
    Q_OBJECT

    FakeIdleClock *m_clock = nullptr;

    // Runs the main-thread tasks posted so far, and what they post in turn.
    static void runPosted()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::sendPostedEvents();
    }

private slots:
    void initTestCase() { m_clock = IdleSignIn::installClock(); }

    void meetingsChanged_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QStringList>("calls");

        QTest::newRow("hint on Home") << 0 << "Meeting saved" << false
                                      << QStringList{"home:Meeting saved:0", "load", "agenda"};
        QTest::newRow("hint while Meetings is shown")
            << 1 << "Meeting saved" << false << QStringList{"meetings:Meeting saved:0", "load", "agenda"};
        QTest::newRow("error hint reloads nothing") << 0 << "Not saved" << true << QStringList{"home:Not saved:1"};
        QTest::newRow("error while Meetings is shown")
            << 1 << "Not saved" << true << QStringList{"meetings:Not saved:1"};
        QTest::newRow("no hint") << 0 << "" << false << QStringList{"load", "agenda"};
    }

    void meetingsChanged()
    {
        QFETCH(int, page);
        QFETCH(QString, hint);
        QFETCH(bool, error);
        CallLog deps;
        deps.page = page;
        QStringList &calls = deps.calls;
        ShAreaEvents events(deps);
        // Before the shell starts them the notices change nothing.
        events.meetingsNotice(hint, error);
        events.chatTabAsked();
        runPosted();
        QVERIFY(calls.isEmpty());
        events.start();
        events.start(); // answers once

        events.meetingsNotice(hint, error);
        QVERIFY(calls.isEmpty()); // the work runs as a main-thread task
        runPosted();
        QTEST(calls, "calls");

        calls.clear();
        events.chatTabAsked();
        runPosted();
        QCOMPARE(calls, QStringList{QStringLiteral("nav:23")});
    }

    // Signing in twice keeps one 5 s check; signing out removes it and forgets the auto-away.
    void timerFollowsSignIn()
    {
        IdleSignIn::signInAvailable(*m_clock);
        ShActivityWiring::signedIn();
        QTimer *first = ShActivityWiring::idle().timer();
        QVERIFY(first);
        QCOMPARE(first->interval(), 5000);
        QVERIFY(first->isActive());
        QTimer *activity = ShActivityWiring::activityTimer();
        QVERIFY(activity);
        QCOMPARE(activity->interval(), 60000);

        ShActivityWiring::signedIn();
        QCOMPARE(ShActivityWiring::idle().timer(), first);
        QCOMPARE(ShActivityWiring::idle().findChildren<QTimer *>().size(), 1);
        QVERIFY(ShActivityWiring::activityTimer());
        QVERIFY(ShActivityWiring::activityTimer()->isActive());
        QCOMPARE(QCoreApplication::instance()->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

        m_clock->seconds = 900;
        ShActivityWiring::idle().tick();
        QVERIFY(ShActivityWiring::idle().autoAway());
        ShActivityWiring::signedOut();
        QVERIFY(!ShActivityWiring::idle().timer());
        QVERIFY(!ShActivityWiring::idle().autoAway());
        QVERIFY(!ShActivityWiring::activityTimer());
    }

    // Every sign-in ends an open add-account flow: the app's home host ends it as it starts the
    // signed-in services.
    void signInEndsTheAddFlow()
    {
        // Nothing listens there: whatever the services ask stays on this computer.
        Api::setBase(QStringLiteral("http://127.0.0.1:9/v1"));
        ShAccounts::addPrev = QStringLiteral("owner@northfield.test");
        ShHomeHost &host = ShAppWiring::homeHost();
        host.startServices();
        QVERIFY(ShAccounts::addPrev.isEmpty());
        host.stopServices();
    }

    // The pages the home model reports land in the visit history under their names; a clear empties it.
    void homeHistory()
    {
        ShHomeHost &host = ShAppWiring::homeHost();
        host.clearHistory();
        host.pageVisited(ShHomeModel::kHome);
        host.pageVisited(7);
        QCOMPARE(ShHistory::shared().entries().size(), 2);
        QCOMPARE(ShHistory::shared().entries().constFirst().label, QStringLiteral("Tasks"));
        host.clearHistory();
        QVERIFY(ShHistory::shared().entries().isEmpty());
    }
};

TANDRO_TEST_MAIN(TestShellWiring)
#include "tst_shell_wiring.moc"
