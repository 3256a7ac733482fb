// The viewer's side of screen annotation in a meeting: what a viewer's presses and drags send
// to the others (seen by a second seat's data handler), the requests it obeys, the echo of its
// own marks, and the geometry of the share view that the marks are drawn in.
#include "FakeClock.h"
#include "MeetingWorld.h"

#include "InkLayer.h"
#include "MtViewGeom.h"
#include "ScInkCanvas.h"
#include "ScInkPainter.h"
#include "MeetingTiles.h"
#include "MtViewerInk.h"
#include "MtViewerTools.h"
#include "NotifySpies.h"
#include "Pasteboard.h"
#include "ScFlyout.h"
#include "ScViewerAnnotate.h"
#include "ShRowModel.h"
#include "TestEnv.h"

#include "LocalParticipant.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {
// JSON written with single quotes, for readable tables.
QByteArray J(const char *text)
{
    // Turns each single quote into a double one, so a value in the text cannot hold an apostrophe.
    return QByteArray(text).replace('\'', '"');
}
} // namespace

// One MeetingWorld serves the whole class, while each test gets two new seats in the same meeting:
// the teacher as host, who records the annotation packets, and Bea, the viewer whose tools are
// tested.
class TestMeetingAnnotate : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeetingWorld> m_world;
    // Made anew by init() for each test; shareAnnotator() drops it early to play a sharer who
    // leaves.
    std::unique_ptr<MeetingSession> m_teacher;
    std::unique_ptr<MeetingSession> m_bea;
    QStringList m_ops;  // what the teacher received, op by op
    // Filled together with m_ops, so m_sizes[i] belongs to m_ops[i] as long as nothing is taken
    // out of one list alone.
    QList<int> m_sizes; // points of each "add", ids of each "remove"

    // A reference into Bea's session, valid until cleanup() destroys it; it is fetched again for
    // each use and not kept across tests.
    MtViewerInk &ink() { return m_bea->features()->tiles->ye().viewer; }

    // Runs one step written as "op" or "op:n". A missing n reads as 0. The tool numbers set here
    // are those the viewer's ink uses: 1 draws, 3 types, 4 erases, 7 is the rectangle and 12 the
    // stamp.
    void run(const QString &step)
    {
        const QStringList parts = step.split(u':');
        const QString op = parts.value(0);
        const int n = parts.value(1).toInt();
        MtViewerInk &v = ink();
        // Set before each step so that the fixed coordinates below mean the same place on a 1000 x
        // 500 canvas.
        v.setCanvas(1000, 500);
        if (op == QLatin1String("pen") || op == QLatin1String("long")) {
            v.tool = 1;
            v.down({100, 100});
            // The press is a point too: "pen" gives 1 + 3 = 4 points and "long:700" gives 1 + 699
            // = 700.
            const int moves = op == QLatin1String("pen") ? 3 : n - 1;
            // Odd steps lie 2 lower than even ones, so the pen goes through (101, 102), (102, 100)
            // and (103, 102) in a zigzag.
            for (int i = 1; i <= moves; ++i)
                v.move({100.0 + i, 100.0 + (i % 2) * 2});
            v.up();
        } else if (op == QLatin1String("click")) {
            v.tool = 1;
            v.down({100, 100});
            v.up();
        } else if (op == QLatin1String("rect")) {
            // Grows to n points, then shrinks back to 2 before the release.
            v.tool = 7;
            // With n = 5 the drag reaches x = 305 and returns to 302. With n = 0 the first move
            // stays on the press point.
            v.down({300, 300});
            v.move({300.0 + n, 300});
            v.move({302, 300});
            v.up();
        } else if (op == QLatin1String("stamp")) {
            v.tool = 12;
            // A stamp is complete with the press, so there is no release. A plain "stamp" has n =
            // 0 and still places one.
            for (int i = 0; i < std::max(n, 1); ++i)
                v.down({500, 250});
        } else if (op == QLatin1String("text")) {
            v.tool = 3;
            v.down({200, 200});
            // Underscores stand for spaces, because scripts are split at spaces; "text:__" becomes
            // a draft of two blanks. The draft is left open for a later step to keep or drop.
            v.textDraft = parts.value(1).replace(u'_', u' ');
        } else if (op == QLatin1String("return")) {
            v.commitText(true);
        } else if (op == QLatin1String("escape")) {
            v.commitText(false);
        } else if (op == QLatin1String("erase")) {
            v.tool = 4;
            // One pixel from the pen's point (102, 100), so a stroke made by "pen" is hit.
            v.down({102, 101});
            v.up();
        } else if (op == QLatin1String("undo")) {
            v.undo();
        } else if (op == QLatin1String("redo")) {
            v.redo();
        } else if (op == QLatin1String("clear")) {
            v.clearMine();
        } else if (op == QLatin1String("wait")) {
            // Moves the fake clock by n milliseconds, so timers in the meeting run without a real
            // wait.
            m_world->clock.advance(n);
        } else {
            // QFAIL leaves run() alone: the test is marked as failed, but the calling function
            // goes on with its next step.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

private slots:
    // The world is started once, as the seats are what changes from test to test.
    void initTestCase()
    {
        m_world = std::make_unique<MeetingWorld>();
        QVERIFY(m_world->start());
    }

    // Brings both seats into the room before a test body runs. A failed QVERIFY here makes QTest
    // skip that body.
    void init()
    {
        QVERIFY(!m_world->signInTeacher().isEmpty());
        m_teacher = m_world->session(kOpenMeeting, true);
        m_teacher->start();
        QVERIFY(TestEnv::waitFor([this] { return m_teacher->inRoom() && connected(*m_teacher); }, 10000));
        // Comes between the two sessions: the teacher's needed the sign-in, and Bea's is made
        // after it has ended, under a plain name.
        MeetingWorld::signOut();
        m_bea = m_world->session(kOpenMeeting, false, {}, QStringLiteral("Bea"));
        m_bea->start();
        QVERIFY(TestEnv::waitFor([this] { return m_bea->inRoom() && connected(*m_bea); }, 10000));
        // The lists are members of the one test object, so the last test's packets would still be
        // in them.
        m_ops.clear();
        m_sizes.clear();
        // Installed once both seats are connected. The recorder keeps packets of type "anno" and
        // passes over the rest of the meeting's data traffic.
        m_teacher->features()->dataChannel->onData([this](const QString &, const QByteArray &payload,
                                                          const std::optional<QString> &) {
            const QJsonObject o = QJsonDocument::fromJson(payload).object();
            if (o.value(QStringLiteral("type")) != QLatin1String("anno"))
                return;
            const QString op = o.value(QStringLiteral("op")).toString();
            m_ops << op;
            // Points come as one flat array of x and y, so a 4-point stroke has 8 numbers and is
            // recorded as 4.
            if (op == QLatin1String("add"))
                m_sizes << int(
                    o.value(QStringLiteral("stroke")).toObject().value(QStringLiteral("pts")).toArray().size() / 2);
            else
                m_sizes << int(o.value(QStringLiteral("ids")).toArray().size());
        });
    }

    void cleanup()
    {
        // The sessions go before the world they were made by, which lives on. Resetting a pointer
        // that a test has already emptied does nothing.
        m_bea.reset();
        m_teacher.reset();
    }

    // Each row: the viewer's steps, the packets the teacher receives and the marks kept.
    void sends_data()
    {
        // "ops" holds the received operations joined by spaces, in order, and "marks" the number
        // left on Bea's own side.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("ops");
        QTest::addColumn<int>("marks");

        // The press alone is a single point, which is too little for a stroke, so nothing is sent
        // even at the release.
        QTest::newRow("a click with the pen makes nothing") << "click"
                                                            << "" << 0;
        // The clock stands still during the drag, and its three moves give one live packet; the
        // other comes with the release.
        QTest::newRow("a stroke: live once, then finished") << "pen"
                                                            << "add add" << 1;
        // 450 ms after the release the finished stroke has gone out a third time, with no action
        // by the viewer.
        QTest::newRow("and once more after a pause") << "pen wait:450"
                                                     << "add add add" << 1;
        QTest::newRow("undo withdraws it") << "pen undo"
                                           << "add add remove" << 0;
        QTest::newRow("redo sends it again") << "pen undo redo"
                                             << "add add remove add" << 1;
        // The drag never had more than 2 points, so nobody has seen it and there is nothing to
        // withdraw.
        QTest::newRow("a 2-point rectangle is dropped silently") << "rect:0"
                                                                 << "" << 0;
        // At 5 points the rectangle was already sent live. The others hold it, so dropping it at
        // the release takes a "remove".
        QTest::newRow("a rectangle shrunk back is withdrawn") << "rect:5"
                                                              << "add remove" << 0;
        QTest::newRow("a stamp is finished at once") << "stamp"
                                                     << "add" << 1;
        QTest::newRow("the eraser withdraws what it hits") << "pen erase"
                                                           << "add add remove" << 0;
        // The reset empties Bea's marks without telling the others: no "remove" follows, and the
        // resend due after the pause does not come either.
        QTest::newRow("a reset cancels the pending resend") << "pen reset wait:450"
                                                            << "add add" << 0;
        QTest::newRow("clearing nothing sends nothing") << "clear"
                                                        << "" << 0;
        QTest::newRow("Return keeps a text") << "text:Hi return"
                                             << "add" << 1;
        QTest::newRow("Escape drops it") << "text:Hi escape"
                                         << "" << 0;
        QTest::newRow("a blank text is no mark") << "text:__ return"
                                                 << "" << 0;
        // The press first turns the open text into a mark, one "add", and the stroke then adds its
        // two: three packets and two marks.
        QTest::newRow("the next press keeps it") << "text:Hi pen"
                                                 << "add add add" << 2;
        // The open text counts as the latest mark: undo sends it as an "add" and withdraws it at
        // once.
        QTest::newRow("undo keeps it, then takes it back") << "text:Hi undo"
                                                           << "add remove" << 0;
        // Unlike undo, clearing throws the draft away before it was ever sent, so the others hear
        // nothing.
        QTest::newRow("clearing drops an open text") << "text:Hi clear"
                                                     << "" << 0;
    }
    void sends()
    {
        QFETCH(QString, script);
        for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
            // Handled here because run() has no such step and would report it as unknown.
            if (step == QLatin1String("reset"))
                ink().reset();
            else
                run(step);
        }
        // A last packet marks the end of what was sent; the room keeps the order.
        m_bea->features()->dataChannel->publishRaw(J("{'type':'anno','op':'point'}"), QString(), {}, true, nullptr);
        // Waiting for the marker makes the rows with no packets meaningful: once it has arrived,
        // anything sent before it would have arrived too.
        QTRY_VERIFY(m_ops.contains(QStringLiteral("point")));
        // The marker is the test's own and must not show up in the comparison. m_sizes is not read
        // in this test, so it may fall out of step here.
        m_ops.removeAll(QStringLiteral("point"));
        QTEST(m_ops.join(u' '), "ops");
        QTEST(int(ink().marks().size()), "marks");
    }

    // A 700-point drag goes out as marks of at most 300 points, each starting where the last
    // one ended; clearing 450 marks sends their ids in packets of 200.
    void longStrokesAndClears()
    {
        // The marks cover points 1-300, 300-599 and 599-700. Each joint is held twice, so the
        // sizes add up to 300 + 300 + 102 = 702.
        run(QStringLiteral("long:700"));
        QCOMPARE(ink().marks().size(), size_t(3));
        QCOMPARE(ink().marks()[0].mark.pts.size(), size_t(300));
        QCOMPARE(ink().marks()[1].mark.pts.size(), size_t(300));
        QCOMPARE(ink().marks()[2].mark.pts.size(), size_t(102));
        QCOMPARE(ink().marks()[1].mark.pts.front(), ink().marks()[0].mark.pts.back());
        // 447 stamps and the 3 pieces of the stroke make 450 marks, which clearing splits into 200
        // + 200 + 50 ids.
        run(QStringLiteral("stamp:447"));
        run(QStringLiteral("clear"));
        // Waits for the last of the three packets, since the recorder fills the lists as they
        // arrive through the room.
        QTRY_COMPARE(m_ops.count(QStringLiteral("remove")), 3);
        QList<int> removes;
        // Picks the sizes by position, which holds because the recorder adds one entry to both
        // lists for each packet.
        for (int i = 0; i < m_ops.size(); ++i)
            if (m_ops[i] == QLatin1String("remove"))
                removes << m_sizes[i];
        QCOMPARE(removes, (QList<int>{200, 200, 50}));
    }

    // The viewer draws its own finished mark only until the video has caught up.
    void echo()
    {
        run(QStringLiteral("pen"));
        // The limit is 2500 ms from the release, tested one millisecond before and exactly on it.
        // The resend that falls within this wait does not lengthen it.
        m_world->clock.advance(2499);
        QCOMPARE(ink().shownMarks().size(), size_t(1));
        m_world->clock.advance(1);
        QVERIFY(ink().shownMarks().empty());
        // Hiding is a matter of drawing: the mark is still Bea's and stays in her list.
        QCOMPARE(ink().marks().size(), size_t(1));
    }

    // Who may clear or remove a viewer's marks, and what "remove" takes.
    void requests_data()
    {
        // "left" counts down from two marks, a stroke and a stamp, made by requests() before the
        // packet is handled.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<int>("left");
        const QString key = QStringLiteral("sam|screen");
        QTest::newRow("clear from the host") << "host-1-native" << J("{'op':'clear'}") << 0;
        // An empty sender stands for the service, which may clear like the host.
        QTest::newRow("clear from the service") << "" << J("{'op':'clear'}") << 0;
        QTest::newRow("clear from the sharer") << "sam" << J("{'op':'clear'}") << 0;
        QTest::newRow("clear from someone else") << "eve" << J("{'op':'clear'}") << 2;
        // The number 4 among the ids matches nothing and does not spoil the request: the named
        // mark still goes.
        QTest::newRow("remove from the sharer") << "sam" << J("{'op':'remove','ids':['FIRST',4]}") << 1;
        QTest::newRow("remove from the host") << "host-1-native" << J("{'op':'remove','ids':['FIRST']}") << 1;
        QTest::newRow("remove from someone else") << "eve" << J("{'op':'remove','ids':['FIRST']}") << 2;
        // The sender has to equal the sharer's whole identity; ending in "sam" is not enough.
        QTest::newRow("remove from a name that ends like the sharer's") << "xsam" << J("{'op':'remove','ids':['FIRST']}") << 2;
        // An empty id list removes nothing; it is not read as "all of them".
        QTest::newRow("remove of nothing") << "sam" << J("{'op':'remove','ids':[]}") << 2;
        QTest::newRow("an add is not for viewers") << "sam" << J("{'op':'add'}") << 2;
    }
    void requests()
    {
        QFETCH(QString, from);
        QFETCH(QByteArray, packet);
        run(QStringLiteral("pen"));
        run(QStringLiteral("stamp"));
        // Ids are made while drawing, so the table holds the word FIRST and the stroke's real id
        // is put in here.
        packet.replace("FIRST", QByteArray::fromStdString(ink().marks().front().mark.id));
        // Handed straight to the viewer and not sent through the room, so that a row can name a
        // sender who has no seat.
        ink().onAnno(from, QStringLiteral("sam|screen"), QJsonDocument::fromJson(packet).object());
        QTEST(int(ink().marks().size()), "left");
    }

    // The host withdraws permission: Bea's annotate mode closes with the note and cannot be
    // opened again until it is given back.
    void permissionFollowsTheHost()
    {
        MtViewerTools *tools = m_bea->features()->tiles->viewerTools();
        tools->openBar();
        QVERIFY(tools->annotating());
        // The packet travels through the room, so the checks after it have to wait for its effect.
        m_teacher->features()->dataChannel->send(QStringLiteral("anno_allow"),
                                                 J("{'type':'anno_allow','allowed':false}"), true);
        QTRY_VERIFY(!tools->annotating());
        QCOMPARE(m_bea->cards()->noticeText(), MtViewerTools::kWithdrawn);
        // Opening is refused quietly: the call is made as before, and the mode stays off.
        tools->openBar();
        QVERIFY(!tools->annotating());
        // A packet that leaves out "allowed" counts as permission given.
        m_teacher->features()->dataChannel->send(QStringLiteral("anno_allow"), J("{'type':'anno_allow'}"), true);
        QTRY_VERIFY(tools->allowed());
        tools->openBar();
        QVERIFY(tools->annotating());

        // The service's security settings say the same.
        m_bea->features()->hostTools->applySecurity(QJsonObject{{QStringLiteral("allowAnnotate"), false}});
        QVERIFY(!tools->annotating());
        QCOMPARE(m_bea->cards()->noticeText(), MtViewerTools::kWithdrawn);
    }

    // Tile, picture, zoom, pan and backing scale to the canvas and its placement.
    void geometry_data()
    {
        // "zoom" is 0 for fitting, otherwise picture pixels per screen pixel. geometry() uses a
        // backing scale of 2, so 2560 pixels at zoom 1 are 1280 points. "cw" is the fitted width,
        // "z" the enlargement over it and "heldPan" the pan after limiting.
        QTest::addColumn<QSizeF>("tile");
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("pan");
        QTest::addColumn<double>("cw");
        QTest::addColumn<double>("z");
        QTest::addColumn<QPointF>("heldPan");
        // 2560 x 1440 fits into 1000 x 700 as 1000 x 562.5. Nothing sticks out of the tile, so the
        // wished pan of 50 becomes 0.
        QTest::newRow("fitted") << QSizeF(1000, 700) << QSizeF(2560, 1440) << 0.0 << QPointF(50, 50) << 1000.0 << 1.0
                                << QPointF(0, 0);
        // The picture is 1280 x 720 points, so z = 1280 / 1000 = 1.28. It overhangs by (1280 -
        // 1000) / 2 = 140 and (720 - 700) / 2 = 10 on each side, and the pan stops there.
        QTest::newRow("original size, pan held at the edges")
            << QSizeF(1000, 700) << QSizeF(2560, 1440) << 1.0 << QPointF(500, -500) << 1000.0 << 1.28
            << QPointF(140, -10);
        QTest::newRow("half size stays centred")
            << QSizeF(1000, 700) << QSizeF(2560, 1440) << 0.5 << QPointF(30, 30) << 1000.0 << 0.64 << QPointF(0, 0);
        // Height decides the fit: 300 x 600. At zoom 2 it is 600 x 1200 points, so z is 2. The
        // width still fits in 800, which gives no sideways pan, while the height leaves (1200 -
        // 600) / 2 = 300.
        QTest::newRow("a tall picture") << QSizeF(800, 600) << QSizeF(600, 1200) << 2.0 << QPointF(-1000, 1000) << 300.0
                                        << 2.0 << QPointF(0, 300);
    }
    void geometry()
    {
        QFETCH(QSizeF, tile);
        QFETCH(QSizeF, picture);
        QFETCH(double, zoom);
        QFETCH(QPointF, pan);
        const MtViewGeom g = MtViewGeom::make(tile, picture, zoom, pan.x(), pan.y(), 2);
        QVERIFY(g.ready);
        QTEST(g.cw, "cw");
        QTEST(g.z, "z");
        QTEST(QPointF(g.panX, g.panY), "heldPan");
        // A mark's fraction lands on the same picture spot and comes back whatever the view.
        for (const QPointF f : {QPointF(0, 0), QPointF(1, 1), QPointF(0.25, 0.75)}) {
            // A fraction of the picture is scaled by the fitted size, which does not depend on
            // zoom or pan; toTile() brings those in and toCanvas() takes them out again.
            const QPointF canvas(f.x() * g.cw, f.y() * g.ch);
            const QPointF onTile = g.toTile(canvas, tile);
            const QPointF back = g.toCanvas(onTile, tile);
            // Compared with a tolerance because the way there and back goes through floating-point
            // scaling.
            QVERIFY(std::abs(back.x() - canvas.x()) < 1e-9 && std::abs(back.y() - canvas.y()) < 1e-9);
        }
        // The picture's centre sits at the tile's centre moved by the held pan.
        QCOMPARE(g.toTile({g.cw / 2, g.ch / 2}, tile), QPointF(tile.width() / 2 + g.panX, tile.height() / 2 + g.panY));
    }

    // The layer window's cached painting shows exactly what painting every object would, after
    // each kind of change, both while the change is fresh and once it has settled.
    void canvasMatchesAFullPaint_data()
    {
        // Each row names one edit made on a layer whose 60 strokes are already in the cache. Most
        // edits touch a stroke deep in the stack, where a stale cached picture would show.
        QTest::addColumn<QString>("edit");
        QTest::newRow("a new stroke on top") << "add";
        QTest::newRow("a viewer updates an old stroke") << "update";
        QTest::newRow("a viewer removes one") << "remove";
        QTest::newRow("the sharer erases one, then undoes it") << "erase-undo";
        QTest::newRow("the sharer moves one") << "move";
        QTest::newRow("the sharer's move, settled, then undone") << "move-undo";
        QTest::newRow("the layer is cleared") << "clear";
    }
    void canvasMatchesAFullPaint()
    {
        using namespace tandro::annotation;
        QFETCH(QString, edit);
        qint64 now = 0;
        // The layer reads its time through the reference, so raising "now" ages its objects
        // without waiting.
        InkLayer layer([&now] { return now; }, ScInkPainter::measure);
        layer.setViewSize(320, 200);
        layer.open();
        // Puts stroke i on a grid of nine columns, in fractions of the view, with a colour of its
        // own. The id comes from i, so a second call with the same i updates that stroke in place
        // of adding one.
        auto viewerStroke = [&](int i, double shift) {
            InkObject o;
            o.type = InkTool::Draw;
            o.style.stroke = 0x102030u * uint32_t(i + 1);
            // The shift moves the first point alone, so the updated stroke changes its shape: with
            // i = 3 and 0.02 it starts at x = 0.37 and no longer at 0.35.
            o.pts = {{0.05 + 0.1 * (i % 9) + shift, 0.1 + 0.08 * (i / 9)},
                     {0.1 + 0.1 * (i % 9), 0.15 + 0.08 * (i / 9)}};
            layer.remoteAdd(o, QStringLiteral("v%1").arg(i).toStdString());
        };
        for (int i = 0; i < 60; ++i)
            viewerStroke(i, 0);
        ScInkCanvas canvas;
        // Paints the same moment twice, through the cache and in full, and wants the images equal
        // pixel for pixel.
        auto compare = [&] {
            QImage cached(320, 200, QImage::Format_ARGB32_Premultiplied), full = cached;
            // Both images need their own fill: a new QImage has undefined contents, and they would
            // otherwise differ or agree by chance.
            cached.fill(Qt::transparent);
            full.fill(Qt::transparent);
            QPainter a(&cached);
            canvas.paint(a, layer, true, now);
            a.end();
            QPainter b(&full);
            ScInkPainter::paint(b, layer, true, now);
            b.end();
            return cached == full;
        };
        // Long enough after the strokes were made for them to count as settled. The paint in the
        // next check then takes all 60 into the cache, which the count confirms.
        now = 5000;
        QVERIFY(compare());
        QCOMPARE(canvas.cachedCount(), 60);
        if (edit == QLatin1String("add")) {
            viewerStroke(60, 0);
        } else if (edit == QLatin1String("update")) {
            viewerStroke(3, 0.02);
        } else if (edit == QLatin1String("remove")) {
            // The ids are those viewerStroke() gave, so this takes the stroke with i = 7.
            layer.remoteRemove({"v7"});
        } else if (edit == QLatin1String("erase-undo")) {
            layer.setTool(InkTool::Erase);
            // A reference into the layer's own list. It is last read for the press position,
            // before the erasing can change that list.
            const InkObject &o = layer.objects()[10];
            // Points are fractions of the view while presses are in its units, hence the factors
            // 320 and 200 of setViewSize().
            layer.press(o.pts[0].x * 320, o.pts[0].y * 200);
            layer.release();
            // Painted between the two edits so that the cache has taken in the erasing before the
            // undo brings the stroke back.
            QVERIFY(compare());
            layer.undo();
        } else if (edit.startsWith(QLatin1String("move"))) {
            layer.setTool(InkTool::Select);
            const InkObject &o = layer.objects()[20];
            layer.press(o.pts[0].x * 320, o.pts[0].y * 200);
            // Drags by 30 to the right and 10 down from the point pressed, which lies on the
            // stroke.
            layer.dragTo(o.pts[0].x * 320 + 30, o.pts[0].y * 200 + 10);
            layer.release();
            if (edit == QLatin1String("move-undo")) {
                // Lets the moved stroke settle and paints it, so that the cache holds it at its
                // new place when the undo comes.
                now += 2 * ScInkCanvas::kSettleMs;
                QVERIFY(compare());
                // The undone copy carries its old times: only its contents tell it apart.
                layer.undo();
            }
        } else {
            layer.clearScope(0);
        }
        // Checked while the edit is fresh and again two settling times later, since the cache may
        // treat the object differently in the two states.
        QVERIFY(compare());
        now += 2 * ScInkCanvas::kSettleMs;
        QVERIFY(compare());
    }

    // The annotate bar's cells by tile height: 40 before layout, then a tenth of the room.
    void barCellHeight_data()
    {
        QTest::addColumn<double>("tileHeight");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("close");
        // A height of 0 means the tile has no layout yet and gives the full cell, not the smallest
        // one.
        QTest::newRow("not laid out") << 0.0 << 40 << 32 << 24;
        QTest::newRow("451") << 451.0 << 40 << 32 << 24;
        // One unit less than the row above, and the cell drops from its ceiling of 40 to 39.
        QTest::newRow("450") << 450.0 << 39 << 31 << 24;
        QTest::newRow("400") << 400.0 << 34 << 26 << 24;
        // A low tile stops at 28. In the rows here the icon is the cell less 8, and the close icon
        // is the same but no more than 24: 28 gives 20 for both.
        QTest::newRow("small") << 200.0 << 28 << 20 << 20;
    }
    void barCellHeight()
    {
        QFETCH(double, tileHeight);
        const int cell = MtViewerTools::cellHeight(tileHeight);
        QTEST(cell, "cell");
        QTEST(MtViewerTools::iconSide(cell, false), "icon");
        QTEST(MtViewerTools::iconSide(cell, true), "close");
    }

    // The bar's cells and panels: each row's presses, then the tool, the open panel and the
    // lit cell.
    void barCells_data()
    {
        // "flyout" is 0 for none, 1 for the draw panel, 2 for stamps and 3 for the format panel.
        // "key" is the lit cell, which differs from the tool where several tools share the Draw
        // cell.
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("flyout");
        QTest::addColumn<int>("key");
        QTest::newRow("fresh: the pen lights Draw") << "" << 1 << 0 << 1;
        // Tool 7 is one of the shapes in the draw panel, so pressing Draw keeps it and lights cell
        // 1.
        QTest::newRow("Draw opens its panel and keeps a shape") << "pick:7 draw" << 7 << 1 << 1;
        QTest::newRow("Draw after the text tool takes the pen") << "text draw" << 1 << 1 << 1;
        QTest::newRow("Draw twice closes the panel") << "draw draw" << 1 << 0 << 1;
        QTest::newRow("a pick leaves the panel open") << "draw pick:8" << 8 << 1 << 1;
        QTest::newRow("Stamp opens its panel; again closes it") << "stamp stamp" << 12 << 0 << 12;
        QTest::newRow("Format replaces the draw panel") << "draw format" << 1 << 3 << 1;
        QTest::newRow("a colour closes its panel") << "format colour" << 1 << 0 << 1;
        QTest::newRow("a stamp closes its panel") << "stamp chooseStamp" << 12 << 0 << 12;
        // Stamp has already replaced panel 1 by panel 2 when the dismissal of 1 arrives. It names
        // the panel it meant, so 2 stays open.
        QTest::newRow("a late dismissal leaves the other panel") << "draw stamp dismiss:1" << 12 << 2 << 12;
        QTest::newRow("dismissing the open panel closes it") << "stamp dismiss:2" << 12 << 0 << 12;
        QTest::newRow("Mouse and Eraser light their own cells") << "mouse" << 0 << 0 << 0;
        QTest::newRow("Eraser") << "eraser" << 4 << 0 << 4;
        QTest::newRow("the clear menu clears and closes") << "clear clearMenu" << 1 << 0 << 1;
    }
    void barCells()
    {
        QFETCH(QString, script);
        // These are the tools of the session made in init(), so each row begins with the pen and
        // no open panel.
        MtViewerTools *tools = m_bea->features()->tiles->viewerTools();
        for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
            // Steps are "op" or "op:n"; names not handled below go to barCell() as the cell
            // pressed.
            const QString op = step.section(u':', 0, 0);
            const int n = step.section(u':', 1).toInt();
            if (op == QLatin1String("pick"))
                tools->pick(n);
            else if (op == QLatin1String("dismiss"))
                tools->dismissFlyout(n);
            else if (op == QLatin1String("colour"))
                tools->chooseColor(QColor(0x2E, 0x8C, 0xFF));
            else if (op == QLatin1String("chooseStamp"))
                tools->chooseStamp(QStringLiteral("heart"));
            else if (op == QLatin1String("clearMenu"))
                tools->clearFromMenu();
            else
                tools->barCell(op);
        }
        QTEST(tools->tool(), "tool");
        QTEST(tools->flyout(), "flyout");
        QTEST(tools->selectionKey(), "key");
        // The chosen value is checked just in the rows that choose one, as the table has no
        // columns for colour and stamp.
        if (script.contains(QLatin1String("colour")))
            QCOMPARE(tools->inkColor(), QColor(0x2E, 0x8C, 0xFF));
        if (script.contains(QLatin1String("chooseStamp")))
            QCOMPARE(tools->stamp(), QStringLiteral("heart"));
    }

    // Mouse, Stamp and Eraser keep typed text as a mark; Text and Draw leave it open; Close
    // drops it.
    void barCellsAndText_data()
    {
        // "marks" tells whether the draft was kept and "open" whether typing goes on. Close gives
        // 0 and false: the draft is neither kept nor open.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("marks");
        QTest::addColumn<bool>("open");
        QTest::newRow("mouse") << "mouse" << 1 << false;
        QTest::newRow("stamp") << "stamp" << 1 << false;
        QTest::newRow("eraser") << "eraser" << 1 << false;
        QTest::newRow("text") << "text" << 0 << true;
        QTest::newRow("draw") << "draw" << 0 << true;
        QTest::newRow("close") << "close" << 0 << false;
    }
    void barCellsAndText()
    {
        QFETCH(QString, cell);
        MtViewerTools *tools = m_bea->features()->tiles->viewerTools();
        // Typed through the viewer's ink, not the bar; textOpen() sees it because both work on the
        // same state.
        run(QStringLiteral("text:Hi"));
        QVERIFY(tools->textOpen());
        tools->barCell(cell);
        QTEST(int(ink().marks().size()), "marks");
        QTEST(tools->textOpen(), "open");
    }

    // Each change of the tools signals the properties it changes, not the others, and changes
    // the View Options rows only when they show something else.
    void propertySignals_data()
    {
        // "quiet" lists properties that must not signal. One that is in neither list, such as
        // "pan" in the zoom row, is left unchecked.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArrayList>("fired");
        QTest::addColumn<QByteArrayList>("quiet");
        QTest::addColumn<bool>("rowsChange");
        QTest::newRow("zoom") << "zoom" << QByteArrayList{"viewZoom"}
                              << QByteArrayList{"tool", "inkColor", "weight", "stamp", "flyout", "allowed"} << true;
        QTest::newRow("colour") << "colour" << QByteArrayList{"inkColor"}
                                << QByteArrayList{"viewZoom", "pan", "stamp", "allowed"} << false;
        QTest::newRow("stamp") << "stamp" << QByteArrayList{"stamp"}
                               << QByteArrayList{"viewZoom", "pan", "inkColor", "allowed"} << false;
    }
    void propertySignals()
    {
        QFETCH(QString, op);
        QFETCH(QByteArrayList, fired);
        QFETCH(QByteArrayList, quiet);
        QFETCH(bool, rowsChange);
        MtViewerTools *tools = m_bea->features()->tiles->viewerTools();
        // The permission must have settled first, or its own change would be counted among the
        // signals of the operation.
        QTRY_VERIFY(tools->allowed());
        // Called before the spies are made, so that whatever it still has to announce is not
        // counted.
        tools->stateChanged();
        QAbstractItemModel *rows = tools->menuRows();
        // The rows may be changed in place, added or taken away, and each is a different model
        // signal; the last check accepts any of the three.
        QSignalSpy rowsChanged(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy rowsInserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy rowsRemoved(rows, &QAbstractItemModel::rowsRemoved);
        NotifySpies spies(tools);
        // Without this a misspelt property would pass as quiet, since nothing would ever fire for
        // it.
        for (const QByteArray &p : fired + quiet)
            QVERIFY2(spies.has(p), p.constData());
        if (op == "zoom")
            tools->menuAction(QStringLiteral("zoom:2"));
        else if (op == "colour")
            tools->chooseColor(QColor(0x2E, 0x8C, 0xFF));
        else if (op == "stamp")
            tools->chooseStamp(QStringLiteral("star"));
        for (const QByteArray &p : fired)
            QVERIFY2(spies.fired(p), p.constData());
        for (const QByteArray &p : quiet)
            QVERIFY2(!spies.fired(p), p.constData());
        QCOMPARE(!rowsChanged.isEmpty() || !rowsInserted.isEmpty() || !rowsRemoved.isEmpty(), rowsChange);
    }

    // The View Options menu: zoom rows with the current one checked, the annotate row while
    // annotating is allowed, and popping out; a zoom row puts the picture back in the middle.
    void viewOptions()
    {
        MtViewerTools *tools = m_bea->features()->tiles->viewerTools();
        // Writes the menu as one line: titles joined by "|", "-" for a separator and "*" after a
        // checked row. It is called again after each change because the rows follow the state.
        auto titles = [tools] {
            QStringList out;
            const auto *model = qobject_cast<const ShRowModelBase *>(tools->menuRows());
            for (int i = 0; i < model->count(); ++i) {
                const QVariantMap row = model->get(i);
                out << (row.value(QStringLiteral("separator")).toBool()
                            ? QStringLiteral("-")
                            : row.value(QStringLiteral("title")).toString() +
                                  (row.value(QStringLiteral("checked")).toBool() ? QStringLiteral("*") : QString()));
            }
            return out.join(u'|');
        };
        QTRY_VERIFY(tools->allowed());
        QCOMPARE(titles(), QStringLiteral("Fit to window*|50%|100% (Original size)|150%|200%|300%|-|Annotate|-|Pop out "
                                          "shared content"));
        MtB4 y = m_bea->features()->tiles->y();
        // A pan set by hand gives the zoom row something to undo, so the 0 checked below is a real
        // change.
        y.viewPanX = 40;
        m_bea->features()->tiles->setY(y);
        tools->menuAction(QStringLiteral("zoom:1.5"));
        QCOMPARE(tools->viewZoom(), 1.5);
        QCOMPARE(m_bea->features()->tiles->y().viewPanX, 0.0);
        QVERIFY(titles().startsWith(QLatin1String("Fit to window|50%|100% (Original size)|150%*|")));
        tools->menuAction(QStringLiteral("annotate"));
        QVERIFY(tools->annotating());
        QVERIFY(titles().contains(QLatin1String("|Close annotation|")));
        QSignalSpy popOut(tools, &MtViewerTools::popOutRequested);
        // Popping out both asks for the window and ends the annotating begun above.
        tools->menuAction(QStringLiteral("popOut"));
        QCOMPARE(popOut.count(), 1);
        QVERIFY(!tools->annotating());
        // Read again because the menu actions have changed the state since the first copy; putting
        // that old copy back would undo the zoom.
        y = m_bea->features()->tiles->y();
        y.annoAllowed = false;
        m_bea->features()->tiles->setY(y);
        QVERIFY(!titles().contains(QLatin1String("Annotate")));
    }

    // "magnify" is relative to the fitted picture, so fitting gives 1 whatever the tile.
    void zoomMagnifies_data()
    {
        QTest::addColumn<QSizeF>("tile");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("magnify");
        QTest::newRow("fit") << QSizeF(1280, 720) << 0.0 << 1.0;
        QTest::newRow("original size in a tile as wide") << QSizeF(1280, 720) << 1.0 << 1.0;
        QTest::newRow("200%") << QSizeF(1280, 720) << 2.0 << 2.0;
        // The picture is taken as 1280 x 720, and a tile 640 wide fits it at half that size, so
        // original size is 1280 / 640 = 2 times the fit.
        QTest::newRow("original size in a half-size tile") << QSizeF(640, 360) << 1.0 << 2.0;
    }
    void zoomMagnifies()
    {
        QFETCH(QSizeF, tile);
        QFETCH(double, zoom);
        // Passes a 16:9 shape and a backing scale of 1, so picture pixels and tile units are the
        // same here.
        QTEST(MtViewerTools::magnify(tile, 16.0 / 9, 1, zoom), "magnify");
    }

    // A drag on the canvas of a 1000 × 700 tile showing a 16:9 share: each step is the pointer's
    // travel since the press ("dx,dy"), "end" (released; the next travel is a new drag) or
    // "zoom:v" (a View Options row); the pan shown after each step.
    void pansByDragging_data()
    {
        // At zoom 1 the picture is 1280 x 720 in the 1000 x 700 tile, so it can move by 140
        // sideways and 10 up or down. "shown" has one entry for each step, "end" and "zoom"
        // included.
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("annotate");
        QTest::addColumn<int>("tool");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<QPointF>>("shown");
        const QPointF o(0, 0);
        QTest::newRow("original size: the picture follows the pointer")
            << 1.0 << false << 0 << QStringList{"50,4", "100,-6"} << QList<QPointF>{{50, 4}, {100, -6}};
        // Travel is measured from the press, not from the last step: at 300 and 200 the picture
        // stands at 140, and it moves again once the travel is below that.
        QTest::newRow("past an edge it stops and moves back only once the pointer has")
            << 1.0 << false << 0 << QStringList{"300,0", "200,0", "140,0", "100,0"}
            << QList<QPointF>{{140, 0}, {140, 0}, {140, 0}, {100, 0}};
        QTest::newRow("held at every edge")
            << 1.0 << false << 0 << QStringList{"-500,500", "-500,-500"} << QList<QPointF>{{-140, 10}, {-140, -10}};
        // The pan of the first drag is the base of the second: 60 + 30 = 90.
        QTest::newRow("a second drag starts where the first left the picture")
            << 1.0 << false << 0 << QStringList{"60,0", "end", "30,0"} << QList<QPointF>{{60, 0}, {60, 0}, {90, 0}};
        QTest::newRow("a zoom row puts the picture back in the middle")
            << 2.0 << false << 0 << QStringList{"200,100", "zoom:3", "-10,0"}
            << QList<QPointF>{{200, 100}, o, {-10, 0}};
        // The fitted picture is 1000 x 562.5 and has nothing outside the tile to bring in.
        QTest::newRow("fitted: no pan") << 0.0 << false << 0 << QStringList{"100,20"} << QList<QPointF>{o};
        QTest::newRow("50%: smaller than the fit, no pan")
            << 0.5 << false << 0 << QStringList{"100,20"} << QList<QPointF>{o};
        QTest::newRow("annotating with the pen draws instead")
            << 1.0 << true << 1 << QStringList{"50,0"} << QList<QPointF>{o};
        QTest::newRow("annotating with the mouse tool pans")
            << 1.0 << true << 0 << QStringList{"50,0"} << QList<QPointF>{{50, 0}};
    }
    void pansByDragging()
    {
        QFETCH(double, zoom);
        QFETCH(bool, annotate);
        QFETCH(int, tool);
        QFETCH(QStringList, steps);
        QFETCH(QList<QPointF>, shown);
        MtViewerTools *tools = m_bea->features()->tiles->viewerTools();
        const QSizeF tile(1000, 700);
        tools->setZoom(zoom);
        if (annotate) {
            QTRY_VERIFY(tools->allowed());
            tools->openBar();
        }
        tools->setTool(tool);
        // Worked out at each use, since a "zoom:" step changes the factor in the middle of a
        // script.
        auto magnify = [&] {
            return MtViewerTools::magnify(tile, 16.0 / 9, 1, tools->viewZoom());
        };
        bool dragging = false;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QString &step = steps[i];
            if (step == QLatin1String("end")) {
                tools->panEnd();
                dragging = false;
            } else if (step.startsWith(QLatin1String("zoom:"))) {
                tools->setZoom(step.mid(5).toDouble());
                // The zoom step also ends the drag, so the next travel starts a new one from the
                // centred picture.
                tools->panEnd();
                dragging = false;
            } else {
                // Called for the first travel after a press only, since it fixes the pan the
                // travel is added to. It is called in the pen row too, so keeping the picture
                // still there is up to the tools.
                if (!dragging)
                    tools->panStart(magnify());
                dragging = true;
                const QStringList d = step.split(u',');
                tools->panMove({d[0].toDouble(), d[1].toDouble()});
            }
            // Compares the pan as limited to the tile, which is what the view shows, and not the
            // stored value by itself.
            QCOMPARE(MtViewerTools::heldPan(tile, 16.0 / 9, magnify(), tools->pan()), shown[i]);
        }
        tools->panEnd();
    }

    // The share module's annotator of each meeting: offered only on somebody else's shared
    // screen; the host's permission packet through the room closes it for a participant with
    // the host's notice while a host keeps annotating; it closes once the sharer has gone.
    void shareAnnotator()
    {
        // There is one annotator for each data channel: asking again with Bea's gives the same
        // object, and the teacher's channel gives another.
        ScViewerAnnotate *beas =
            ScViewerAnnotate::shared(m_bea->features()->dataChannel, ScFlyout::shared(), Pasteboard::shared());
        QCOMPARE(ScViewerAnnotate::shared(m_bea->features()->dataChannel, ScFlyout::shared(), Pasteboard::shared()),
                 beas);
        ScViewerAnnotate *teachers =
            ScViewerAnnotate::shared(m_teacher->features()->dataChannel, ScFlyout::shared(), Pasteboard::shared());
        QVERIFY(teachers && teachers != beas);
        const QString teacherId = m_teacher->room()->localParticipant().identity();
        // A shared screen is named by its owner's identity followed by "|screen".
        const QString teacherTile = teacherId + QStringLiteral("|screen");
        const QString beaTile = m_bea->room()->localParticipant().identity() + QStringLiteral("|screen");
        QVERIFY(beas->canOffer(teacherTile));
        // Refused in turn: one's own screen, an identity without the screen suffix, and the suffix
        // without an identity.
        QVERIFY(!beas->canOffer(beaTile));
        QVERIFY(!beas->canOffer(teacherId));
        QVERIFY(!beas->canOffer(QStringLiteral("|screen")));
        auto rows = beas->menuRows(teacherTile);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].first, QStringLiteral("Annotate"));
        // A row is a title and the action to run; calling the action opens the annotator on the
        // teacher's tile.
        rows[0].second();
        QVERIFY(beas->isAnnotating(teacherTile));
        // Fetched again because the list is a copy made for the state at that time; the same place
        // now offers closing.
        rows = beas->menuRows(teacherTile);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].first, QStringLiteral("Close annotation"));
        // A pill reported as hidden that was never shown leaves the count at 0 and does not take
        // it below.
        beas->pillShown(teacherTile, false);
        QCOMPARE(beas->pillCount(teacherTile), 0);

        m_teacher->features()->dataChannel->send(QStringLiteral("anno_allow"),
                                                 J("{'type':'anno_allow','allowed':false}"), true);
        QTRY_VERIFY_WITH_TIMEOUT(!beas->allowed(), 10000);
        QVERIFY(!beas->isAnnotating(teacherTile));
        QCOMPARE(m_bea->cards()->noticeText(), ScViewerAnnotate::kWithdrawn);
        QVERIFY(beas->menuRows(teacherTile).empty());
        // Opened directly, without asking canOffer(), to give the host a running annotation for
        // the packet to act on.
        teachers->openBar(beaTile);
        // Handed to the annotator itself, as if it had come from the room. The permission is
        // noted, yet the host's bar stays open.
        teachers->onData(J("{'type':'anno_allow','allowed':false}"), QStringLiteral("host-1"));
        QVERIFY(!teachers->allowed());
        QVERIFY(teachers->isAnnotating(beaTile));
        // A permission packet that does not say allows.
        m_teacher->features()->dataChannel->send(QStringLiteral("anno_allow"), J("{'type':'anno_allow'}"), true);
        QTRY_VERIFY_WITH_TIMEOUT(beas->allowed(), 10000);

        beas->openBar(teacherTile);
        // With the sharer still in the room this has to leave the annotation alone.
        beas->endIfGone();
        QVERIFY(beas->isAnnotating(teacherTile));
        // The teacher's annotator belongs to this session's channel and is not used from here on.
        // cleanup() accepts the empty pointer.
        m_teacher.reset();
        // The comma runs endIfGone() before each look, as the room needs time to notice the
        // departure. The inner parentheses keep the macro from reading two arguments.
        QTRY_VERIFY_WITH_TIMEOUT((beas->endIfGone(), !beas->isAnnotating(teacherTile)), 10000);
    }

    // A remote-control request or control ends annotating: the text being typed is dropped.
    void remoteControlEndsAnnotating()
    {
        MtViewerTools *tools = m_bea->features()->tiles->viewerTools();
        QTRY_VERIFY(tools->allowed());
        tools->openBar();
        // Leaves a draft open, so that the change below has something to drop; no mark may come of
        // it.
        run(QStringLiteral("text:Hi"));
        tools->remoteControlChanged(1);
        QVERIFY(!tools->annotating());
        QVERIFY(!tools->textOpen());
        QVERIFY(ink().marks().empty());
        tools->openBar();
        // The change from 1 to 2 does not end a bar opened in between, and neither does going back
        // to 0.
        tools->remoteControlChanged(2);
        QVERIFY(tools->annotating());
        tools->remoteControlChanged(0);
        QVERIFY(tools->annotating());
    }

    // A viewer's own stamp shows the stamp chosen, not always the check mark.
    void stampsShowTheirGlyph()
    {
        MtViewerTools *tools = m_bea->features()->tiles->viewerTools();
        // Resets the ink first so that each image holds one stamp. The clock is not moved, so the
        // new mark is still within the time in which the viewer draws its own.
        auto paintWith = [&](const char *stamp) {
            ink().reset();
            // Set after the reset and before the press, because the mark takes the stamp chosen at
            // that moment.
            ink().stamp = stamp;
            run(QStringLiteral("stamp"));
            QImage image(1000, 500, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter p(&image);
            tools->paint(p, 1000, 500);
            return image;
        };
        const QImage check = paintWith("check");
        QVERIFY(check != paintWith("heart"));
        // Painting the first stamp again gives the same image, so the difference above comes from
        // the glyph and not from what was drawn before.
        QCOMPARE(paintWith("check"), check);
    }

    void geometryWithoutSizes()
    {
        // With no size known the picture is taken as 1280 wide and the shape gives the height:
        // 1280 / 1.6 = 800.
        QCOMPARE(MtViewGeom::pictureSize({}, 1.6), QSizeF(1280, 800));
        // A known size wins and the shape beside it is ignored: 1920 x 1080 is not 1.6.
        QCOMPARE(MtViewGeom::pictureSize({1920, 1080}, 1.6), QSizeF(1920, 1080));
        // Neither a size nor a shape gives no picture, and a tile of no width no room; both leave
        // "ready" false, which has to be looked at before the other fields.
        QVERIFY(!MtViewGeom::make({1000, 700}, MtViewGeom::pictureSize({}, 0), 0, 0, 0, 2).ready);
        QVERIFY(!MtViewGeom::make({0, 700}, {1280, 720}, 0, 0, 0, 2).ready);
    }
};

TANDRO_QTEST_MAIN(TestMeetingAnnotate)
#include "tst_meeting_annotate.moc"
