#include "TdxPropertySignals.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Three properties on the one `changed`, as the converted classes keep it, each with its own
// signal besides; `note` has a signal of its own that the class emits itself, never published.
class Owner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QStringList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int note READ note NOTIFY noteChanged)

public:
    Owner() { m_signals.follow(this); }
    int count() const { return m_count; }
    QString title() const { return m_title; }
    QStringList rows() const { return m_rows; }
    int note() const { return m_count; }

    int m_count = 0;
    QString m_title;
    QStringList m_rows;

signals:
    void changed();
    TDX_PROPERTY_SIGNAL void countChanged();
    TDX_PROPERTY_SIGNAL void titleChanged();
    TDX_PROPERTY_SIGNAL void rowsChanged();
    void noteChanged();

private:
    TdxPropertySignals m_signals;
};

} // namespace

class TestPropertySignals : public QObject
{
    Q_OBJECT

private slots:
    void onlyWhatChanged_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("emitted"); // count, title, rows
        QTest::newRow("nothing") << 1 << "a" << QStringList{"x"} << QList<int>{0, 0, 0};
        QTest::newRow("the count") << 2 << "a" << QStringList{"x"} << QList<int>{1, 0, 0};
        QTest::newRow("the title") << 1 << "b" << QStringList{"x"} << QList<int>{0, 1, 0};
        QTest::newRow("a row") << 1 << "a" << QStringList{"x", "y"} << QList<int>{0, 0, 1};
        QTest::newRow("all") << 3 << "c" << QStringList{} << QList<int>{1, 1, 1};
    }

    void onlyWhatChanged()
    {
        QFETCH(int, count);
        QFETCH(QString, title);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, emitted);
        Owner o;
        o.m_count = 1;
        o.m_title = QStringLiteral("a");
        o.m_rows = {QStringLiteral("x")};
        QSignalSpy counts(&o, &Owner::countChanged), titles(&o, &Owner::titleChanged), rowSpy(&o, &Owner::rowsChanged),
            notes(&o, &Owner::noteChanged);
        emit o.changed(); // the first time: everything
        QCOMPARE((QList<int>{int(counts.size()), int(titles.size()), int(rowSpy.size())}), (QList<int>{1, 1, 1}));
        counts.clear();
        titles.clear();
        rowSpy.clear();
        o.m_count = count;
        o.m_title = title;
        o.m_rows = rows;
        emit o.changed();
        QCOMPARE((QList<int>{int(counts.size()), int(titles.size()), int(rowSpy.size())}), emitted);
        QCOMPARE(notes.size(), 0);
    }

    // A listener that changes the owner again while a signal goes out: that change is published
    // too, in a second round.
    void changeFromAListener()
    {
        Owner o;
        emit o.changed();
        // The last property's listener changes the first one.
        connect(&o, &Owner::rowsChanged, &o, [&o] {
            if (o.m_count == 0) {
                o.m_count = 7;
                emit o.changed();
            }
        });
        QSignalSpy counts(&o, &Owner::countChanged);
        o.m_rows = {QStringLiteral("r")};
        emit o.changed();
        QCOMPARE(counts.size(), 1);
        QCOMPARE(o.count(), 7);
    }
};

QTEST_GUILESS_MAIN(TestPropertySignals)
#include "tst_property_signals.moc"
