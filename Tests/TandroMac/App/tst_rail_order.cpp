/*
 * Checks how the rail's saved text becomes lists of page ids, how those are merged with the pages
 * present, and how they are written back to a settings file. The first three tests call
 * ShRailOrder and compare plain lists. The last hands ShAreaEvents a set of callbacks that append
 * to one shared list, so both the choice of calls and their order are compared. There the event
 * loop has to run between a notice and its check, because the answers are deferred.
 */
#include "SettingsStore.h"
#include "ShAreaEvents.h"
#include "ShRailOrder.h"
#include "TestEnv.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using Ids = QList<qint64>;
Q_DECLARE_METATYPE(Ids)

// The rail's saved order and More list, and the shell's answers to the pages' notices.
class TestRailOrder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Ids>("ids");
        // Piece by piece: 5 is kept, a 0 with a space before it and x do not count as numbers, the
        // second 5 is a repeat, the empty piece is skipped, and either sign is accepted before
        // digits.
        QTest::newRow("bad pieces, repeats and empties") << "5, 0,x,5,,+7,-1" << Ids{5, 7, -1};
        QTest::newRow("empty") << "" << Ids{};
        // A sign needs digits after it, and the run of nines is beyond what a qint64 holds; both
        // are dropped without losing the 3.
        QTest::newRow("signs alone and overflow") << "+,-,99999999999999999999,3" << Ids{3};
        QTest::newRow("inner space") << "1 2,4" << Ids{4};
    }

    void parse()
    {
        QFETCH(QString, text);
        QTEST(ShRailOrder::parse(text), "ids");
    }

    void apply_data()
    {
        QTest::addColumn<Ids>("present");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("more");
        QTest::addColumn<Ids>("rail");
        QTest::addColumn<Ids>("moreIds");

        const Ids all{0, 1, 23, 4, 5, 7, 2, 6};
        // A page missing from the saved order goes behind the one it follows in the present list:
        // 7, 2 and 6 trail 5, while 1, 23 and 4 trail 0.
        QTest::newRow("new pages next to their neighbours") << all << "5,0"
                                                            << "" << Ids{5, 7, 2, 6, 0, 1, 23, 4} << Ids{};
        QTest::newRow("nothing saved") << all << ""
                                       << "" << all << Ids{};
        QTest::newRow("a page no longer permitted is dropped") << Ids{0, 1, 23} << "23,9,0,1"
                                                               << "" << Ids{23, 0, 1} << Ids{};
        // Id 0 stays on the rail although the More text names it; 6 moves.
        QTest::newRow("Home never goes to More") << all << ""
                                                 << "0,6" << Ids{0, 1, 23, 4, 5, 7, 2} << Ids{6};
        QTest::newRow("More with a repeat and a stranger") << all << ""
                                                           << "4,4,9" << Ids{0, 1, 23, 5, 7, 2, 6} << Ids{4};
        // Page 0 has no page before it to follow, so it leads the saved 2 and 1.
        QTest::newRow("first page new goes to the front") << Ids{0, 1, 2} << "2,1"
                                                          << "" << Ids{0, 2, 1} << Ids{};
        QTest::newRow("nothing permitted") << Ids{} << "1,2"
                                           << "1" << Ids{} << Ids{};
    }

    void apply()
    {
        QFETCH(Ids, present);
        QFETCH(QString, order);
        QFETCH(QString, more);
        const ShRailOrder::Layout layout = ShRailOrder::apply(present, order, more);
        QTEST(layout.rail, "rail");
        QTEST(layout.more, "moreIds");
    }

    void save()
    {
        const QString path = m_dir.filePath(QStringLiteral("settings.json"));
        SettingsStore store(path);
        ShRailOrder::save({5, 0, 1}, {7, 2}, store);
        // The fallback "?" would come back if the key were absent, which tells a stored empty
        // string from no value at all.
        QCOMPARE(store.stringValue(ShRailOrder::kOrderKey, QStringLiteral("?")), QStringLiteral("5,0,1"));
        QCOMPARE(store.stringValue(ShRailOrder::kMoreKey, QStringLiteral("?")), QStringLiteral("7,2"));

        // Empty lists are stored differently: the order remains as an empty string, the More key
        // is removed.
        ShRailOrder::save({}, {}, store);
        QCOMPARE(store.stringValue(ShRailOrder::kOrderKey, QStringLiteral("?")), QString());
        QVERIFY(store.value(ShRailOrder::kMoreKey).isUndefined());
        // The first store is still alive, so the write cannot have waited for its destructor.
        SettingsStore again(path); // what reached the file
        QVERIFY(again.value(ShRailOrder::kOrderKey).isString());
        QVERIFY(again.value(ShRailOrder::kMoreKey).isUndefined());
    }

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
        // The trailing 1 is the error flag; an error delivers its hint and skips both reloads.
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
        // The callbacks hold this list by reference, so it is declared before the events object
        // and outlives it.
        QStringList calls;
        ShAreaEvents::Deps deps;
        deps.currentPage = [page] {
            return page;
        };
        deps.meetingsHint = [&](const QString &h, bool e) {
            calls << QStringLiteral("meetings:%1:%2").arg(h).arg(e);
        };
        deps.homeHint = [&](const QString &h, bool e) {
            calls << QStringLiteral("home:%1:%2").arg(h).arg(e);
        };
        deps.meetingsLoad = [&] {
            calls << QStringLiteral("load");
        };
        deps.refreshAgenda = [&] {
            calls << QStringLiteral("agenda");
        };
        deps.navTo = [&](int p) {
            calls << QStringLiteral("nav:%1").arg(p);
        };
        ShAreaEvents events(deps);
        // Before the shell starts them the notices change nothing.
        events.meetingsNotice(hint, error);
        // The wait gives a deferred task time to run, so an empty list means ignored, not merely
        // pending.
        events.chatTabAsked();
        QTest::qWait(20);
        QVERIFY(calls.isEmpty());
        events.start();
        events.start(); // answers once

        events.meetingsNotice(hint, error);
        QVERIFY(calls.isEmpty()); // the work runs as a main-thread task
        QTest::qWait(20);
        QTEST(calls, "calls");

        calls.clear();
        // The expected page is 23 in each row, whatever page is current.
        events.chatTabAsked();
        QTest::qWait(20);
        QCOMPARE(calls, QStringList{QStringLiteral("nav:23")});
    }
};

TANDRO_TEST_MAIN_CORE(TestRailOrder)
#include "tst_rail_order.moc"
