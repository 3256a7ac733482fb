// A class that churns: a teacher and two students on three seats beside three light guests, one
// of them on a starved core, through a room server frozen for 25 s, a link cut for everyone for
// 20 s and a room server restarted the ordinary way. After each, within 15 s of the room's last
// rejoin, every seat draws a tile with moving video for every peer and counts their tracks, the
// teacher's list shows every raised hand and a student's reaction floats on the teacher's stage.

#include "OwnNetwork.h"
#include "SeatChurn.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QTest>

#include <memory>

class TestSeatsChurn : public QObject
{
    Q_OBJECT

    std::unique_ptr<SeatWorld> m_world;
    std::unique_ptr<SeatChurn::Class> m_class;

    // New servers and a new class on them; false (and why) when it did not open whole.
    bool openClass(QString *why)
    {
        m_class.reset();
        m_world = std::make_unique<SeatWorld>();
        if (!m_world->start()) {
            *why = m_world->error();
            return false;
        }
        m_class = std::make_unique<SeatChurn::Class>(*m_world, SeatChurn::Options{});
        if (m_class->open(why))
            return true;
        *why += u'\n' + m_class->seatLogs() + m_world->logs();
        return false;
    }

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(openClass(&why), qPrintable(why));
    }

    void cleanupTestCase()
    {
        m_class.reset();
        m_world.reset();
    }

    void everySeatConvergesAfter_data()
    {
        QTest::addColumn<int>("event");
        // The slow guest's missed pings are walked at a class's size by bench_churn, which
        // counts the runs that converge. The restart comes last: it ends the room on its own.
        for (SeatChurn::Event e : {SeatChurn::Event::Freeze, SeatChurn::Event::LinkCut, SeatChurn::Event::Restart})
            QTest::newRow(qPrintable(SeatChurn::eventName(e))) << int(e);
    }

    void everySeatConvergesAfter()
    {
        QFETCH(int, event);
        // Each event is judged on a class that was whole before it: one an earlier event left
        // broken is opened again, so that every row says how its own event went.
        SeatChurn::Look before;
        if (!m_class || !TestEnv::waitFor([&] { return (before = m_class->look()).converged(); }, 15000)) {
            qInfo("the class is opened again: %s", qPrintable(before.missing.join(QStringLiteral("; ")).left(600)));
            QString why;
            QVERIFY2(openClass(&why), qPrintable(why));
        }
        const SeatChurn::Outcome out = m_class->run(SeatChurn::Event(event));
        qInfo("%s: %d joins, the last %lld ms after the event; %s",
              qPrintable(SeatChurn::eventName(SeatChurn::Event(event))), out.rejoins, out.lastRejoinMs,
              out.converged ? qPrintable(QStringLiteral("converged %1 ms after it").arg(out.convergedMs))
                            : "did not converge");
        // QTest cuts a failure's message at about a thousand characters: the whole list first.
        if (!out.converged) {
            qInfo().noquote() << QStringLiteral("not converged:\n  ") + out.missing.join(QStringLiteral("\n  "));
            qInfo().noquote() << m_class->roomLogsOf(out.missing);
        }
        QVERIFY2(out.converged,
                 qPrintable(QStringLiteral("15 s after the last rejoin: ") + out.missing.join(QStringLiteral("; ")) +
                            u'\n' + m_class->seatLogs() + m_world->logs()));
    }
};

TANDRO_TEST_MAIN_OWN_NETWORK(TestSeatsChurn, TANDRO_NETNS_RUN)
#include "tst_seats_churn.moc"
