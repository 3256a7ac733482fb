/*
 * Checks the typed row model, whose rows are plain structs that bring a key and a table of named
 * fields. Small texts describe the rows and the step to take; the step is applied to a filled
 * model, and the result is read back through the roles and compared along with the signals it
 * caused. Signal spies are attached after the model is filled, so they see the step alone. A
 * second row type covers roles that are not plain text: an enum, and values worked out from the
 * fields.
 */
#include "ShRowModel.h"
#include "TestEnv.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// A row keyed by its letter, with a value that may change.
struct LetterRow
{
    QString id;
    QString text;

    // Tells the model which rows are the same from one set to the next; the tests also use rows
    // whose keys repeat.
    QString key() const { return id; }
    // Position in this table decides the role number: id is Qt::UserRole, value the one after.
    // textOf() reads by these numbers, so the order must stay.
    static inline const ShRowFields<LetterRow> fields{{"id", &LetterRow::id}, {"value", &LetterRow::text}};
    // Compares the value as well as the key, so a=1 and a=2 are different rows under one key.
    bool operator==(const LetterRow &) const = default;
};

using Letters = ShRowModel<LetterRow>;

// A row whose roles are a plain member, an enum and one worked out from the fields.
struct MarkRow
{
    // The numbers matter, as the role gives out the enum as an int: Struck is 2.
    enum Kind { Plain, Bold, Struck };
    QString name;
    Kind kind = Plain;
    int count = 0;

    QString key() const { return name; }
    // Members are listed by pointer and worked-out values by lambda, mixed freely in one table.
    // The order gives roles Qt::UserRole to Qt::UserRole + 3. For a row named "ink" with count 3,
    // label is "ink 3" and many is true.
    static inline const ShRowFields<MarkRow> fields{
        {"name", &MarkRow::name},
        {"kind", &MarkRow::kind},
        {"label", [](const MarkRow &r) { return r.name + u' ' + QString::number(r.count); }},
        {"many", [](const MarkRow &r) { return r.count > 1; }}};
    bool operator==(const MarkRow &) const = default;
};

// "a=1 b" as rows.
QList<LetterRow> rowsOf(const QString &text)
{
    QList<LetterRow> rows;
    // An empty text gives no rows, which is how the bare step "set" clears the model.
    for (const QString &part : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList kv = part.split(u'=');
        // Without "=" the value is left empty, so "b" has key "b" and no value.
        rows.append({kv[0], kv.value(1)});
    }
    return rows;
}

// The rows as a view reads them, through the roles.
QString textOf(const Letters &model)
{
    QStringList parts;
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex at = model.index(i);
        const QString id = at.data(Qt::UserRole).toString();
        const QString value = at.data(Qt::UserRole + 1).toString();
        // An empty value is written without "=", so the text matches the form used in the table.
        parts.append(value.isEmpty() ? id : id + u'=' + value);
    }
    return parts.join(u' ');
}

// One step on the model: "set <rows>", "append <row>", "change <at> <row>" or "remove <at>".
void apply(Letters &model, const QString &step)
{
    // For "change 1 b=2" the verb is "change" and the rest is "1 b=2"; the rest is then split once
    // more into position 1 and row b=2.
    const QString verb = step.section(u' ', 0, 0);
    const QString rest = step.section(u' ', 1);
    if (verb == u"set")
        model.setRows(rowsOf(rest));
    else if (verb == u"append")
        model.append(rowsOf(rest).value(0));
    else if (verb == u"change")
        model.change(rest.section(u' ', 0, 0).toInt(), rowsOf(rest.section(u' ', 1)).value(0));
    else if (verb == u"remove")
        model.remove(rest.toInt());
    else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

} // namespace

class TestRowModel : public QObject
{
    Q_OBJECT

private slots:
    // Each change reaches the view as the least it takes: the kept rows are never reset.
    void steps_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("changed");
        // Counts the countChanged signals, not the rows: 1 when the step alters the number of
        // rows, otherwise 0.
        QTest::addColumn<int>("counted");
        // One rowsInserted signal is expected for each new row, but a single countChanged for the
        // whole set.
        QTest::newRow("first rows") << "" << "set a b c" << "a b c" << 0 << 0 << 3 << 0 << 1;
        QTest::newRow("same rows") << "a b c" << "set a b c" << "a b c" << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("set one more") << "a b" << "set a b c" << "a b c" << 0 << 0 << 1 << 0 << 1;
        QTest::newRow("set one in front") << "b c" << "set a b c" << "a b c" << 0 << 0 << 1 << 0 << 1;
        QTest::newRow("set without the middle") << "a b c" << "set a c" << "a c" << 1 << 0 << 0 << 0 << 1;
        QTest::newRow("set empty") << "a b c" << "set" << "" << 3 << 0 << 0 << 0 << 1;
        QTest::newRow("set last to the front") << "a b c" << "set c a b" << "c a b" << 0 << 1 << 0 << 0 << 0;
        // The row a never moves: once d, c and b have been brought forward in turn, it is already
        // last.
        QTest::newRow("set reversed") << "a b c d" << "set d c b a" << "d c b a" << 0 << 3 << 0 << 0 << 0;
        QTest::newRow("set a changed value") << "a=1 b=1" << "set a=1 b=2" << "a=1 b=2" << 0 << 0 << 0 << 1 << 0;
        QTest::newRow("set moved and changed") << "a=1 b=1" << "set b=2 a=1" << "b=2 a=1" << 0 << 1 << 0 << 1 << 0;
        // Removing b and d leaves a c, e is inserted in front, and c moves before a. Four row
        // signals still lead to one countChanged.
        QTest::newRow("set mixed") << "a b c d" << "set e c a" << "e c a" << 2 << 1 << 1 << 0 << 1;
        QTest::newRow("set repeated keys") << "a a" << "set a a a" << "a a a" << 0 << 0 << 1 << 0 << 1;
        QTest::newRow("append") << "a b" << "append c" << "a b c" << 0 << 0 << 1 << 0 << 1;
        QTest::newRow("append to none") << "" << "append a" << "a" << 0 << 0 << 1 << 0 << 1;
        // append() does not look for a row with the same key to replace; the repeated row is added
        // as one more.
        QTest::newRow("append a repeated key") << "a" << "append a" << "a a" << 0 << 0 << 1 << 0 << 1;
        QTest::newRow("change one") << "a=1 b=1 c=1" << "change 1 b=2" << "a=1 b=2 c=1" << 0 << 0 << 0 << 1 << 0;
        // An equal row put in the same place is no change, so the view hears nothing.
        QTest::newRow("change to the same") << "a=1 b=1" << "change 1 b=1" << "a=1 b=1" << 0 << 0 << 0 << 0 << 0;
        // Position 1 in a model of one row is just past the end. The step leaves the rows alone
        // and sends no signal, as does the matching removal below.
        QTest::newRow("change past the end") << "a" << "change 1 b=2" << "a" << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("remove the first") << "a b c" << "remove 0" << "b c" << 1 << 0 << 0 << 0 << 1;
        QTest::newRow("remove the last") << "a b c" << "remove 2" << "a b" << 1 << 0 << 0 << 0 << 1;
        QTest::newRow("remove past the end") << "a" << "remove 1" << "a" << 0 << 0 << 0 << 0 << 0;
    }

    void steps()
    {
        QFETCH(QString, before);
        QFETCH(QString, step);
        QFETCH(QString, after);
        Letters model;
        // Set up before the first fill so that the fill is watched too. It checks that signals and
        // contents agree, which the counts below cannot show.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rowsOf(before));
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy counted(&model, &ShRowModelBase::countChanged);

        apply(model, step);
        QCOMPARE(textOf(model), after);
        // QTEST compares with the column of that name in the current row, so these names must
        // match those in steps_data().
        QTEST(int(removed.count()), "removed");
        QTEST(int(moved.count()), "moved");
        QTEST(int(inserted.count()), "inserted");
        QTEST(int(changed.count()), "changed");
        QTEST(int(counted.count()), "counted");
        QCOMPARE(reset.count(), 0);
        QCOMPARE(model.count(), rowsOf(after).size());
    }

    // A changed row reports that row only.
    void changeNamesItsRow()
    {
        Letters model;
        model.setRows(rowsOf("a=1 b=1 c=1"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // change() reports success by its return value, and the row given is matched to its place
        // by position.
        QVERIFY(model.change(2, {QStringLiteral("c"), QStringLiteral("2")}));
        QCOMPARE(changed.count(), 1);
        // The first index picks the signal and the second its argument: 0 is the top left corner
        // of the changed area and 1 the bottom right. Both on row 2 means that no neighbour is
        // included.
        QCOMPARE(changed[0][0].toModelIndex().row(), 2);
        QCOMPARE(changed[0][1].toModelIndex().row(), 2);
    }

    // Keys stay unique through appends and removals, so a later set keeps the shown rows.
    void appendedRowsKeepTheirPlaceInALaterSet()
    {
        Letters model;
        model.setRows(rowsOf("a b"));
        // The rows are now a b a, and removing the first leaves b a, the very rows set below. The
        // remaining a was added as a repeat; it must now be found as the plain "a", or the set
        // would remove it and insert a new one.
        model.append({QStringLiteral("a"), {}});
        model.remove(0);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.setRows(rowsOf("b a"));
        QCOMPARE(textOf(model), QStringLiteral("b a"));
        // Neither count can be negative, so a sum of zero means that both are zero.
        QCOMPARE(inserted.count() + removed.count(), 0);
        QCOMPARE(model.indexOfKey(QStringLiteral("a")), 1);
    }

    void rolesAndGet()
    {
        Letters model;
        model.setRows(rowsOf("a=1 b=2"));
        const QHash<int, QByteArray> names = model.roleNames();
        // Just the two named roles are listed; Qt's default names, such as display, are not among
        // them.
        QCOMPARE(names.size(), 2);
        QCOMPARE(names.value(Qt::UserRole), QByteArray("id"));
        QCOMPARE(names.value(Qt::UserRole + 1), QByteArray("value"));
        QCOMPARE(model.get(1).value("value").toString(), QStringLiteral("2"));
        QCOMPARE(model.get(1).value("id").toString(), QStringLiteral("b"));
        QVERIFY(model.get(2).isEmpty());
        // A negative position is treated like one past the end.
        QVERIFY(model.get(-1).isEmpty());
        QVERIFY(!model.index(0).data(Qt::UserRole + 2).isValid());
    }

    // A view reads each role under its name, in the table's order, with the value's own type;
    // an enum as its number, as QML compares it.
    void fieldsGiveNamedValues_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("member") << int(Qt::UserRole) << QByteArray("name") << QVariant(QStringLiteral("ink"));
        // The expected value is an int and not a MarkRow::Kind, and the test compares types, so
        // handing out the enum itself would fail.
        QTest::newRow("enum") << Qt::UserRole + 1 << QByteArray("kind") << QVariant(int(MarkRow::Struck));
        QTest::newRow("getter") << Qt::UserRole + 2 << QByteArray("label") << QVariant(QStringLiteral("ink 3"));
        QTest::newRow("getter of a bool") << Qt::UserRole + 3 << QByteArray("many") << QVariant(true);
        // Roles just outside the table on both sides have no name and give an invalid value.
        QTest::newRow("past the table") << Qt::UserRole + 4 << QByteArray() << QVariant();
        QTest::newRow("before the table") << Qt::UserRole - 1 << QByteArray() << QVariant();
    }

    void fieldsGiveNamedValues()
    {
        QFETCH(int, role);
        QFETCH(QByteArray, name);
        QFETCH(QVariant, value);
        ShRowModel<MarkRow> model;
        // Filled in the order the fields are declared: name, kind, count.
        model.append({QStringLiteral("ink"), MarkRow::Struck, 3});
        QCOMPARE(model.roleNames().size(), 4);
        QCOMPARE(model.roleNames().value(role), name);
        const QVariant shown = model.index(0).data(role);
        // The type is compared apart from the value because QVariant counts numbers of different
        // types as equal, such as an int 2 and a 64-bit 2.
        QCOMPARE(shown.metaType(), value.metaType());
        QCOMPARE(shown, value);
        // get() must give the same value under the role's name; the rows outside the table have no
        // name to ask for.
        if (!name.isEmpty())
            QCOMPARE(model.get(0).value(QString::fromUtf8(name)), value);
    }
};

TANDRO_TEST_MAIN_CORE(TestRowModel)
#include "tst_row_model.moc"
