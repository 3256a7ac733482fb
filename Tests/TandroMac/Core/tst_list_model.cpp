/*
 * Checks that replacing the rows of a list model tells the view no more than it has to. A short
 * text such as "a=1 b=2" is turned into rows, given to setRows(), and read back through the
 * model's roles as the same kind of text. Between the first and the second set, signal spies are
 * attached, so the counts in the table describe just the step from "before" to "after". A model
 * tester watches the same model for inconsistent signals throughout.
 */
#include "ShListModel.h"
#include "TestEnv.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Rows keyed by their letter, each with a value that may change.
QList<QVariantMap> rowsOf(const QString &text)
{
    QList<QVariantMap> rows;
    // Skipping empty parts makes an empty text mean no rows, instead of one row with an empty key.
    for (const QString &part : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList kv = part.split(u'=');
        // value(1) gives an empty string when the part has no "=", so "a" is a row with key "a"
        // and no value.
        rows.append({{"id", kv[0]}, {"value", kv.value(1)}});
    }
    return rows;
}

// Undoes rowsOf(), reading through data() as a view does. The role numbers follow the order of the
// names given to the constructor: id first, value next.
QString textOf(const ShListModel &model)
{
    QStringList parts;
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex at = model.index(i);
        const QString id = at.data(Qt::UserRole).toString();
        const QString value = at.data(Qt::UserRole + 1).toString();
        parts.append(value.isEmpty() ? id : id + u'=' + value);
    }
    return parts.join(u' ');
}

} // namespace

class TestListModel : public QObject
{
    Q_OBJECT

private slots:
    // Each change reaches the view as the least it takes: the kept rows are never reset.
    void setRows_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("changed");
        // The columns count signals, not rows: three new rows are expected as three separate
        // insertions.
        QTest::newRow("first rows") << ""
                                    << "a b c" << 0 << 0 << 3 << 0;
        QTest::newRow("unchanged") << "a b c"
                                   << "a b c" << 0 << 0 << 0 << 0;
        QTest::newRow("one appended") << "a b"
                                      << "a b c" << 0 << 0 << 1 << 0;
        QTest::newRow("one prepended") << "b c"
                                       << "a b c" << 0 << 0 << 1 << 0;
        QTest::newRow("one removed in the middle") << "a b c"
                                                   << "a c" << 1 << 0 << 0 << 0;
        QTest::newRow("all removed") << "a b c"
                                     << "" << 3 << 0 << 0 << 0;
        QTest::newRow("last to the front") << "a b c"
                                           << "c a b" << 0 << 1 << 0 << 0;
        // Three moves are enough: d to the front gives d a b c, then c gives d c a b, then b gives
        // d c b a, and a is already in place.
        QTest::newRow("reversed") << "a b c d"
                                  << "d c b a" << 0 << 3 << 0 << 0;
        QTest::newRow("a value changed") << "a=1 b=1"
                                         << "a=1 b=2" << 0 << 0 << 0 << 1;
        // The moved row is still recognised by its key, so its new value is a change and not a
        // removal with an insertion.
        QTest::newRow("moved and changed") << "a=1 b=1"
                                           << "b=2 a=1" << 0 << 1 << 0 << 1;
        // b and d go, leaving a c; e comes in front; c moves before a. That makes two removals,
        // one insertion and one move.
        QTest::newRow("mixed") << "a b c d"
                               << "e c a" << 2 << 1 << 1 << 0;
        // Repeated keys are matched one for one: two rows of "a" are kept and just the third is
        // inserted.
        QTest::newRow("repeated keys") << "a a"
                                       << "a a a" << 0 << 0 << 1 << 0;
    }

    void setRows()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        ShListModel model({"id", "value"}, "id");
        // Attached while the model is still empty, so the first fill is checked too; in this mode
        // a broken model rule fails the test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rowsOf(before));
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy count(&model, &ShListModel::countChanged);

        model.setRows(rowsOf(after));
        QCOMPARE(textOf(model), rowsOf(after).isEmpty() ? QString() : after);
        QTEST(int(removed.count()), "removed");
        QTEST(int(moved.count()), "moved");
        QTEST(int(inserted.count()), "inserted");
        QTEST(int(changed.count()), "changed");
        QCOMPARE(reset.count(), 0);
        // The count is announced once per set, however many rows come and go: "mixed" goes from
        // four rows to three with one signal, and a pure reorder sends none.
        QCOMPARE(count.count(), rowsOf(before).size() == rowsOf(after).size() ? 0 : 1);
    }

    void rolesAndRows()
    {
        ShListModel model({"id", "value"}, "id");
        model.setRows(rowsOf("a=1 b=2"));
        const QHash<int, QByteArray> names = model.roleNames();
        QCOMPARE(names.value(Qt::UserRole), QByteArray("id"));
        QCOMPARE(names.value(Qt::UserRole + 1), QByteArray("value"));
        QCOMPARE(model.get(1).value("value").toString(), QStringLiteral("2"));
        // A row past the end gives an empty map, and below, a role past the last name gives an
        // invalid value.
        QVERIFY(model.get(2).isEmpty());
        QVERIFY(!model.index(0).data(Qt::UserRole + 2).isValid());
        QCOMPARE(model.count(), 2);
    }
};

TANDRO_TEST_MAIN_CORE(TestListModel)
#include "tst_list_model.moc"
