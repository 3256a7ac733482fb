/*
 * Checks the parsing of processor-time text against fixed samples, then against the running
 * machine. Each parsing slot draws rows from its matching _data slot and folds a missing result
 * into a marker value, so one comparison covers both success and refusal. The live case needs a
 * readable /proc.
 */
#include "TestEnv.h"
#include "linux/LinuxHostStats.h"

#include <QTest>

class TestPlatformHostStats : public QObject
{
    Q_OBJECT

private slots:
    void procStat_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("times"); // busy/total, or "-"
        // Total is the first eight fields, 981; busy leaves out idle 800 and iowait 20, giving
        // 161. The ninth field, 7, is guest time, which the kernel already counts in user time, so
        // adding it would count it twice.
        QTest::newRow("full line") << QByteArray("cpu  100 5 50 800 20 3 2 1 7 0\ncpu0 50 2 25 400 10 1 1 0 3 0\n")
                                   << "161/981";
        QTest::newRow("old kernel, four fields") << QByteArray("cpu 10 0 10 80\n") << "20/100";
        QTest::newRow("not first line") << QByteArray("intr 1\ncpu 1 1 1 1 1 0 0 0\n") << "3/5";
        QTest::newRow("no cpu line") << QByteArray("cpu0 1 2 3 4\n") << "-";
        QTest::newRow("too short") << QByteArray("cpu 1 2\n") << "-";
        QTest::newRow("junk numbers") << QByteArray("cpu 1 x 3 4 5\n") << "-";
        QTest::newRow("empty") << QByteArray() << "-";
    }

    void procStat()
    {
        QFETCH(QByteArray, text);
        const auto t = LinuxHostStats::parseProcStat(text);
        QTEST(t ? QStringLiteral("%1/%2").arg(t->first).arg(t->second) : QStringLiteral("-"), "times");
    }

    void selfStat_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qlonglong>("ticks"); // -1: none
        // The ten numbers after the state are skipped; user 250 plus system 130 gives 380.
        const QByteArray tail = " S 1 2 3 4 5 6 7 8 9 10 250 130 0 0 20 0 1 0\n";
        QTest::newRow("plain") << QByteArray("4242 (tandro)") + tail << 380LL;
        // The name may itself hold brackets, so fields must be counted from the last closing one.
        QTest::newRow("name with spaces and brackets") << QByteArray("4242 (a) b (c))") + tail << 380LL;
        QTest::newRow("cut short") << QByteArray("4242 (tandro) S 1 2 3") << -1LL;
        QTest::newRow("no name") << QByteArray("4242 tandro S 1 2 3 4 5 6 7 8 9 10 250 130") << -1LL;
    }

    void selfStat()
    {
        QFETCH(QByteArray, text);
        const auto t = LinuxHostStats::parseSelfStat(text);
        QTEST(t ? qlonglong(*t) : -1LL, "ticks");
    }

    void readsThisMachine()
    {
        LinuxHostStats stats;
        const auto first = stats.cpuTimes();
        QVERIFY(first);
        QVERIFY(first->total > 0 && first->busy <= first->total);
        const auto second = stats.cpuTimes();
        QVERIFY(second);
        // Equality is allowed because both reads can fall within one clock tick.
        QVERIFY(second->total >= first->total);
        QVERIFY(second->process >= first->process);
    }
};

TANDRO_TEST_MAIN_CORE(TestPlatformHostStats)
#include "tst_platform_host_stats.moc"
