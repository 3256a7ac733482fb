/*
 * Checks how saved text becomes a list of page IDs, how that list is merged with the pages that
 * are present, and how a layout is written back. Parsing and merging run from tables without a
 * store, while saving uses a settings file in a temporary folder. IDs are plain numbers, and 0 is
 * Home.
 */
#include "SettingsStore.h"
#include "ShRailOrder.h"
#include "TestEnv.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using Ids = QList<qint64>;
// Makes the list type known to Qt's metatype system, through which test tables store and fetch
// their cells.
Q_DECLARE_METATYPE(Ids)

// The rail's saved order and More list.
class TestRailOrder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Ids>("ids");
        // Pieces fail one by one without spoiling the rest: " 0" for its space, "x" for not being
        // a number, the second 5 as a repeat and the empty piece. "+7" reads as 7 and -1 is kept.
        QTest::newRow("bad pieces, repeats and empties") << "5, 0,x,5,,+7,-1" << Ids{5, 7, -1};
        QTest::newRow("empty") << "" << Ids{};
        // The twenty-digit number does not fit in a qint64 and is dropped, not clamped to the
        // largest value.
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
        // The saved order gives 5, then 0. Pages it does not name follow their neighbour from the
        // present list: 7, 2 and 6 come after 5, and 1, 23 and 4 come after 0.
        QTest::newRow("new pages next to their neighbours") << all << "5,0"
                                                            << "" << Ids{5, 7, 2, 6, 0, 1, 23, 4} << Ids{};
        QTest::newRow("nothing saved") << all << ""
                                       << "" << all << Ids{};
        QTest::newRow("a page no longer permitted is dropped") << Ids{0, 1, 23} << "23,9,0,1"
                                                               << "" << Ids{23, 0, 1} << Ids{};
        // The 0 in the More text is ignored and stays on the rail; only 6 moves.
        QTest::newRow("Home never goes to More") << all << ""
                                                 << "0,6" << Ids{0, 1, 23, 4, 5, 7, 2} << Ids{6};
        // The second 4 adds nothing and 9 is not a present page, so More holds a single 4.
        QTest::newRow("More with a repeat and a stranger") << all << ""
                                                           << "4,4,9" << Ids{0, 1, 23, 5, 7, 2, 6} << Ids{4};
        // Page 0 has no page before it to follow, so it goes ahead of the saved 2 and 1.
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
        // The fallback "?" tells a missing key from one saved as an empty string.
        QCOMPARE(store.stringValue(ShRailOrder::kOrderKey, QStringLiteral("?")), QStringLiteral("5,0,1"));
        QCOMPARE(store.stringValue(ShRailOrder::kMoreKey, QStringLiteral("?")), QStringLiteral("7,2"));

        // The two empty lists are stored differently: the order stays as an empty string, while
        // the More key is absent altogether. The second store below checks that this difference
        // survives the trip through the file.
        ShRailOrder::save({}, {}, store);
        QCOMPARE(store.stringValue(ShRailOrder::kOrderKey, QStringLiteral("?")), QString());
        QVERIFY(store.value(ShRailOrder::kMoreKey).isUndefined());
        SettingsStore again(path); // what reached the file
        QVERIFY(again.value(ShRailOrder::kOrderKey).isString());
        QVERIFY(again.value(ShRailOrder::kMoreKey).isUndefined());
    }
};

TANDRO_TEST_MAIN_CORE(TestRailOrder)
#include "tst_rail_order.moc"
