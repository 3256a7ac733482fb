#include "IdsOf.h"
#include "TestEnv.h"

#include "PgWb.h"
#include "PgWbHistory.h"

#include <QRandomGenerator>
#include <QTest>

// Operations, their inverses and the undo history.
class TestWbOps : public QObject
{
    Q_OBJECT

    static PgWbElement el(const QString &id, double x = 0, quint64 z = 0)
    {
        PgWbElement e;
        e.id = id;
        e.kind = PgWbKind::rect;
        e.x = x;
        e.z = z;
        return e;
    }
    static QString elText(const PgWbElement &e)
    {
        QString out;
        PgWb::putElement(out, e);
        return out;
    }
    static QStringList ids(const PgWbDoc &doc) { return idsOf(doc.elements); }
    static PgWbDoc board()
    {
        PgWbDoc doc;
        doc.elements = {el("a", 1, 1), el("b", 2, 2), el("c", 3, 3)};
        return doc;
    }

private slots:
    void apply_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("add new appends") << PgWb::opAdd(el("d")) << true << QStringList{"a", "b", "c", "d"};
        QTest::newRow("add existing replaces in place")
            << PgWb::opAdd(el("b", 9)) << true << QStringList{"a", "b", "c"};
        QTest::newRow("invalid el, valid els")
            << QString("{\"op\":\"add\",\"el\":{\"id\":\"\"},\"els\":[" + elText(el("d")) + "]}") << true
            << QStringList{"a", "b", "c", "d"};
        QTest::newRow("del unknown applies") << PgWb::opDelete({"x"}) << true << QStringList{"a", "b", "c"};
        QTest::newRow("del none") << PgWb::opDelete({}) << false << QStringList{"a", "b", "c"};
        QTest::newRow("del empty id") << "{\"op\":\"del\",\"id\":\"\"}" << false << QStringList{"a", "b", "c"};
        QTest::newRow("del keeps order") << "{\"op\":\"del\",\"ids\":[\"a\"],\"id\":\"c\"}" << true << QStringList{"b"};
        QTest::newRow("clear") << "{\"op\":\"clear\"}" << true << QStringList{};
        QTest::newRow("title not text") << "{\"op\":\"title\",\"title\":3}" << false << QStringList{"a", "b", "c"};
        QTest::newRow("unknown") << "{\"op\":\"paint\"}" << false << QStringList{"a", "b", "c"};
        QTest::newRow("empty object") << "{}" << false << QStringList{"a", "b", "c"};
        QTest::newRow("not json") << "{\"op\":" << false << QStringList{"a", "b", "c"};
        QTest::newRow("batch of none") << PgWb::opBatch({}) << false << QStringList{"a", "b", "c"};
        QTest::newRow("batch of one unapplied")
            << "{\"op\":\"batch\",\"ops\":[{\"op\":\"del\",\"ids\":[]}]}" << false << QStringList{"a", "b", "c"};
        QTest::newRow("batch one applied one not")
            << "{\"op\":\"batch\",\"ops\":[{\"op\":\"del\",\"ids\":[]},{\"op\":\"del\",\"id\":\"a\"}]}" << true
            << QStringList{"b", "c"};
        QString nested = "{\"op\":\"del\",\"id\":\"a\"}";
        for (int i = 0; i < 9; ++i)
            nested = PgWb::opBatch({nested, "{\"op\":\"paint\"}"});
        QTest::newRow("nine batches deep is ignored") << nested << false << QStringList{"a", "b", "c"};
    }

    void apply()
    {
        QFETCH(QString, op);
        QFETCH(bool, applied);
        QFETCH(QStringList, after);
        PgWbDoc doc = board();
        QCOMPARE(PgWb::applyOp(doc, op), applied);
        QCOMPARE(ids(doc), after);
    }

    void inverses_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("inverse");
        QTest::newRow("add new") << PgWb::opAdd(el("e1")) << "{\"op\":\"del\",\"ids\":[\"e1\"]}";
        QTest::newRow("update") << PgWb::opUpdate(el("b", 9)) << PgWb::opUpdate(el("b", 2, 2));
        QTest::newRow("new and existing") << PgWb::opEls("add", {el("n"), el("a", 5)})
                                          << PgWb::opBatch({PgWb::opDelete({"n"}), PgWb::opUpdate(el("a", 1, 1))});
        QTest::newRow("delete two") << PgWb::opDelete({"c", "a"}) << PgWb::opEls("add", {el("a", 1, 1), el("c", 3, 3)});
        QTest::newRow("delete unknown") << PgWb::opDelete({"x"}) << "";
        QTest::newRow("clear") << "{\"op\":\"clear\"}" << PgWb::opEls("add", board().elements);
        QTest::newRow("same title") << PgWb::opTitle("Untitled whiteboard") << "";
        QTest::newRow("title") << PgWb::opTitle("New") << PgWb::opTitle("Untitled whiteboard");
        QTest::newRow("batch reverses") << PgWb::opBatch({PgWb::opAdd(el("n")), PgWb::opUpdate(el("n", 4))})
                                        << PgWb::opBatch({PgWb::opUpdate(el("n")), PgWb::opDelete({"n"})});
    }

    void inverses()
    {
        QFETCH(QString, op);
        QFETCH(QString, inverse);
        const auto got = PgWb::inverseOf(board(), PgWb::parse(op), 0);
        QCOMPARE(got.value_or(QString()), inverse);
    }

    void writers()
    {
        QCOMPARE(PgWb::opBatch({"{\"op\":\"clear\"}"}), QStringLiteral("{\"op\":\"clear\"}"));
        QCOMPARE(PgWb::opBatch({}), QStringLiteral("{\"op\":\"batch\",\"ops\":[]}"));
        QCOMPARE(PgWb::opEls("add", {}), QStringLiteral("{\"op\":\"add\",\"els\":[]}"));
        QCOMPARE(PgWb::opDelete({}), QStringLiteral("{\"op\":\"del\",\"ids\":[]}"));
    }

    void undoOfDeleteAppendsAtTheEnd()
    {
        PgWbDoc doc = board();
        PgWbHistory h;
        const QString op = PgWb::opDelete({"a"});
        h.push(doc, op);
        PgWb::applyOp(doc, op);
        QVERIFY(h.undo(doc));
        QCOMPARE(ids(doc), (QStringList{"b", "c", "a"}));
        QCOMPARE(PgWb::zOrder(doc).first(), 2);
    }

    // Random operations against a board: undoing all of them restores it exactly, and redoing
    // all restores the end state.
    void inverseRestoresExactly()
    {
        QRandomGenerator rng(20261227);
        for (int round = 0; round < 40; ++round) {
            PgWbDoc doc = board();
            const PgWbDoc start = doc;
            PgWbHistory h;
            QList<PgWbDoc> states{doc};
            for (int i = 0; i < 30; ++i) {
                const QString id = QString(QChar('a' + int(rng.bounded(6))));
                QString op;
                switch (rng.bounded(6)) {
                case 0:
                    op = PgWb::opAdd(el(id, rng.bounded(100), rng.bounded(5)));
                    break;
                case 1:
                    op = PgWb::opDelete({id, QString(QChar('a' + int(rng.bounded(6))))});
                    break;
                case 2:
                    op = PgWb::opTitle(QString::number(rng.bounded(3)));
                    break;
                case 3:
                    op = "{\"op\":\"clear\"}";
                    break;
                case 4:
                    op = PgWb::opBatch({PgWb::opAdd(el(id, 7)), PgWb::opDelete({"b"}), PgWb::opUpdate(el("c", 8))});
                    break;
                default:
                    op = PgWb::opEls("upd", {el(id, 1), el("a", 2), el(id, 3)});
                    break;
                }
                const qsizetype before = h.undoCount();
                h.push(doc, op);
                PgWb::applyOp(doc, op);
                if (h.undoCount() > before)
                    states.append(doc);
                else
                    states.last() = doc;
            }
            const PgWbDoc end = doc;
            for (qsizetype s = states.size() - 2; s >= 0; --s) {
                QVERIFY(h.undo(doc));
                // Positions of restored elements may move to the end; their content and z may not.
                PgWbDoc want = states[s];
                auto byId = [](PgWbDoc d) {
                    std::sort(d.elements.begin(), d.elements.end(),
                              [](const PgWbElement &x, const PgWbElement &y) { return x.id < y.id; });
                    return d;
                };
                QCOMPARE(byId(doc), byId(want));
            }
            QVERIFY(!h.undo(doc));
            QCOMPARE(doc.title, start.title);
            while (h.redo(doc)) {
            }
            auto sorted = [](PgWbDoc d) {
                std::sort(d.elements.begin(), d.elements.end(),
                          [](const PgWbElement &x, const PgWbElement &y) { return x.id < y.id; });
                return d;
            };
            QCOMPARE(sorted(doc), sorted(end));
        }
    }

    void historyLimitsAndRedo()
    {
        PgWbDoc doc;
        PgWbHistory h;
        for (int i = 0; i < 201; ++i) {
            const QString op = PgWb::opAdd(el(QString::number(i)));
            h.push(doc, op);
            PgWb::applyOp(doc, op);
        }
        QCOMPARE(h.undoCount(), qsizetype(200));
        QVERIFY(h.undo(doc));
        QCOMPARE(h.redoCount(), qsizetype(1));
        // Nothing to undo: no step, and the redo step stays.
        h.push(doc, PgWb::opDelete({"nope"}));
        QCOMPARE(h.redoCount(), qsizetype(1));
        const QString op = PgWb::opAdd(el("new"));
        h.push(doc, op);
        QCOMPARE(h.redoCount(), qsizetype(0));
    }

    void redoRecomputesAgainstAPeersChange()
    {
        PgWbDoc doc = board();
        PgWbHistory h;
        const QString mine = PgWb::opUpdate(el("a", 50, 1));
        h.push(doc, mine);
        PgWb::applyOp(doc, mine);
        QVERIFY(h.undo(doc));
        // A peer moves it meanwhile.
        PgWb::applyOp(doc, PgWb::opUpdate(el("a", 70, 1)));
        QVERIFY(h.redo(doc));
        QCOMPARE(doc.elements[0].x, 50.0);
        QVERIFY(h.undo(doc));
        QCOMPARE(doc.elements[0].x, 70.0);
    }

    void replayKeepsWhatApplied()
    {
        PgWbDoc doc = board();
        const QStringList kept =
            PgWb::replayOps(doc, {PgWb::opAdd(el("x")), "junk", "{\"op\":\"paint\"}", PgWb::opDelete({"a"})});
        QCOMPARE(kept, (QStringList{PgWb::opAdd(el("x")), PgWb::opDelete({"a"})}));
        QCOMPARE(ids(doc), (QStringList{"b", "c", "x"}));
    }
};

TANDRO_TEST_MAIN_CORE(TestWbOps)
#include "tst_wb_ops.moc"
