/*
 * Pins down what whiteboard operations do to a board, the JSON they travel as, and the undo and
 * redo steps built from their inverses. Each _data slot fills the rows of the test it is named
 * after, and tests that need content start from the three elements of board() and compare ids in
 * list order or encoded text. The history tests keep one order: push the operation while the
 * document still holds its old state, then apply it, since the inverse comes from the values about
 * to change. Each test makes its own document and history, so nothing carries over.
 */
#include "IdsOf.h"
#include "TestEnv.h"

#include "PgWb.h"
#include "PgWbHistory.h"
#include "PgWbOp.h"
#include "WbSamples.h"

#include <QRandomGenerator>
#include <QTest>

// Test data cells are stored by meta type, so the operation needs one, and so does its optional
// form, which stands for "nothing to undo" in the inverse column.
Q_DECLARE_METATYPE(PgWbOp::Op)
Q_DECLARE_METATYPE(std::optional<PgWbOp::Op>)

using namespace PgWbOp;
using namespace WbSamples;

// Operations, their inverses and the undo history.
class TestWbOps : public QObject
{
    Q_OBJECT

    static PgWbElement el(const QString &id, double x = 0, quint64 z = 0)
    {
        // Elements built here differ only in id, x and z, so an expected value can be rebuilt from
        // those three: el("b", 2, 2) equals the second element of board().
        PgWbElement e;
        e.id = id;
        e.kind = PgWbKind::rect;
        e.x = x;
        e.z = z;
        return e;
    }
    static QString elText(const PgWbElement &e)
    {
        // putElement writes into the string it is given, so the result is one element's JSON,
        // ready to be spliced into operation text written by hand.
        QString out;
        PgWb::putElement(out, e);
        return out;
    }
    static QString enc(const Op &op) { return PgWbOp::encode(op); }
    static QStringList ids(const PgWbDoc &doc) { return idsOf(doc.elements); }
    static PgWbDoc board()
    {
        // Here x and z both follow the place in the list, 1 to 3, so an old value names the
        // element it came from. The title is left at its default, which the title rows of
        // inverses_data expect to be "Untitled whiteboard".
        PgWbDoc doc;
        doc.elements = {el("a", 1, 1), el("b", 2, 2), el("c", 3, 3)};
        return doc;
    }

private slots:
    void apply_data()
    {
        // The operation is held as text so that rows can also carry input that does not decode.
        // The applied column is false both for such text and for an operation that reads but is
        // turned down.
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("add new appends") << enc(Add{{el("d")}}) << true << QStringList{"a", "b", "c", "d"};
        // An id already on the board is overwritten where it stands: b stays second instead of
        // moving to the end.
        QTest::newRow("add existing replaces in place") << enc(Add{{el("b", 9)}}) << true << QStringList{"a", "b", "c"};
        // Both keys of an add are read. The element under "el" has an empty id and is dropped, and
        // that does not spoil d under "els".
        QTest::newRow("invalid el, valid els")
            << QString("{\"op\":\"add\",\"el\":{\"id\":\"\"},\"els\":[" + elText(el("d")) + "]}") << true
            << QStringList{"a", "b", "c", "d"};
        // Deleting an id that is not on the board still counts as applied, while a delete that
        // names no id does not. The inverse of the former is none, as the "delete unknown" row of
        // inverses_data shows.
        QTest::newRow("del unknown applies") << enc(Delete{{"x"}}) << true << QStringList{"a", "b", "c"};
        QTest::newRow("del none") << enc(Delete{}) << false << QStringList{"a", "b", "c"};
        QTest::newRow("del empty id") << "{\"op\":\"del\",\"id\":\"\"}" << false << QStringList{"a", "b", "c"};
        // The ids in "ids" and the one in "id" are taken together, so a and c both go and b is
        // left.
        QTest::newRow("del keeps order") << "{\"op\":\"del\",\"ids\":[\"a\"],\"id\":\"c\"}" << true << QStringList{"b"};
        QTest::newRow("clear") << "{\"op\":\"clear\"}" << true << QStringList{};
        QTest::newRow("title not text") << "{\"op\":\"title\",\"title\":3}" << false << QStringList{"a", "b", "c"};
        QTest::newRow("unknown") << "{\"op\":\"paint\"}" << false << QStringList{"a", "b", "c"};
        QTest::newRow("empty object") << "{}" << false << QStringList{"a", "b", "c"};
        QTest::newRow("not json") << "{\"op\":" << false << QStringList{"a", "b", "c"};
        QTest::newRow("batch of none") << enc(Batch{}) << false << QStringList{"a", "b", "c"};
        QTest::newRow("batch of one unapplied")
            << "{\"op\":\"batch\",\"ops\":[{\"op\":\"del\",\"ids\":[]}]}" << false << QStringList{"a", "b", "c"};
        // One applied step is enough for the whole batch to count as applied: the empty delete
        // does nothing and a still goes.
        QTest::newRow("batch one applied one not")
            << "{\"op\":\"batch\",\"ops\":[{\"op\":\"del\",\"ids\":[]},{\"op\":\"del\",\"id\":\"a\"}]}" << true
            << QStringList{"b", "c"};
        // Each round wraps the text in one more batch, next to an entry of unknown kind. After
        // nine rounds the delete sits inside nine batches, too deep to be read, so no step is left
        // to apply and a stays.
        QString nested = "{\"op\":\"del\",\"id\":\"a\"}";
        for (int i = 0; i < 9; ++i)
            nested = "{\"op\":\"batch\",\"ops\":[" + nested + ",{\"op\":\"paint\"}]}";
        QTest::newRow("nine batches deep is ignored") << nested << false << QStringList{"a", "b", "c"};
    }

    void apply()
    {
        QFETCH(QString, op);
        QFETCH(bool, applied);
        QFETCH(QStringList, after);
        PgWbDoc doc = board();
        const auto read = PgWbOp::decode(op);
        // Text that did not decode gives false before apply is reached, which also keeps the empty
        // optional from being dereferenced.
        QCOMPARE(read && PgWbOp::apply(doc, *read), applied);
        QCOMPARE(ids(doc), after);
    }

    void inverses_data()
    {
        // Inverses are worked out against board(), so the old values expected in these rows are
        // the x and z given there.
        QTest::addColumn<Op>("op");
        QTest::addColumn<std::optional<Op>>("inverse");
        QTest::newRow("add new") << Op(Add{{el("e1")}}) << std::optional<Op>(Delete{{"e1"}});
        QTest::newRow("update") << Op(Update{{el("b", 9)}}) << std::optional<Op>(Update{{el("b", 2, 2)}});
        // An add that creates one element and overwrites another needs two inverses: n is deleted,
        // and a goes from x 5, z 0 back to x 1, z 1.
        QTest::newRow("new and existing")
            << Op(Add{{el("n"), el("a", 5)}}) << std::optional<Op>(Batch{{Delete{{"n"}}, Update{{el("a", 1, 1)}}}});
        // The elements come back in board order, a before c, although the delete named c first.
        QTest::newRow("delete two") << Op(Delete{{"c", "a"}}) << std::optional<Op>(Add{{el("a", 1, 1), el("c", 3, 3)}});
        QTest::newRow("delete unknown") << Op(Delete{{"x"}}) << std::optional<Op>();
        QTest::newRow("clear") << Op(Clear{}) << std::optional<Op>(Add{board().elements});
        // Setting the title the board already has leaves nothing to undo, so no inverse is given.
        QTest::newRow("same title") << Op(Title{"Untitled whiteboard"}) << std::optional<Op>();
        QTest::newRow("title") << Op(Title{"New"}) << std::optional<Op>(Title{"Untitled whiteboard"});
        // The inverses run last step first, and each is taken from the state its own step met. The
        // update moves n from x 0 to 4 after the add made it, so undoing sets n back to x 0 and
        // then deletes it. Against the untouched board, n would not be found at all.
        QTest::newRow("batch reverses") << Op(Batch{{Add{{el("n")}}, Update{{el("n", 4)}}}})
                                        << std::optional<Op>(Batch{{Update{{el("n")}}, Delete{{"n"}}}});
        QTest::newRow("batch of one undone") << Op(Batch{{Add{{el("n")}}}}) << std::optional<Op>(Delete{{"n"}});
    }

    void inverses()
    {
        QFETCH(Op, op);
        QFETCH(std::optional<Op>, inverse);
        const auto got = PgWbOp::inverseOf(board(), op);
        // Presence is compared first, and a mismatch ends the test, so past this line both
        // optionals are filled or both are empty.
        QCOMPARE(got.has_value(), inverse.has_value());
        if (got)
            QCOMPARE(PgWbOp::encode(*got), PgWbOp::encode(*inverse));
    }

    // The bytes each kind of operation puts on the wire and in a board's unsaved queue, as
    // seats of earlier builds wrote and read them.
    void encodes_data()
    {
        // The texts are compared whole, so key order, number format and left-out keys all count:
        // 20.25 keeps its decimals and 10 gets none. A single element goes under "el", while none
        // or several go under "els".
        QTest::addColumn<Op>("op");
        QTest::addColumn<QString>("json");
        QTest::newRow("add one") << Op(Add{{pen()}})
                                 << "{\"op\":\"add\",\"el\":{\"id\":\"p1\",\"k\":\"pen\",\"pts\":[1,2,3.5,-4],\"s\":\"#"
                                    "FF0000\",\"sw\":3,\"z\":7,\"a\":\"u1\"}}";
        QTest::newRow("add many")
            << Op(Add{{rect(), sticky()}})
            << QString::fromUtf8(
                   "{\"op\":\"add\",\"els\":[{\"id\":\"r\\\"1\",\"k\":\"rect\",\"x\":10,\"y\":20.25,\"w\":30,\"h\":40,"
                   "\"f\":\"#00FF00\",\"hf\":true,\"o\":0.5,\"r\":4},{\"id\":\"t1\",\"k\":\"sticky\",\"x\":1,\"y\":1,"
                   "\"w\":100,\"h\":50,\"f\":\"#FFF59D\",\"hf\":true,\"t\":\"Café \\\"7\\\"\\n😀\",\"fs\":24}]}");
        QTest::newRow("add none") << Op(Add{}) << "{\"op\":\"add\",\"els\":[]}";
        QTest::newRow("update one") << Op(Update{{connector()}})
                                    << "{\"op\":\"upd\",\"el\":{\"id\":\"c1\",\"k\":\"connector\",\"pts\":[0,0,5,5],"
                                       "\"from\":\"r\\\"1\",\"to\":\"t1\"}}";
        QTest::newRow("update many") << Op(Update{{pen(), connector()}})
                                     << "{\"op\":\"upd\",\"els\":[{\"id\":\"p1\",\"k\":\"pen\",\"pts\":[1,2,3.5,-4],"
                                        "\"s\":\"#FF0000\",\"sw\":3,\"z\":7,\"a\":\"u1\"},{\"id\":\"c1\",\"k\":"
                                        "\"connector\",\"pts\":[0,0,5,5],\"from\":\"r\\\"1\",\"to\":\"t1\"}]}";
        // A delete writes an "ids" array even for one id, though decoding also takes a single
        // "id". The quote is escaped and the accented letter is written as it is.
        QTest::newRow("delete") << Op(Delete{{"a", QString::fromUtf8("b\"é")}})
                                << QString::fromUtf8("{\"op\":\"del\",\"ids\":[\"a\",\"b\\\"é\"]}");
        QTest::newRow("delete none") << Op(Delete{}) << "{\"op\":\"del\",\"ids\":[]}";
        QTest::newRow("clear") << Op(Clear{}) << "{\"op\":\"clear\"}";
        QTest::newRow("title") << Op(Title{QString::fromUtf8("Week \"3\" ü\t")})
                               << QString::fromUtf8("{\"op\":\"title\",\"title\":\"Week \\\"3\\\" ü\\t\"}");
        QTest::newRow("batch") << Op(Batch{{Delete{{"n"}}, Update{{rect()}}, Title{"x"}}})
                               << "{\"op\":\"batch\",\"ops\":[{\"op\":\"del\",\"ids\":[\"n\"]},{\"op\":\"upd\",\"el\":{"
                                  "\"id\":\"r\\\"1\",\"k\":\"rect\",\"x\":10,\"y\":20.25,\"w\":30,\"h\":40,\"f\":\"#"
                                  "00FF00\",\"hf\":true,\"o\":0.5,\"r\":4}},{\"op\":\"title\",\"title\":\"x\"}]}";
        // batchOf unwraps a single operation, whereas a batch that was decoded with one entry
        // keeps its wrapper, as the last rows of decodesHostile_data show.
        QTest::newRow("batch of one stands for it")
            << PgWbOp::batchOf({Delete{{"n"}}}) << "{\"op\":\"del\",\"ids\":[\"n\"]}";
        QTest::newRow("batch of none") << PgWbOp::batchOf({}) << "{\"op\":\"batch\",\"ops\":[]}";
        // A batch inside a batch is written as it stands and not flattened into the outer one.
        QTest::newRow("nested batches")
            << Op(Batch{{Batch{{Add{{sticky()}}, Delete{{"z"}}}}, Clear{}}})
            << QString::fromUtf8(
                   "{\"op\":\"batch\",\"ops\":[{\"op\":\"batch\",\"ops\":[{\"op\":\"add\",\"el\":{\"id\":\"t1\",\"k\":"
                   "\"sticky\",\"x\":1,\"y\":1,\"w\":100,\"h\":50,\"f\":\"#FFF59D\",\"hf\":true,\"t\":\"Café "
                   "\\\"7\\\"\\n😀\",\"fs\":24}},{\"op\":\"del\",\"ids\":[\"z\"]}]},{\"op\":\"clear\"}]}");
    }

    void encodes()
    {
        QFETCH(Op, op);
        QFETCH(QString, json);
        QCOMPARE(PgWbOp::encode(op), json);
        // What is written reads back as the same operation.
        const auto back = PgWbOp::decode(json);
        QVERIFY(back);
        QCOMPARE(PgWbOp::encode(*back), json);
        // Equal text would not show a value the encoder leaves out, so the operations themselves
        // are compared as well.
        QVERIFY(*back == op);
    }

    // What a faulty or hostile seat might send reads as the operation it still names, or as
    // none; never as something else.
    void decodesHostile_data()
    {
        // The second column is the operation written out again after decoding, so it shows the
        // normal form: a single "id" comes back under "ids". An empty text means that nothing was
        // read.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("read");
        QTest::newRow("unknown kind") << "{\"op\":\"paint\",\"el\":{\"id\":\"a\",\"k\":\"rect\"}}"
                                      << "";
        QTest::newRow("kind as number") << "{\"op\":3}"
                                        << "";
        QTest::newRow("kind missing") << "{\"ids\":[\"a\"]}"
                                      << "";
        QTest::newRow("an array") << "[{\"op\":\"clear\"}]"
                                  << "";
        QTest::newRow("not JSON") << "{\"op\":\"clear\""
                                  << "";
        QTest::newRow("title missing") << "{\"op\":\"title\"}"
                                       << "";
        QTest::newRow("title as object") << "{\"op\":\"title\",\"title\":{}}"
                                         << "";
        QTest::newRow("batch without ops") << "{\"op\":\"batch\"}"
                                           << "";
        QTest::newRow("batch ops as object") << "{\"op\":\"batch\",\"ops\":{\"op\":\"clear\"}}"
                                             << "";
        // An add or update without a usable element still reads, as one with an empty list, unlike
        // a title or batch whose content is missing.
        QTest::newRow("add with no element") << "{\"op\":\"add\"}"
                                             << "{\"op\":\"add\",\"els\":[]}";
        QTest::newRow("add els as object") << "{\"op\":\"add\",\"els\":{\"id\":\"a\",\"k\":\"rect\"}}"
                                           << "{\"op\":\"add\",\"els\":[]}";
        QTest::newRow("element without id") << "{\"op\":\"upd\",\"el\":{\"k\":\"rect\",\"x\":1}}"
                                            << "{\"op\":\"upd\",\"els\":[]}";
        QTest::newRow("element of unknown kind")
            << "{\"op\":\"add\",\"els\":[{\"id\":\"a\",\"k\":\"blob\"},{\"id\":\"b\",\"k\":\"rect\"}]}"
            << "{\"op\":\"add\",\"el\":{\"id\":\"b\",\"k\":\"rect\"}}";
        // Values past the limits are set to the nearest limit: x and w to plus or minus
        // 1000000000, and z to the largest 64-bit unsigned number. A plain cast of 1e300 to an
        // integer would be undefined in C++.
        QTest::newRow("huge numbers are held in bounds")
            << "{\"op\":\"add\",\"el\":{\"id\":\"a\",\"k\":\"rect\",\"x\":1e300,\"w\":-1e300,\"z\":1e300}}"
            << "{\"op\":\"add\",\"el\":{\"id\":\"a\",\"k\":\"rect\",\"x\":1000000000,\"w\":-1000000000,\"z\":"
               "18446744073709551615}}";
        // Only non-empty strings are taken as ids, so of the five entries just "a" is left, and
        // the number under "id" is ignored.
        QTest::newRow("ids of the wrong type") << "{\"op\":\"del\",\"ids\":[1,null,\"\",{},\"a\"],\"id\":7}"
                                               << "{\"op\":\"del\",\"ids\":[\"a\"]}";
        QTest::newRow("ids as text") << "{\"op\":\"del\",\"ids\":\"a\"}"
                                     << "{\"op\":\"del\",\"ids\":[]}";
        QTest::newRow("clear ignores what else it holds") << "{\"op\":\"clear\",\"ids\":[\"a\"]}"
                                                          << "{\"op\":\"clear\"}";
        QTest::newRow("a batch drops what does not read")
            << "{\"op\":\"batch\",\"ops\":[{\"op\":\"paint\"},7,{\"op\":\"del\",\"id\":\"a\"},\"clear\"]}"
            << "{\"op\":\"batch\",\"ops\":[{\"op\":\"del\",\"ids\":[\"a\"]}]}";
        QString deep = "{\"op\":\"clear\"}";
        for (int i = 0; i < 9; ++i)
            deep = "{\"op\":\"batch\",\"ops\":[" + deep + "]}";
        // Starts from the innermost empty list and wraps it eight times; the row adds the ninth
        // batch. The expected text thus has the same nine batches as the input, with the clear in
        // the innermost one gone.
        QString kept = "[]";
        for (int i = 0; i < 8; ++i)
            kept = "[{\"op\":\"batch\",\"ops\":" + kept + "}]";
        QTest::newRow("nine batches deep keep nothing") << deep << "{\"op\":\"batch\",\"ops\":" + kept + "}";
    }

    void decodesHostile()
    {
        QFETCH(QString, json);
        QFETCH(QString, read);
        const auto op = PgWbOp::decode(json);
        // A null QString compares equal to an empty one, so an operation that was not read matches
        // the rows with empty text.
        QCOMPARE(op ? PgWbOp::encode(*op) : QString(), read);
    }

    void undoOfDeleteAppendsAtTheEnd()
    {
        PgWbDoc doc = board();
        PgWbHistory h;
        const Op op = Delete{{"a"}};
        h.push(doc, op);
        PgWbOp::apply(doc, op);
        QVERIFY(h.undo(doc));
        QCOMPARE(ids(doc), (QStringList{"b", "c", "a"}));
        // zOrder gives places in the list, lowest z first. The restored a is now at index 2 but
        // kept z 1, so it is still the bottom element.
        QCOMPARE(PgWb::zOrder(doc).first(), 2);
    }

    // Random operations against a board: undoing all of them restores it exactly, and redoing
    // all restores the end state.
    void inverseRestoresExactly()
    {
        // A fixed seed repeats the same operations on every run, so a failure can be reproduced.
        QRandomGenerator rng(20261227);
        for (int round = 0; round < 40; ++round) {
            PgWbDoc doc = board();
            const PgWbDoc start = doc;
            PgWbHistory h;
            // Holds the document before the first step and after each undo step, so it stays one
            // longer than the undo list. Thirty operations a round stay below the limit of 200
            // steps, so none is dropped.
            QList<PgWbDoc> states{doc};
            for (int i = 0; i < 30; ++i) {
                // Picks one of a to f. Three of these are on the board at first, so both new and
                // existing ids come up.
                const QString id = QString(QChar('a' + int(rng.bounded(6))));
                Op op;
                switch (rng.bounded(6)) {
                case 0:
                    op = Add{{el(id, rng.bounded(100), rng.bounded(5))}};
                    break;
                case 1:
                    op = Delete{{id, QString(QChar('a' + int(rng.bounded(6))))}};
                    break;
                case 2:
                    op = Title{QString::number(rng.bounded(3))};
                    break;
                case 3:
                    op = Clear{};
                    break;
                case 4:
                    op = Batch{{Add{{el(id, 7)}}, Delete{{"b"}}, Update{{el("c", 8)}}}};
                    break;
                default:
                    // One update may name the same element two or three times, for instance when
                    // id is "a". Its inverse must bring back the value from before the first of
                    // them, not one in between.
                    op = Update{{el(id, 1), el("a", 2), el(id, 3)}};
                    break;
                }
                const qsizetype before = h.undoCount();
                h.push(doc, op);
                PgWbOp::apply(doc, op);
                // An operation with nothing to undo adds no step. Its result then replaces the
                // latest snapshot, because a further entry would shift every later comparison by
                // one.
                if (h.undoCount() > before)
                    states.append(doc);
                else
                    states.last() = doc;
            }
            const PgWbDoc end = doc;
            // The last snapshot is the present state, so the first undo must lead to the one
            // before it. The index is signed, so with a single snapshot it starts at -1 and the
            // loop does not run.
            for (qsizetype s = states.size() - 2; s >= 0; --s) {
                QVERIFY(h.undo(doc));
                // Positions of restored elements may move to the end; their content and z may not.
                PgWbDoc want = states[s];
                // Takes the document by value, so sorting by id leaves the real element order
                // alone for the undos that follow.
                auto byId = [](PgWbDoc d) {
                    std::sort(d.elements.begin(), d.elements.end(),
                              [](const PgWbElement &x, const PgWbElement &y) { return x.id < y.id; });
                    return d;
                };
                QCOMPARE(byId(doc), byId(want));
            }
            QVERIFY(!h.undo(doc));
            QCOMPARE(doc.title, start.title);
            // The redo happens in the condition, and the loop ends when no step is left.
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
        // One push more than the history keeps: the count stays at 200 after 201 adds.
        for (int i = 0; i < 201; ++i) {
            const Op op = Add{{el(QString::number(i))}};
            h.push(doc, op);
            PgWbOp::apply(doc, op);
        }
        QCOMPARE(h.undoCount(), qsizetype(200));
        QVERIFY(h.undo(doc));
        QCOMPARE(h.redoCount(), qsizetype(1));
        // Nothing to undo: no step, and the redo step stays.
        h.push(doc, Delete{{"nope"}});
        QCOMPARE(h.redoCount(), qsizetype(1));
        // A step that can be undone drops the redo list as soon as it is pushed; the document need
        // not have changed yet.
        h.push(doc, Add{{el("new")}});
        QCOMPARE(h.redoCount(), qsizetype(0));
    }

    void redoRecomputesAgainstAPeersChange()
    {
        PgWbDoc doc = board();
        PgWbHistory h;
        const Op mine = Update{{el("a", 50, 1)}};
        h.push(doc, mine);
        PgWbOp::apply(doc, mine);
        QVERIFY(h.undo(doc));
        // A peer moves it meanwhile.
        PgWbOp::apply(doc, Update{{el("a", 70, 1)}});
        // The redo must take a fresh inverse from the board as it now is. Here a went 1, 50, back
        // to 1, then to 70 by the peer; redo sets 50, and the next undo must give 70. The inverse
        // from the first push would give 1 and wipe out the peer's move.
        QVERIFY(h.redo(doc));
        QCOMPARE(doc.elements[0].x, 50.0);
        QVERIFY(h.undo(doc));
        QCOMPARE(doc.elements[0].x, 70.0);
    }

    void replayKeepsWhatApplied()
    {
        PgWbDoc doc = board();
        // replay applies the list in order and returns the operations that took effect. The empty
        // delete and the empty batch fall out, and the document ends with x added at the end and a
        // gone.
        const QList<Op> kept = PgWbOp::replay(doc, {Add{{el("x")}}, Delete{}, Batch{}, Delete{{"a"}}});
        QVERIFY(kept == (QList<Op>{Add{{el("x")}}, Delete{{"a"}}}));
        QCOMPARE(ids(doc), (QStringList{"b", "c", "x"}));
    }
};

TANDRO_TEST_MAIN_CORE(TestWbOps)
#include "tst_wb_ops.moc"
