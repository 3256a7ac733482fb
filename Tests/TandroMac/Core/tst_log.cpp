/*
 * Checks the log through the real file it writes: the time stamp, the creation of folder and file,
 * whole lines from two threads, line feeds inside an entry, and recovery after the file is
 * deleted. The tests share that one file and Qt Test runs them in the order declared, so the order
 * matters. Tests that add to an existing file first note how many lines it has and look only at
 * what follows.
 */
#include "TdxLog.h"
#include "TdxPaths.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <QRegularExpression>
#include <QTest>

#include <thread>

class TestLog : public QObject
{
    Q_OBJECT

    static QStringList fileLines()
    {
        // Flushed first, so that lines logged just before are in the file when it is read.
        TdxLog::flush();
        QFile f(TdxPaths::logFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(f.readAll());
        // The last line feed would otherwise add an empty entry: "x\n" splits into "x" and "".
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text.split(QLatin1Char('\n'));
    }

private slots:
    // Declared ahead of the folder test, so it may format stamps but must not log a line, which
    // would create the folder that test expects to be missing.
    void stampFormat_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("stamp");
        // The 999 milliseconds are dropped, not rounded up to second 10.
        QTest::newRow("utc") << QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 999), Qt::UTC) << "2024-05-06T07:08:09Z";
        // 01:30 at an offset of 3600 seconds is 00:30 in UTC.
        QTest::newRow("offset converted to utc")
            << QDateTime(QDate(2024, 1, 1), QTime(1, 30, 0), QTimeZone(3600)) << "2024-01-01T00:30:00Z";
    }

    void stampFormat()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, stamp);
        QCOMPARE(TdxLog::stamp(when), stamp);
    }

    // Runs first: the folder does not exist yet in the fresh HOME.
    void firstLineCreatesFolderAndFile()
    {
        QVERIFY(!QDir(TdxPaths::logsDir()).exists());
        TdxLog::line(QStringLiteral("start: Tandro 2.0"));
        const QStringList lines = fileLines();
        QCOMPARE(lines.size(), 1);
        static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ start: Tandro 2\\.0$"));
        QVERIFY2(shape.match(lines.first()).hasMatch(), qPrintable(lines.first()));
    }

    void linesFromTwoThreadsStayWhole()
    {
        const int before = fileLines().size();
        constexpr int kEach = 300;
        auto writer = [](QChar tag) {
            for (int i = 0; i < kEach; ++i)
                TdxLog::line(QStringLiteral("test: %1 %2 ").arg(tag).arg(i) + QString(40, tag));
        };
        std::thread a(writer, QLatin1Char('a'));
        std::thread b(writer, QLatin1Char('b'));
        // Both threads must be done before the file is read, or the total of 600 lines would not
        // be certain.
        a.join();
        b.join();
        const QStringList lines = fileLines().mid(before);
        QCOMPARE(lines.size(), 2 * kEach);
        // The \1 demands forty copies of the letter already matched as the tag, so a line mixed
        // from both threads does not fit.
        static const QRegularExpression whole(QStringLiteral("^\\S+Z test: ([ab]) \\d+ (\\1){40}$"));
        // Starts at -1 so that the first line from thread a must carry number 0. The order is
        // followed for a; lines from b are checked for shape and total.
        int lastA = -1;
        for (const QString &l : lines) {
            QVERIFY2(whole.match(l).hasMatch(), qPrintable(l));
            if (l.contains(QLatin1String("test: a "))) {
                // Split at blanks, field 0 is the stamp, 1 is "test:", 2 the tag and 3 the number.
                const int n = l.section(QLatin1Char(' '), 3, 3).toInt();
                QVERIFY2(n == lastA + 1, "one thread's lines keep their order");
                lastA = n;
            }
        }
    }

    void embeddedLineFeedKeepsNextEntryOnItsOwnLine()
    {
        const int before = fileLines().size();
        TdxLog::line(QStringLiteral("test: one\ntwo"));
        TdxLog::line(QStringLiteral("test: next"));
        const QStringList lines = fileLines().mid(before);
        // Two entries make three lines: the line feed is written as it is, and "two" gets no stamp
        // of its own.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith(QLatin1String(" test: one")));
        QCOMPARE(lines[1], QStringLiteral("two"));
        QVERIFY(lines[2].endsWith(QLatin1String(" test: next")));
    }

    void deletedFileIsCreatedAgain()
    {
        // Anything still waiting goes to the old file, since the new one must hold a single line.
        TdxLog::flush();
        QVERIFY(QFile::remove(TdxPaths::logFile()));
        TdxLog::line(QStringLiteral("test: again"));
        const QStringList lines = fileLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].endsWith(QLatin1String(" test: again")));
    }
};

TANDRO_TEST_MAIN_CORE(TestLog)
#include "tst_log.moc"
