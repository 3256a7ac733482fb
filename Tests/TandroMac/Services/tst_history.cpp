/*
 * Feeds a visit history from short text scripts and checks what comes out, both as its list of
 * entries and as the item model a view reads. One shared object stands in for the clock, the topic
 * index and the sign-in state, and it is put back to its defaults before each test. Every script
 * step moves that clock on before the visit is noted, so later visits carry later times. Further
 * tests cover the size limit, the change signal, and the texts and glyphs made from a single
 * visit.
 */
#include "ShHistory.h"
#include "TestEnv.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A fixed instant in UTC, so results don't depend on the machine's clock or time zone.
const QDateTime kStart = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

// p<id> for a page, r<id>:<topic> for a recording.
using Script = QStringList;

} // namespace

// The visit history: one entry per place, most recent first, at most 15.
class TestHistory : public QObject
{
    Q_OBJECT

    // A clock the test moves, the index's topics and whether someone is signed in.
    struct Outside : ShHistory::Deps
    {
        QDateTime clock = kStart;
        bool in = true;
        QHash<QString, QString> index;

        QDateTime now() const override { return clock; }
        // An unknown id gives an empty string, so to the history it looks the same as an id that
        // is indexed with an empty topic.
        QString indexedTopic(const QString &id) const override { return index.value(id); }
        bool signedIn() const override { return in; }
    };
    Outside m_out;

    void run(ShHistory &history, const Script &script)
    {
        for (const QString &step : script) {
            // The first step of a test is noted at kStart plus 10 s, and no two steps of a test
            // share a time.
            m_out.clock = m_out.clock.addSecs(10);
            if (step.startsWith(u'p')) {
                history.notePage(step.mid(1).toInt());
            } else {
                // For "rr-9:Recording" the colon is at 4, so the id is mid(1, 3), "r-9", and the
                // rest is the topic. For "r:Talk" the length is 0, which gives the empty id. Only
                // the first colon splits, so a topic may contain more of them.
                const qsizetype colon = step.indexOf(u':');
                history.noteRecording(step.mid(1, colon - 1), step.mid(colon + 1));
            }
        }
    }

    static QStringList ids(const ShHistory &history)
    {
        QStringList out;
        for (const ShVisit &v : history.entries())
            out.append(v.id());
        return out;
    }

    static QStringList labels(const ShHistory &history)
    {
        QStringList out;
        for (const ShVisit &v : history.entries())
            out.append(v.label);
        return out;
    }

    // What the history's list model shows, by its key role.
    static QStringList shownIds(const ShHistory &history)
    {
        QStringList out;
        const QAbstractItemModel *model = history.entryModel();
        // A reverse lookup from role name to role number. A name the model lacks would give 0,
        // which is the number of Qt::DisplayRole.
        const int keyRole = model->roleNames().key("key");
        for (int i = 0; i < model->rowCount(); ++i)
            out.append(model->index(i, 0).data(keyRole).toString());
        return out;
    }

private slots:
    // Runs before each data row too, so neither the moved clock nor a signed-out state carries
    // over.
    void init()
    {
        m_out.clock = kStart;
        m_out.in = true;
        // r-empty is indexed without a topic, while r-1, used in the rows below, isn't indexed at
        // all; both have to end up with the same label.
        m_out.index = {{QStringLiteral("r-9"), QStringLiteral("Year 9 Physics")}, {QStringLiteral("r-empty"), QString()}};
    }

    void rules_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("labels");

        QTest::newRow("Home, Tasks, Home: Home moves to the front")
            << Script{"p0", "p7", "p0"} << QStringList{"p0", "p7"} << QStringList{"Home", "Tasks"};
        QTest::newRow("a page id outside the table is labelled Home")
            << Script{"p99"} << QStringList{"p99"} << QStringList{"Home"};
        QTest::newRow("placeholder topic: the index's topic")
            << Script{"rr-9:Recording"} << QStringList{"rr-9"} << QStringList{"Year 9 Physics"};
        QTest::newRow("empty topic and an id the index lacks: Recording")
            << Script{"rr-1:"} << QStringList{"rr-1"} << QStringList{"Recording"};
        QTest::newRow("empty topic in the index too: Recording")
            << Script{"rr-empty:"} << QStringList{"rr-empty"} << QStringList{"Recording"};
        QTest::newRow("a real topic is kept")
            << Script{"rr-9:Staff meeting"} << QStringList{"rr-9"} << QStringList{"Staff meeting"};
        QTest::newRow("empty recording id: nothing") << Script{"r:Talk"} << QStringList{} << QStringList{};
        QTest::newRow("the same recording twice: one entry, newest label")
            << Script{"rr-1:A", "p1", "rr-1:B"} << QStringList{"rr-1", "p1"} << QStringList{"B", "Meetings"};
        // Both carry the number 7, and the prefix in the key is what keeps them apart.
        QTest::newRow("a page and a recording never collide")
            << Script{"p7", "r7:Seven"} << QStringList{"r7", "p7"} << QStringList{"Seven", "Tasks"};
    }

    void rules()
    {
        QFETCH(Script, script);
        ShHistory history(m_out, nullptr);
        run(history, script);
        QTEST(ids(history), "ids");
        QTEST(labels(history), "labels");
        // The model has to list the same keys in the same order as entries(), or a view would show
        // something else than the history holds.
        QTEST(shownIds(history), "ids");
    }

    // A revisit moves its row to the top and refreshes its time; the view keeps the other rows.
    void revisitMovesTheRow()
    {
        ShHistory history(m_out, nullptr);
        // Leaves the order p1, p7, p0, so the revisit has to bring p0 up from the last row. The
        // spies are created after this and count the revisit alone.
        run(history, {"p0", "p7", "p1"});
        QAbstractItemModel *model = history.entryModel();
        QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        run(history, {"p0"});
        QCOMPARE(shownIds(history), (QStringList{"p0", "p1", "p7"}));
        // One move for the row and one data change for its time. An insert or a reset would make a
        // view build rows anew.
        QCOMPARE(moved.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(reset.count(), 0);
        history.clear();
        QCOMPARE(model->rowCount(), 0);
    }

    void keepsFifteen()
    {
        ShHistory history(m_out, nullptr);
        QSignalSpy changed(&history, &ShHistory::entriesChanged);
        Script script;
        // Sixteen different recordings are one more than fits, so rec-1 is dropped and rec-16 down
        // to rec-2 remain.
        for (int i = 1; i <= 16; ++i)
            script.append(QStringLiteral("rrec-%1:Talk %1").arg(i));
        run(history, script);
        QCOMPARE(history.entries().size(), 15);
        // recId is the bare id, without the leading "r" that id() puts in front.
        QCOMPARE(history.entries().constFirst().recId, QStringLiteral("rec-16"));
        QCOMPARE(history.entries().constLast().recId, QStringLiteral("rec-2"));
        // One signal for each visit, including the sixteenth, where one entry is added and another
        // dropped.
        QCOMPARE(changed.size(), 16);

        // A place already listed moves to the front with its new time, still 15.
        const QDateTime before = history.entries().at(5).at;
        // Index 5 held rec-11, as the list ran 16, 15, 14, 13, 12, 11. It was noted at kStart plus
        // 110 s and is now noted again at plus 170 s. Nothing has to be dropped, so rec-2 stays
        // last.
        run(history, {QStringLiteral("rrec-11:Talk 11")});
        QCOMPARE(history.entries().size(), 15);
        QCOMPARE(history.entries().constFirst().recId, QStringLiteral("rec-11"));
        QVERIFY(history.entries().constFirst().at > before);
        QCOMPARE(history.entries().constLast().recId, QStringLiteral("rec-2"));
    }

    void signedOutRecordingIgnored()
    {
        m_out.in = false;
        ShHistory history(m_out, nullptr);
        // Being signed out holds back the recording but not the page.
        run(history, {QStringLiteral("rr-9:Talk"), QStringLiteral("p1")});
        QCOMPARE(ids(history), QStringList{QStringLiteral("p1")});
    }

    void clearOnlyWhenNotEmpty()
    {
        ShHistory history(m_out, nullptr);
        QSignalSpy changed(&history, &ShHistory::entriesChanged);
        history.clear();
        QCOMPARE(changed.size(), 0);
        history.notePage(0);
        history.clear();
        QVERIFY(history.entries().isEmpty());
        // One signal for the page and one for the clear that removed it. Clearing an empty history
        // adds none.
        QCOMPARE(changed.size(), 2);
    }

    // The rows sit on both sides of each change of unit. Elapsed time decides, not the calendar
    // date: 172799 s before kStart falls on 28 February, two dates earlier, and still reads
    // "Yesterday".
    void ago_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("future") << qint64(-30) << "Just now";
        QTest::newRow("59 s") << qint64(59) << "Just now";
        QTest::newRow("60 s") << qint64(60) << "1 min ago";
        QTest::newRow("3599 s") << qint64(3599) << "59 min ago";
        QTest::newRow("3600 s") << qint64(3600) << "1 h ago";
        QTest::newRow("86399 s") << qint64(86399) << "23 h ago";
        QTest::newRow("86400 s") << qint64(86400) << "Yesterday";
        QTest::newRow("172799 s") << qint64(172799) << "Yesterday";
        QTest::newRow("172800 s") << qint64(172800) << "2 days ago";
    }

    void ago()
    {
        QFETCH(qint64, secondsAgo);
        // A fraction of a second more is cut off.
        const QDateTime at = kStart.addMSecs(-secondsAgo * 1000 - 400);
        // For 59 the visit lies 59.4 s back and must still read "Just now", so the time isn't
        // rounded up to a minute. For -30 it lies 29.6 s ahead.
        QTEST(ShHistory::ago(at, kStart), "text");
    }

    void spokenAndGlyph()
    {
        const ShVisit rec{ShVisit::kRecordingPage, QStringLiteral("r-9"), QStringLiteral("Year 9 Physics"), kStart};
        const ShVisit page{7, QString(), QStringLiteral("Tasks"), kStart};
        // The text for a recording names its kind first, while the text for a page starts with the
        // label.
        QCOMPARE(ShHistory::spoken(rec, QStringLiteral("5 min ago")),
                 QStringLiteral("Recording: Year 9 Physics, 5 min ago"));
        QCOMPARE(ShHistory::spoken(page, QStringLiteral("Just now")), QStringLiteral("Tasks, Just now"));
        QCOMPARE(ShHistory::glyph(rec), 0xE714u);
        QCOMPARE(ShHistory::glyph(page), 0xE9D5u);
        QCOMPARE(ShHistory::glyph(ShVisit{42, QString(), QStringLiteral("Home"), kStart}), 0xE80Fu);
    }
};

TANDRO_TEST_MAIN_CORE(TestHistory)
#include "tst_history.moc"
