/*
 * Checks what objects and what undo and redo stacks an ink layer is left with after scripted
 * input, and which freehand strokes the recogniser turns into shapes. A table row holds a script
 * of space-separated steps; Scripted plays each step as tool, press, drag and release calls, or as
 * remote calls, on one layer whose clock is the plain field now. The ids and stack sizes are then
 * compared with the row. The shape rows hand generated points straight to recognizeShape(), and
 * the last test draws a circle through the layer, so that both halves meet.
 */
#include "InkLayer.h"
#include "ShapeRecognizer.h"

#include <QTest>

#include <cmath>

using namespace tandro::annotation;

namespace {

constexpr double kSize = 1000; // the view is 1000 × 1000 points: fractions are points / 1000

// Drives a layer by a short script: the k-th thing drawn (k from 1) sits on row k.
struct Scripted
{
    // The layer's clock callback captures this and reads now, so a Scripted must stay where it was
    // built: a copy's layer would go on reading the first one's time. It is declared before layer
    // so that it is already set when the layer is constructed.
    int64_t now = 1000;
    InkLayer layer{[this] {
        return now;
    }};
    // Counts rows handed out and never goes down, not even on undo or erase, so a later stroke
    // cannot land on top of an earlier one. It matches the layer's object ids only while every
    // step makes a new object.
    int drawn = 0;

    Scripted()
    {
        layer.setViewSize(kSize, kSize);
        layer.open();
    }

    // Row 1 is at y = 40 and row 3 at y = 120, which is 0.12 as a fraction. A stroke drops 10
    // points along its length, so 30 points stay clear before the next row and a click meets one
    // stroke only.
    static double rowY(int k) { return 40.0 * k; }

    // Draws from (100, y) through (150, y + 5) to (200, y + 10). The middle point is where the
    // erase, sel and move steps press later, so the two must change together. Without move the
    // stroke is a press and release on one spot.
    void stroke(InkTool tool, bool move = true)
    {
        ++drawn;
        layer.setTool(tool);
        const double y = rowY(drawn);
        layer.press(100, y);
        if (move) {
            layer.dragTo(150, y + 5);
            layer.dragTo(200, y + 10);
        }
        layer.release();
    }

    // A step is an operation with arguments split by colons: "move:1:40" drags the object on row 1
    // by 40 points. A missing argument reads as an empty string, hence k = 0, which is harmless
    // for the steps that ignore k.
    void run(const QString &step)
    {
        const QStringList parts = step.split(u':');
        const QString op = parts.value(0);
        const int k = parts.value(1).toInt();
        if (op == QLatin1String("pen")) {
            stroke(InkTool::Draw);
        } else if (op == QLatin1String("line")) {
            stroke(InkTool::Line);
        } else if (op == QLatin1String("click-line")) {
            stroke(InkTool::Line, false);
        } else if (op == QLatin1String("click-pen")) {
            stroke(InkTool::Draw, false);
        } else if (op == QLatin1String("vanish")) {
            stroke(InkTool::Vanish);
        } else if (op == QLatin1String("undo")) {
            layer.undo();
        } else if (op == QLatin1String("redo")) {
            layer.redo();
        } else if (op == QLatin1String("erase")) {
            layer.setTool(InkTool::Erase);
            // For row 2 this presses at (150, 85), right on the middle point of a local stroke. A
            // remote stroke runs flat along y = 80, so there the press is 5 points off the line
            // and relies on the layer's hit tolerance.
            layer.press(150, rowY(k) + 5);
            layer.release();
        } else if (op == QLatin1String("sel")) {
            layer.setTool(InkTool::Select);
            // The last argument adds to the selection instead of replacing it; "sel:1 sel:3 del"
            // needs both objects to go.
            layer.press(150, rowY(k) + 5, true);
            layer.release();
        } else if (op == QLatin1String("move")) {
            layer.setTool(InkTool::Select);
            layer.press(150, rowY(k) + 5);
            layer.dragTo(150 + parts.value(2).toDouble(), rowY(k) + 5);
            layer.release();
        } else if (op == QLatin1String("del")) {
            layer.deleteSelection();
        } else if (op == QLatin1String("clear")) {
            // Here the number is a scope and not a row: as the rows below show, 0 clears
            // everything, 1 the sharer's own ink and 2 the viewers' ink.
            layer.clearScope(k);
        } else if (op == QLatin1String("radd")) {
            // A repeated id still takes a fresh row, so an update carries different points from
            // the stroke it replaces and a test can tell the two apart.
            ++drawn;
            InkObject o;
            o.type = InkTool::Draw;
            o.creatorId = "viewer";
            o.pts = {{0.1, rowY(drawn) / kSize}, {0.2, rowY(drawn) / kSize}};
            layer.remoteAdd(o, parts.value(1).toStdString());
        } else if (op == QLatin1String("rrem")) {
            std::vector<std::string> ids;
            // "rrem:" splits into the operation and one empty string. Dropping that string makes
            // the step pass an empty list rather than a list with an empty id.
            for (const QString &id : parts.mid(1))
                if (!id.isEmpty())
                    ids.push_back(id.toStdString());
            layer.remoteRemove(ids);
        } else if (op == QLatin1String("rclear")) {
            layer.remoteClear();
        } else if (op == QLatin1String("reopen")) {
            layer.close();
            layer.open();
        } else if (op == QLatin1String("expire")) {
            // Moving the clock does nothing by itself; tick() is what makes the layer compare its
            // vanishing ink with the new time.
            now += 3001;
            layer.tick();
        } else {
            // QFAIL marks the test as failed but returns only from run(), so the caller still
            // plays the rest of the script.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

    // Lists the ids in the order of layer.objects(), so a comparison checks the stacking order as
    // well as which objects are left.
    QString ids() const
    {
        QStringList out;
        for (const InkObject &o : layer.objects())
            out << QString::number(o.id);
        return out.join(u',');
    }
};

} // namespace

class TestAnnoInk : public QObject
{
    Q_OBJECT

private slots:
    // Each row: a script, the objects left (ids in stacking order), and the two stacks' sizes.
    void commands_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<int>("undos");
        QTest::addColumn<int>("redos");

        QTest::newRow("a stroke is one create") << "pen"
                                                << "1" << 1 << 0;
        QTest::newRow("undo takes it away") << "pen undo"
                                            << "" << 0 << 1;
        QTest::newRow("redo puts it back") << "pen undo redo"
                                           << "1" << 1 << 0;
        QTest::newRow("undo with nothing to undo") << "undo undo"
                                                   << "" << 0 << 0;
        // The undo removes object 2 and the next stroke becomes 3: a number is not given out
        // again, even when its object has gone.
        QTest::newRow("a new stroke after undo empties redo") << "pen pen undo pen"
                                                              << "1,3" << 2 << 0;
        // A line needs two points. A click supplies one, so neither an object nor a command
        // remains, while the pen row below keeps its dot.
        QTest::newRow("click with a line tool leaves nothing") << "click-line"
                                                               << "" << 0 << 0;
        QTest::newRow("click with the pen leaves a dot") << "click-pen"
                                                         << "1" << 1 << 0;
        QTest::newRow("a two-point shape") << "line"
                                           << "1" << 1 << 0;
        QTest::newRow("vanishing ink is never recorded") << "vanish"
                                                         << "1" << 0 << 0;
        QTest::newRow("vanishing ink expires") << "vanish expire"
                                               << "" << 0 << 0;
        // Two creates and one delete make three commands; erasing adds to the history and does not
        // take the create of object 1 out.
        QTest::newRow("erase is one delete") << "pen pen erase:1"
                                             << "2" << 3 << 0;
        QTest::newRow("undoing an erase brings it back") << "pen pen erase:1 undo"
                                                         << "1,2" << 2 << 1;
        // Three creates plus a single delete for both selected objects give 4, so one undo brings
        // the whole selection back.
        QTest::newRow("deleting a selection") << "pen pen pen sel:1 sel:3 del"
                                              << "2" << 4 << 0;
        QTest::newRow("undoing it restores stacking order") << "pen pen pen pen sel:1 sel:3 del undo"
                                                            << "1,2,3,4" << 4 << 1;
        QTest::newRow("delete with nothing selected") << "pen del"
                                                      << "1" << 1 << 0;
        QTest::newRow("a move is one modify") << "pen move:1:40"
                                              << "1" << 2 << 0;
        // A drag this short counts as a click, so the create stays the only command. The 40-point
        // drag above adds a modify.
        QTest::newRow("a move of 2 points records nothing") << "pen move:1:2"
                                                            << "1" << 1 << 0;
        QTest::newRow("clear all is one delete") << "pen pen clear:0"
                                                 << "" << 3 << 0;
        QTest::newRow("undoing clear all") << "pen pen clear:0 undo"
                                           << "1,2" << 2 << 1;
        // The viewer's stroke is object 2. The clear takes 1 and 3 in one delete, and the history
        // holds two creates and that delete, because the remote add was not recorded.
        QTest::newRow("clear mine leaves the viewers'") << "pen radd:a pen clear:1"
                                                        << "2" << 3 << 0;
        QTest::newRow("clear viewers' leaves mine") << "pen radd:a pen clear:2"
                                                    << "1,3" << 3 << 0;
        QTest::newRow("a viewer's stroke is not recorded") << "radd:a"
                                                           << "1" << 0 << 0;
        // Undo takes back the last recorded command, not the newest object: object 1 goes although
        // the viewer's object 2 came after it.
        QTest::newRow("undo never takes a viewer's stroke") << "pen radd:a undo"
                                                            << "2" << 0 << 1;
        // The remote add leaves no command but the sharer's erase does, so one undo restores the
        // object and leaves 0 undos and 1 redo.
        QTest::newRow("the sharer erasing a viewer's stroke is undone") << "radd:a erase:1 undo"
                                                                        << "1" << 0 << 1;
        QTest::newRow("the same stroke id twice is one object") << "radd:a radd:a"
                                                                << "1" << 0 << 0;
        QTest::newRow("removing a viewer's stroke") << "radd:a radd:b rrem:a"
                                                    << "2" << 0 << 0;
        QTest::newRow("removing an unknown id changes nothing") << "radd:a rrem:zz"
                                                                << "1" << 0 << 0;
        QTest::newRow("removing nothing changes nothing") << "radd:a rrem:"
                                                          << "1" << 0 << 0;
        QTest::newRow("a remove before its add does not stop it") << "rrem:a radd:a"
                                                                  << "1" << 0 << 0;
        // The erase also ends the link between stroke id "a" and object 1, so the second add
        // creates object 2. The one command left is the erase.
        QTest::newRow("an update after the sharer erased it comes back new") << "radd:a erase:1 radd:a"
                                                                             << "2" << 1 << 0;
        // Unlike clear:0, which can be undone, a remote clear leaves both stacks empty, so the
        // sharer's two strokes cannot be brought back.
        QTest::newRow("a viewer's clear takes the history too") << "pen pen radd:a rclear"
                                                                << "" << 0 << 0;
        // Closing drops the objects and the history, but the id counter runs on, so the first
        // stroke after reopening is object 2.
        QTest::newRow("reopening keeps numbering") << "pen reopen pen"
                                                   << "2" << 1 << 0;
    }
    void commands()
    {
        // Only the script is fetched here; QTEST looks up each expected value by its column name.
        // Every row starts from a fresh layer, so rows do not depend on one another.
        QFETCH(QString, script);
        Scripted s;
        for (const QString &step : script.split(u' ', Qt::SkipEmptyParts))
            s.run(step);
        QTEST(s.ids(), "ids");
        QTEST(int(s.layer.undoList().size()), "undos");
        QTEST(int(s.layer.redoList().size()), "redos");
    }

    // The history keeps 200 commands: the oldest goes first.
    void historyIsBounded()
    {
        Scripted s;
        // The 201st create pushes out the first. Rows after the 25th lie below the 1000-point
        // view, which does not matter here because only ids and counts are compared.
        for (int i = 0; i < 201; ++i)
            s.stroke(InkTool::Draw, false);
        QCOMPARE(s.layer.undoList().size(), size_t(200));
        // 200 undos empty the stack and the last call finds nothing to do. Object 1 stays because
        // its create is no longer in the history.
        for (int i = 0; i < 201; ++i)
            s.layer.undo();
        QCOMPARE(s.ids(), QStringLiteral("1"));
        QCOMPARE(s.layer.redoList().size(), size_t(200));
    }

    // A viewer's update keeps its place in the stacking order.
    void remoteUpdateKeepsItsPlace()
    {
        Scripted s;
        s.run(QStringLiteral("radd:a"));
        s.run(QStringLiteral("pen"));
        s.run(QStringLiteral("radd:a"));
        QCOMPARE(s.ids(), QStringLiteral("1,2"));
        // The second "radd:a" was the third thing drawn, so the object at the bottom must now have
        // y = 0.12 while its id is still 1.
        QCOMPARE(s.layer.objects().front().pts.front().y, Scripted::rowY(3) / kSize);
    }

    // A remote add that reaches a closed layer must be dropped, not stored until the next open.
    void closedLayerTakesNothing()
    {
        Scripted s;
        s.layer.close();
        s.run(QStringLiteral("radd:a"));
        QVERIFY(s.layer.objects().empty());
    }

    // Strokes drawn in points on a 1000 × 1000 view; -1: it stays freehand ink.
    void shapes_data()
    {
        QTest::addColumn<QList<QPointF>>("stroke");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QPointF>("end"); // the shape's second point, in points

        // Samples at() at n + 1 evenly spaced places from 0 to upTo, both ends included. With upTo
        // = 1 a circle ends where it began; with 0.8 the last fifth is left open.
        auto polygon = [](std::function<QPointF(double)> at, int n, double upTo = 1.0) {
            QList<QPointF> pts;
            for (int i = 0; i <= n; ++i)
                pts << at(upTo * i / n);
            return pts;
        };
        auto circle = [](double cx, double cy, double r) {
            return [=](double t) {
                return QPointF(cx + r * std::cos(t * 2 * M_PI), cy + r * std::sin(t * 2 * M_PI));
            };
        };
        // Each side gives its starting corner and the points after it, but not its end, so no
        // corner is doubled. Five corners with 15 points a side make 4 × 15 + 1 = 61 points.
        auto path = [](QList<QPointF> corners, int perSide) {
            QList<QPointF> pts;
            for (int c = 0; c + 1 < corners.size(); ++c)
                for (int i = 0; i < perSide; ++i)
                    pts << corners[c] + (corners[c + 1] - corners[c]) * (double(i) / perSide);
            pts << corners.back();
            return pts;
        };
        // Draws 300 points long from (100, 500). The sine is subtracted because y grows downwards
        // in the view, so a positive angle rises.
        auto straight = [&](double degrees) {
            const double r = degrees * M_PI / 180;
            return path({QPointF(100, 500), QPointF(100 + 300 * std::cos(r), 500 - 300 * std::sin(r))}, 20);
        };
        const int none = -1;
        // A closed shape's second point is the lower right corner of its bounding box: centre 500
        // plus radius 100 gives (600, 600). For the diamond below it is (400, 400), which is not
        // on the outline.
        QTest::newRow("circle") << polygon(circle(500, 500, 100), 60) << int(InkTool::Ellipse) << QPointF(600, 600);
        QTest::newRow("rectangle") << path({{200, 200}, {500, 200}, {500, 400}, {200, 400}, {200, 200}}, 15)
                                   << int(InkTool::Rect) << QPointF(500, 400);
        QTest::newRow("diamond") << path({{300, 200}, {400, 300}, {300, 400}, {200, 300}, {300, 200}}, 15)
                                 << int(InkTool::Diamond) << QPointF(400, 400);
        // The raw end is about (399.6, 484.3). Snapping sets y to the start's 500 and leaves x
        // alone, so the line is not stretched back to 300 points.
        QTest::newRow("line 3 degrees off flat snaps flat")
            << straight(3) << int(InkTool::Line) << QPointF(100 + 300 * std::cos(3 * M_PI / 180), 500);
        QTest::newRow("line at 87 degrees snaps upright")
            << straight(87) << int(InkTool::Line) << QPointF(100, 500 - 300 * std::sin(87 * M_PI / 180));
        QTest::newRow("line at 45 degrees keeps its end")
            << straight(45) << int(InkTool::Line)
            << QPointF(100 + 300 * std::cos(M_PI / 4), 500 - 300 * std::sin(M_PI / 4));
        QTest::newRow("an arrow drawn by hand stays ink")
            << path({{100, 500}, {400, 500}, {360, 470}, {400, 500}, {360, 530}}, 12) << none << QPointF();
        QTest::newRow("a scribble stays ink")
            << path({{100, 100}, {300, 180}, {120, 260}, {320, 340}, {140, 420}, {340, 500}}, 8) << none << QPointF();
        QTest::newRow("three points stay ink")
            << QList<QPointF>{{100, 100}, {300, 100}, {500, 100}} << none << QPointF();
        // Radius 7 gives a box 14 points a side. The outline is a proper circle, so it is size
        // that keeps it ink.
        QTest::newRow("a 15-point box stays ink") << polygon(circle(500, 500, 7), 30) << none << QPointF();
        QTest::newRow("a thin loop stays ink")
            << path({{100, 100}, {300, 100}, {300, 110}, {100, 110}, {100, 100}}, 15) << none << QPointF();
        // The missing fifth is 72 degrees, which leaves about 59 points between the ends of a
        // circle 100 points wide.
        QTest::newRow("an open arc stays ink") << polygon(circle(500, 500, 50), 60, 0.8) << none << QPointF();
        QTest::newRow("a square with two corners cut stays ink")
            << path({{200, 200}, {400, 200}, {400, 330}, {330, 400}, {270, 400}, {200, 330}, {200, 200}}, 10) << none
            << QPointF();
    }
    void shapes()
    {
        QFETCH(QList<QPointF>, stroke);
        QFETCH(int, kind);
        QFETCH(QPointF, end);
        InkObject o;
        // Any id other than the default will do; the check below needs a value it can recognise,
        // as the shape must keep the id of the stroke it replaces.
        o.id = 7;
        o.type = InkTool::Draw;
        for (const QPointF &p : stroke)
            o.pts.push_back({p.x() / kSize, p.y() / kSize});
        const auto shape = recognizeShape(o, kSize, kSize);
        QCOMPARE(shape ? int(shape->type) : -1, kind);
        if (!shape)
            return;
        QCOMPARE(shape->id, o.id);
        QCOMPARE(shape->pts.size(), size_t(2));
        // Half a point of tolerance absorbs rounding between points and fractions, yet still tells
        // a snapped line from a raw one, whose end is about 15.7 points off.
        QVERIFY2(std::abs(shape->pts[1].x * kSize - end.x()) < 0.5 && std::abs(shape->pts[1].y * kSize - end.y()) < 0.5,
                 qPrintable(QStringLiteral("%1,%2").arg(shape->pts[1].x * kSize).arg(shape->pts[1].y * kSize)));
    }

    // The smart pen through the layer: one create for the stroke, one modify to the shape, and
    // undo goes back to the freehand stroke.
    void smartPenRecordsTheShape()
    {
        Scripted s;
        s.layer.setTool(InkTool::Smart);
        s.layer.press(600, 500);
        // Each step is 6 degrees, so 60 steps lead from the press at (600, 500) round the centre
        // and back to it.
        for (int i = 1; i <= 60; ++i)
            s.layer.dragTo(500 + 100 * std::cos(i * M_PI / 30), 500 + 100 * std::sin(i * M_PI / 30));
        s.layer.release();
        QCOMPARE(s.layer.undoList().size(), size_t(2));
        QCOMPARE(s.layer.objects().size(), size_t(1));
        QCOMPARE(s.layer.objects().front().type, InkTool::Ellipse);
        s.layer.undo();
        // One undo takes back only the modify. The stroke underneath was stored as Draw, not
        // Smart, so that is the type that returns.
        QCOMPARE(s.layer.objects().front().type, InkTool::Draw);
    }
};

// No application object is created, so the tests cannot count on an event loop; the layer's time
// moves only through now. The moc include has to follow because the Q_OBJECT class is defined in
// this .cpp.
QTEST_APPLESS_MAIN(TestAnnoInk)
#include "tst_anno_ink.moc"
