// The sharer's annotation tools around the drawing layer: the text box with the layer's text
// editing, the floating pencil's corners, drags and taps, the saved picture of the ink,
// and how the sharer's ink and a viewer's own marks are drawn.
#include "InkLayer.h"
#include "MtViewerTools.h"
#include "ScAnnBarDock.h"
#include "ScAnnIcons.h"
#include "ScInkExport.h"
#include "ScInkPainter.h"
#include "ScInkTextBox.h"
#include "ScPencil.h"
#include "ScShareState.h"
#include "InkSurface.h"
#include "ScViewerAnnotate.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace tandro::annotation;

namespace {

// Turns every single quote into a double quote so a test can write JSON without escapes: {'a':1}
// becomes {"a":1}. An apostrophe inside a value would be turned as well, so the texts must not
// contain one.
QByteArray J(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

// Black ink drawn over white in a picture of that size, the points given in its pixels; the grey
// of a pixel tells coverage and alpha apart (255 × (1 − alpha)).
QImage onWhite(QSize size, const std::function<void(QPainter &, std::vector<InkPoint>)> &draw, const QPolygonF &points)
{
    // A QImage made from a size starts with undefined pixels, so the white fill must come before
    // any drawing; the greys the rows expect are computed over that white.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    std::vector<InkPoint> pts;
    // Ink points are fractions of the view, so each pixel position is divided by the picture's
    // size: 200 in a picture 400 wide becomes 0.5. The draw callback must paint with the same size
    // for the probes to land where the rows say.
    for (const QPointF &q : points)
        pts.push_back({q.x() / size.width(), q.y() / size.height()});
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p, std::move(pts));
    return image;
}

// A black mark of that kind and width through the points.
InkObject blackMark(int tool, double width, std::vector<InkPoint> pts)
{
    // Opacity, expiry and creator keep the defaults of InkObject; a test that depends on one of
    // them sets it on the returned object before painting.
    InkObject o;
    o.type = InkTool(tool);
    o.style.stroke = o.style.fill = 0x000000;
    o.style.width = width;
    o.pts = std::move(pts);
    return o;
}

// Compares the red channel within 2 steps, because half coverage such as 255 × 0.5 = 127.5 may
// round either way, and wants blue equal to red so that a tinted pixel does not pass. On a
// mismatch it prints the colour found, since the QVERIFY around it reports just false.
bool greyIs(const QImage &image, QPoint probe, int grey)
{
    const QColor got = image.pixelColor(probe);
    if (std::abs(got.red() - grey) <= 2 && got.red() == got.blue())
        return true;
    qWarning("%s at %d, %d where %d was wanted", qPrintable(got.name()), probe.x(), probe.y(), grey);
    return false;
}

// A layer of 400 × 300 points whose text box is a real ScInkTextBox, wired as the annotator does.
struct TextFixture
{
    // The layer's clock reads this value, so time stands still unless a test changes it. It is
    // declared ahead of the layer and is therefore set before the layer's constructor could ask
    // for the time.
    int64_t now = 1000;
    InkLayer layer{[this] { return now; }, ScInkPainter::measure};
    ScInkTextBox box{ScShareState::shared()};
    int opened = 0;

    TextFixture()
    {
        // The size and the opening come before any step: run() presses at points of this 400 × 300
        // view, and the edit step multiplies an object's fractions by the same 400 and 300.
        layer.setViewSize(400, 300);
        layer.open();
        // The layer asks for a text box here and gets the text back through the place action. The
        // action carries the id and the point the layer gave, so an edited text is committed to
        // the object it came from rather than to a new one.
        layer.onOpenText = [this](uint64_t id, InkPoint at, const std::string &text, const InkStyle &style) {
            ++opened;
            box.open(QPoint(int(at.x), int(at.y)), QString::fromStdString(text), style.fontSize, style.bold,
                     style.italic, style.stroke,
                     [this, id, at](const QString &placed) { layer.commitText(id, at, placed.toStdString()); });
        };
        // With commit the box runs its place action, which calls back into layer.commitText;
        // without it the typed text is dropped. Both ways of ending a text, from the layer or from
        // the box, thus share one path.
        layer.onCloseText = [this](bool commit) {
            box.close(commit);
        };
    }

    // Runs one word of a script. A failed check in here returns from run() alone, so the remaining
    // steps of the script still execute, although the test is already marked as failed.
    void run(const QString &step)
    {
        if (step.startsWith(QLatin1String("type:"))) {
            // Scripts are split at spaces, so a typed space is written as an underscore and a line
            // break as a backslash and an n. setText replaces the whole text: "type:Hi\nthere"
            // after "type:Hi" leaves "Hi\nthere", and a bare "type:" empties the box.
            box.setText(step.mid(5).replace(u'_', u' ').replace(QLatin1String("\\n"), QLatin1String("\n")));
        } else if (step == QLatin1String("text")) {
            // The tool is chosen before the press, because the press is what opens a text. Run
            // twice, this step presses the same point while a box is open, which is how the
            // "One|Two" row gets its first text placed.
            layer.setTool(InkTool::Text);
            layer.press(100, 80);
        } else if (step == QLatin1String("escape")) {
            // key() returns true when the box has handled the key itself, as it does for Escape
            // and Control-Return.
            QVERIFY(box.key(Qt::Key_Escape, 0));
        } else if (step == QLatin1String("ctrl-return")) {
            QVERIFY(box.key(Qt::Key_Return, Qt::ControlModifier));
        } else if (step == QLatin1String("return")) {
            // A plain Return must come back unhandled, which leaves it to the text editor as a
            // line break. No editor is attached here, so the script types the text with its new
            // line in the next step.
            QVERIFY(!box.key(Qt::Key_Return, 0));
        } else if (step == QLatin1String("focus-lost")) {
            box.focusLost();
        } else if (step == QLatin1String("pen")) {
            // No call to the box is made here: choosing another tool has to reach it through the
            // layer's onCloseText, with commit set.
            layer.setTool(InkTool::Draw);
        } else if (step == QLatin1String("edit")) {
            // Needs at least one object in the layer, as front() of an empty list is undefined.
            // The double-click lands 2 points inside the first text's corner: a text placed at x =
            // 100 has the fraction 0.25, and 0.25 × 400 + 2 = 102.
            layer.setTool(InkTool::Select);
            const InkObject &o = layer.objects().front();
            layer.doubleClick(o.x * 400 + 2, o.y * 300 + 2);
        } else if (step == QLatin1String("close")) {
            layer.close();
        } else if (step == QLatin1String("undo")) {
            layer.undo();
        } else if (step == QLatin1String("redo")) {
            layer.redo();
        } else {
            // A misspelt step fails the test instead of being skipped, which could let a row pass
            // without doing what its name says.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

    // The texts in the layer's own order, joined by a bar, so that one string checks number, order
    // and content together. An empty layer gives an empty string.
    QString texts() const
    {
        QStringList out;
        for (const InkObject &o : layer.objects())
            out << QString::fromStdString(o.text);
        return out.join(u'|');
    }
};

} // namespace

// Qt Test runs each private slot as a test, once for every row its _data partner adds, and hands
// the row's columns over through QFETCH and QTEST. The column names in the two must therefore
// match exactly.
class TestAnnotateTools : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every row. The settings store is shared by the whole program and the pencil
    // tests save corners in it, so without this reset a row would start in the corner an earlier
    // one left.
    void init()
    {
        SettingsStore::shared().setValue(QStringLiteral("annotate.pencilCorner"), 0);
        SettingsStore::shared().setValue(QStringLiteral("annotate.hidePencil"), false);
    }

    // What the text box hands back of what was typed.
    void cleanText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("placed");
        // Blanks and line breaks at the end are taken off together, however they are mixed, while
        // spaces elsewhere in the text are kept.
        QTest::newRow("trailing spaces and newlines go") << "Hello  \n\n"
                                                         << "Hello";
        QTest::newRow("leading spaces stay") << "  Hello"
                                             << "  Hello";
        // Trimming with QString::trimmed would fail this row and the one before it, as it takes
        // tabs and works on both ends.
        QTest::newRow("a trailing tab stays") << "Hello\t"
                                              << "Hello\t";
        // A carriage return with its newline counts as one break, so "a\r\nb" gives "a\nb" without
        // a blank line between; a lone carriage return is a break too. The last pair is then
        // removed as a trailing newline.
        QTest::newRow("line breaks made uniform") << "a\r\nb\rc\r\n"
                                                  << "a\nb\nc";
        // Leading spaces normally stay, but here they are also trailing ones, so nothing is left.
        QTest::newRow("only blanks") << " \n "
                                     << "";
    }
    void cleanText()
    {
        QFETCH(QString, typed);
        QTEST(ScInkTextBox::clean(typed), "placed");
    }

    // The empty box's size by font size, and its growth with the text, corner kept.
    void boxSize_data()
    {
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<QSizeF>("used");
        QTest::addColumn<QSize>("size");
        // The three empty heights fit 1.4 × font size + 4, rounded: 24 gives 37.6 and so 38, 12
        // gives 20.8 and so 21, 72 gives 104.8 and so 105.
        QTest::newRow("24, empty") << 24.0 << QSizeF() << QSize(160, 38);
        // Font sizes are held between 12 and 72 when the box opens, so 8 is measured as 12 and, in
        // the next row, 100 as 72.
        QTest::newRow("8 opens at 12") << 8.0 << QSizeF() << QSize(160, 21);
        QTest::newRow("100 opens at 72") << 100.0 << QSizeF() << QSize(160, 105);
        // The width is the text's plus 12, rounded up: 300.2 + 12 = 312.2 gives 313. The height
        // would be 29 + 6 = 35, which is under the empty box's 38, so 38 stays.
        QTest::newRow("a long line widens it") << 24.0 << QSizeF(300.2, 29) << QSize(313, 38);
        // The other way round: 40 + 12 = 52 is under the least width of 160, while 58 + 6 = 64
        // exceeds 38.
        QTest::newRow("two lines deepen it") << 24.0 << QSizeF(40, 58) << QSize(160, 64);
    }
    void boxSize()
    {
        QFETCH(double, fontSize);
        QFETCH(QSizeF, used);
        ScInkTextBox box{ScShareState::shared()};
        box.open({500, 400}, {}, fontSize, false, false, 0xFF0000, {});
        // A default QSizeF is invalid and counts as empty, so the first three rows skip fit() and
        // check the size the box has straight after opening.
        if (!used.isEmpty())
            box.fit(used.width(), used.height());
        QTEST(box.size(), "size");
        // The box's corner lies 6 points left of and 2 above the point it was opened at, which
        // leaves room for its margins: (500, 400) gives (494, 398). Growing with the text must not
        // move it.
        QCOMPARE(box.topLeft(), QPoint(494, 398));
    }

    // The text tool through the layer and its box: each row's steps, then the texts listed.
    void textEditing_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("texts");
        // The number of entries in the layer's undo list once the script has run; it shows whether
        // a step was recorded as well as whether the text looks right.
        QTest::addColumn<int>("undoable");
        QTest::newRow("Escape places the text") << "text type:Hi escape"
                                                << "Hi" << 1;
        QTest::newRow("Control-Return places it") << "text type:Hi ctrl-return"
                                                  << "Hi" << 1;
        QTest::newRow("Return starts a new line") << "text type:Hi return type:Hi\\nthere escape"
                                                  << "Hi\nthere" << 1;
        QTest::newRow("losing focus places it") << "text type:Hi focus-lost"
                                                << "Hi" << 1;
        QTest::newRow("another tool places it") << "text type:Hi pen"
                                                << "Hi" << 1;
        // Closing the layer ends the box without commit, so neither an object nor an undo entry
        // appears.
        QTest::newRow("closing the layer drops it") << "text type:Hi close"
                                                    << "" << 0;
        // An empty text must not leave an undo entry either, or the next undo would seem to do
        // nothing.
        QTest::newRow("nothing typed places nothing") << "text escape"
                                                      << "" << 0;
        // The box is still open with "One" when the second press comes. That text has to be
        // committed before the box is reused, which gives two objects and two undo entries.
        QTest::newRow("a second press places the first") << "text type:One text type:Two escape"
                                                         << "One|Two" << 2;
        QTest::newRow("undo takes the text back") << "text type:Hi escape undo"
                                                  << "" << 0;
        QTest::newRow("redo brings it back") << "text type:Hi escape undo redo"
                                             << "Hi" << 1;
        // Placing and editing are separate entries, hence 2. The edit keeps the same object, so
        // one text is listed and not "Hi|Hello".
        QTest::newRow("editing changes the text") << "text type:Hi escape edit type:Hello escape"
                                                  << "Hello" << 2;
        QTest::newRow("and its undo restores it") << "text type:Hi escape edit type:Hello escape undo"
                                                  << "Hi" << 1;
        // The deletion is an entry of its own: placing makes 1, emptying makes 2, and the text
        // could be brought back by undo.
        QTest::newRow("emptying a text deletes it") << "text type:Hi escape edit type: escape"
                                                    << "" << 2;
    }
    void textEditing()
    {
        QFETCH(QString, script);
        TextFixture f;
        for (const QString &step : script.split(u' ', Qt::SkipEmptyParts))
            f.run(step);
        // Every script ends in a way that closes the box, so a box still open here means that one
        // of the closing paths did not reach it.
        QVERIFY(!f.box.isOpen());
        QTEST(f.texts(), "texts");
        // The cast matches the int column: QTEST compares values of one type and the list's size
        // is not an int.
        QTEST(int(f.layer.undoList().size()), "undoable");
    }

    // A text opens at its place with its style, and the place action runs once per opening.
    void textBoxOpensOnceAtItsPlace()
    {
        TextFixture f;
        // The style is set before the press, because the layer hands it to onOpenText at the
        // moment the box opens.
        f.layer.style.fontSize = 32;
        f.layer.style.bold = true;
        f.layer.style.stroke = 0x2E8CFF;
        f.run(QStringLiteral("text"));
        QVERIFY(f.box.isOpen());
        // The press at (100, 80) less the box's margins of 6 and 2.
        QCOMPARE(f.box.topLeft(), QPoint(94, 78));
        QCOMPARE(f.box.fontSize(), 32.0);
        QVERIFY(f.box.bold());
        QCOMPARE(f.box.color(), QColor(0x2E, 0x8C, 0xFF));
        f.run(QStringLiteral("type:Hi"));
        int placed = 0;
        // Opened again while "Hi" is still in the box: the old place action must run first, with
        // the old text, before the new action replaces it. The next check finds "Hi" in the layer
        // for that reason.
        f.box.open({0, 0}, {}, 24, false, false, 0, [&placed](const QString &) { ++placed; });
        QCOMPARE(f.texts(), QStringLiteral("Hi"));
        // The first close places the text and uses the action up. A window that closes also loses
        // focus, so the two calls after it must find nothing left to run, and the count stays at
        // 1.
        f.box.close(true);
        f.box.focusLost();
        f.box.close(true);
        QCOMPARE(placed, 1);
        // Without commit the action is dropped uncalled.
        f.box.open({0, 0}, {}, 24, false, false, 0, [&placed](const QString &) { ++placed; });
        // The count is still the 1 from the earlier opening, so this second action was not called.
        f.box.close(false);
        QCOMPARE(placed, 1);
    }

    // The round button and its chevrons by corner, inside the 85 × 84 panel.
    void pencilLayout_data()
    {
        // Corners are numbered anticlockwise from the bottom left: 0 bottom-left, 1 bottom-right,
        // 2 top-right, 3 top-left. The number is also what the settings store, so changing the
        // order would move a saved pencil.
        QTest::addColumn<int>("corner");
        QTest::addColumn<QPoint>("circle");
        QTest::addColumn<QPoint>("h");
        // The corner the chevron sends the button to. The horizontal one swaps left and right (0
        // with 1, 2 with 3), the vertical one swaps bottom and top (0 with 3, 1 with 2).
        QTest::addColumn<int>("hDock");
        QTest::addColumn<QPoint>("v");
        QTest::addColumn<int>("vDock");
        // The chevrons lie on the sides that face the middle of the screen: for the bottom-left
        // corner one is to the right of the button, at x = 59, and one above it, at y = 2.
        QTest::newRow("bottom-left") << 0 << QPoint(2, 34) << QPoint(59, 46) << 1 << QPoint(14, 2) << 3;
        QTest::newRow("bottom-right") << 1 << QPoint(35, 34) << QPoint(2, 46) << 0 << QPoint(47, 2) << 2;
        QTest::newRow("top-right") << 2 << QPoint(35, 2) << QPoint(2, 14) << 3 << QPoint(47, 58) << 1;
        QTest::newRow("top-left") << 3 << QPoint(2, 2) << QPoint(59, 14) << 2 << QPoint(14, 58) << 0;
    }
    void pencilLayout()
    {
        QFETCH(int, corner);
        QTEST(ScPencil::circleOffset(corner), "circle");
        QTEST(ScPencil::horizontal(corner).at, "h");
        QTEST(ScPencil::horizontal(corner).docksTo, "hDock");
        QTEST(ScPencil::vertical(corner).at, "v");
        QTEST(ScPencil::vertical(corner).docksTo, "vDock");
    }

    // Where the button sits in a 1000 × 800 work area at (100, 50), and where a drop docks it.
    void pencilDocking_data()
    {
        QTest::addColumn<int>("corner");
        QTest::addColumn<QPoint>("circleAt"); // the round button's top-left on the screen
        // The area ends at x = 1100 and y = 850 and the button is 48 across. From the bottom: 850
        // − 26 − 48 = 776; from the left: 100 + 14 = 114; from the right: 1100 − 14 − 48 = 1038.
        QTest::newRow("bottom-left: 14 from the left, 26 above the bottom") << 0 << QPoint(114, 776);
        QTest::newRow("bottom-right") << 1 << QPoint(1038, 776);
        QTest::newRow("top-right: 58 below the top") << 2 << QPoint(1038, 108);
        QTest::newRow("top-left") << 3 << QPoint(114, 108);
    }
    void pencilDocking()
    {
        QFETCH(int, corner);
        const QRect area(100, 50, 1000, 800);
        // originFor gives the corner of the whole panel, and the button sits at a different offset
        // in it for each corner, so the two are added to get the button's place on the screen.
        QTEST(ScPencil::originFor(corner, area) + ScPencil::circleOffset(corner), "circleAt");
        // A button put back where it docks stays in that corner.
        const QPointF centre = QPointF(ScPencil::originFor(corner, area) + ScPencil::circleOffset(corner)) +
                               QPointF(ScPencil::kD / 2.0, ScPencil::kD / 2.0);
        // Without this agreement between originFor and cornerAt, a button that was dragged
        // slightly and dropped at its own place could jump to another corner.
        QCOMPARE(ScPencil::cornerAt(centre, area), corner);
    }

    // The area's middle is x = 100 + 1000 / 2 = 600 and y = 50 + 800 / 2 = 450. The last two rows
    // drop exactly on those lines and settle the ties: right and top.
    void pencilDrop_data()
    {
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<int>("corner");
        QTest::newRow("lower-left quarter") << QPointF(200, 700) << 0;
        QTest::newRow("lower-right quarter") << QPointF(900, 700) << 1;
        QTest::newRow("upper-right quarter") << QPointF(900, 100) << 2;
        QTest::newRow("upper-left quarter") << QPointF(200, 100) << 3;
        QTest::newRow("on the vertical middle: right") << QPointF(600, 700) << 1;
        QTest::newRow("on the horizontal middle: top") << QPointF(200, 450) << 3;
    }
    void pencilDrop()
    {
        QFETCH(QPointF, centre);
        QTEST(ScPencil::cornerAt(centre, QRect(100, 50, 1000, 800)), "corner");
    }

    // A press that moves at most 4 points is a tap; more is a drag that docks where it ends
    // and saves the corner; the next show uses it.
    void pencilTapAndDrag_data()
    {
        QTest::addColumn<QPoint>("moveBy");
        QTest::addColumn<int>("taps");
        QTest::addColumn<int>("corner");
        QTest::newRow("still") << QPoint(0, 0) << 1 << 0;
        // The limit holds for each axis by itself: the straight distance of (4, −4) is about 5.7,
        // yet it is a tap.
        QTest::newRow("4 points each way is a tap") << QPoint(4, -4) << 1 << 0;
        // A drag too short to leave the quarter docks back into corner 0, but it must not count as
        // a tap.
        QTest::newRow("5 points is a drag") << QPoint(5, 0) << 0 << 0;
        // The pointer ends far outside the 1280 × 1024 display; the drop still docks into the
        // nearest quarter.
        QTest::newRow("dragged to the top right") << QPoint(2000, -2000) << 0 << 2;
        QTest::newRow("dragged up") << QPoint(0, -2000) << 0 << 3;
    }
    void pencilTapAndDrag()
    {
        QFETCH(QPoint, moveBy);
        QFETCH(int, corner);
        // Works on the shared settings store, so the corner a drag saves is there for the second
        // pencil further down.
        ScPencil pencil(ScShareState::shared(), SettingsStore::shared(), InkSurface::shared());
        int taps = 0;
        pencil.onClick = [&taps] {
            ++taps;
        };
        const QRect display(0, 0, 1280, 1024);
        pencil.sync(true, display);
        QVERIFY(pencil.shown());
        const QPoint start = pencil.origin();
        // The panel's origin is not on the button. In corner 0 the button starts at (2, 34) and is
        // 48 across, so (20, 50) is a point on it.
        const QPoint press = start + QPoint(20, 50);
        // The first call of a press marks where it began; the following ones are measured from
        // there. Without it the second call would be taken for the start and the move would be
        // lost.
        pencil.dragChanged(press);
        pencil.dragChanged(press + moveBy);
        // A tap does not move the button, so the origin is checked for drags alone. While
        // dragging, the panel follows the pointer by exactly the distance moved, not yet docked.
        if (pencil.dragging())
            QCOMPARE(pencil.origin(), start + moveBy);
        pencil.dragEnded();
        QTEST(taps, "taps");
        QCOMPARE(pencil.corner(), corner);
        QVERIFY(!pencil.dragging() && !pencil.hover());
        // Letting go leaves the button docked and not where it was dropped, measured in the
        // display's work area and not in the whole display.
        QCOMPARE(pencil.origin(), ScPencil::originFor(corner, ScPencil::workArea(display)));
        pencil.sync(false, display);
        // A fresh pencil has no memory of the drag, so the corner it shows after sync must have
        // come from the settings. After a tap that is still the 0 set in init().
        ScPencil next(ScShareState::shared(), SettingsStore::shared(), InkSurface::shared());
        next.sync(true, display);
        QCOMPARE(next.corner(), taps ? 0 : corner);
    }

    // A shown button stays put; hiding it by the setting takes it away; chevrons dock and save.
    void pencilSync()
    {
        ScPencil pencil(ScShareState::shared(), SettingsStore::shared(), InkSurface::shared());
        QSignalSpy shown(&pencil, &ScPencil::shownChanged);
        pencil.sync(true, QRect(0, 0, 1280, 1024));
        const QPoint at = pencil.origin();
        // A later sync with another display must not move a button that is already shown, or it
        // could jump away under the pointer. The signal count that follows also proves that it was
        // not hidden and shown again.
        pencil.sync(true, QRect(0, 0, 640, 480));
        QCOMPARE(pencil.origin(), at);
        QCOMPARE(shown.count(), 1);
        pencil.setHover(true);
        QVERIFY(pencil.chevronsShown());
        // The vertical chevron of corner 0 leads to corner 3. The chevrons go away at once, since
        // the button has moved from under the pointer that was hovering over it.
        pencil.dockV();
        QCOMPARE(pencil.corner(), 3);
        QVERIFY(!pencil.chevronsShown());
        // The fallback of −1 is not a corner, so a missing setting cannot be mistaken for a saved
        // one.
        QCOMPARE(SettingsStore::shared().intValue(QStringLiteral("annotate.pencilCorner"), -1), 3);
        // The setting wins over the caller's request to show and takes effect at the next sync.
        SettingsStore::shared().setValue(QStringLiteral("annotate.hidePencil"), true);
        pencil.sync(true, QRect(0, 0, 1280, 1024));
        QVERIFY(!pencil.shown());
        // A stored number outside 0 to 3 falls back to corner 0. The button was hidden just
        // before, so this sync shows it anew and reads the setting again.
        SettingsStore::shared().setValue(QStringLiteral("annotate.pencilCorner"), 9);
        SettingsStore::shared().setValue(QStringLiteral("annotate.hidePencil"), false);
        pencil.sync(true, QRect(0, 0, 1280, 1024));
        QCOMPARE(pencil.corner(), 0);
    }

    // The toolbar's place on a 1280 × 720 screen at (100, 50) for a bar of 43 × 400 (vertical)
    // or 500 × 43 (horizontal), with or without a remembered corner.
    void barPlace_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("edge");
        QTest::addColumn<QPoint>("remembered"); // (-1, -1): none
        QTest::addColumn<QPoint>("placed");
        const QPoint none(-1, -1);
        // A side bar stands 7 points in from its edge: 100 + 7 = 107. Its height is centred: 50 +
        // (720 − 400) / 2 = 210.
        QTest::newRow("left, centred down the side") << true << 1 << none << QPoint(107, 210);
        // Measured from the right edge: 100 + 1280 − 7 − 43 = 1330.
        QTest::newRow("right") << true << 2 << none << QPoint(1330, 210);
        // Of a remembered place a vertical bar uses the height alone; its x comes from the edge,
        // so 600 is ignored.
        QTest::newRow("left keeps a dragged height") << true << 1 << QPoint(600, 120) << QPoint(107, 120);
        // The lowest top that still fits is 50 + 720 − 400 = 370, so 700 is pulled back to it.
        QTest::newRow("a dragged height stays on the screen") << true << 2 << QPoint(600, 700) << QPoint(1330, 370);
        QTest::newRow("top, 11 below the edge") << false << 3 << QPoint(400, 500) << QPoint(400, 61);
        // A horizontal bar keeps the remembered x and takes its y from the top edge. The largest x
        // that fits is 100 + 1280 − 500 = 880.
        QTest::newRow("top, kept on the screen") << false << 3 << QPoint(1200, 500) << QPoint(880, 61);
    }
    void barPlace()
    {
        QFETCH(bool, vertical);
        QFETCH(int, edge);
        QFETCH(QPoint, remembered);
        ScAnnBarDock dock;
        dock.vertical = vertical;
        dock.edge = edge;
        // With no remembered corner the optional stays empty, which is what makes place() centre
        // the bar.
        if (remembered != QPoint(-1, -1))
            dock.at = remembered;
        QTEST(dock.place(QRect(100, 50, 1280, 720), vertical ? QSize(43, 400) : QSize(500, 43)), "placed");
    }

    // How a drag of the toolbar ends on a 1280 × 720 screen at (0, 0).
    void barSnap_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<bool>("turned");
        QTest::addColumn<int>("edge");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("vertical, near the left")
            << true << QRect(60, 100, 43, 400) << QPoint(80, 300) << false << 1 << QPoint(60, 100);
        QTest::newRow("vertical, near the right")
            << true << QRect(1180, 90, 43, 400) << QPoint(1200, 300) << false << 2 << QPoint(1180, 90);
        // Away from both sides a vertical bar becomes horizontal. The place it stores has the
        // pointer's x, 620, with the frame's y, 100.
        QTest::newRow("vertical, dragged to the middle turns")
            << true << QRect(600, 100, 43, 400) << QPoint(620, 300) << true << 3 << QPoint(620, 100);
        // The pointer decides and not the frame: it is 50 points from the right edge while the bar
        // itself ends at 1200. The new vertical bar starts 20 points above the pointer, 30 − 20 =
        // 10, and keeps the frame's x.
        QTest::newRow("horizontal, pointer near the right turns")
            << false << QRect(700, 11, 500, 43) << QPoint(1230, 30) << true << 2 << QPoint(700, 10);
        // The same rule on the left: 300 − 20 = 280.
        QTest::newRow("horizontal, pointer near the left turns")
            << false << QRect(20, 11, 500, 43) << QPoint(70, 300) << true << 1 << QPoint(20, 280);
        QTest::newRow("horizontal elsewhere stays at the top")
            << false << QRect(300, 200, 500, 43) << QPoint(500, 220) << false << 3 << QPoint(300, 200);
    }
    void barSnap()
    {
        QFETCH(bool, vertical);
        QFETCH(QRect, frame);
        QFETCH(QPoint, pointer);
        QFETCH(bool, turned);
        ScAnnBarDock dock;
        dock.vertical = vertical;
        // Starts from an edge that suits the bar's direction, as edges 1 and 2 are the sides and 3
        // is the top.
        dock.edge = vertical ? 1 : 3;
        QCOMPARE(dock.snap(QRect(0, 0, 1280, 720), frame, pointer), turned);
        // snap() flips the direction itself when it returns true, so the new value differs from
        // the old one exactly when the bar turned.
        QCOMPARE(dock.vertical, vertical != turned);
        QTEST(dock.edge, "edge");
        // Must pass before the next line reads the optional, which would be undefined if it were
        // empty.
        QVERIFY(dock.at);
        QTEST(*dock.at, "at");
        // A bar turned horizontal is centred on the pointer, at the top.
        if (turned && !dock.vertical) {
            // The bar's length after turning is not known to snap(), so the centring is a second
            // call once the size is there: 620 − 500 / 2 = 370. The stored height of 100 is not
            // used, because a horizontal bar sits 11 below the top.
            dock.centreOn(pointer.x(), QSize(500, 43));
            QCOMPARE(dock.place(QRect(0, 0, 1280, 720), QSize(500, 43)), QPoint(pointer.x() - 250, 11));
        }
    }

    // The dock switch forgets the dragged place; an edge that does not fit the bar is replaced.
    void barToggleAndPitch()
    {
        ScAnnBarDock dock;
        dock.at = QPoint(5, 5);
        dock.toggle();
        // The dragged place belonged to the vertical bar and would put the horizontal one
        // somewhere unasked, so toggling clears it.
        QVERIFY(!dock.vertical && dock.edge == 3 && !dock.at);
        dock.toggle();
        QVERIFY(dock.vertical && dock.edge == 1);
        // The top edge does not suit a vertical bar, which goes to the left; further down, the
        // right edge does not suit a horizontal one, which goes to the top.
        dock.edge = 3;
        dock.settleEdge();
        QCOMPARE(dock.edge, 1);
        dock.vertical = false;
        dock.edge = 2;
        dock.settleEdge();
        QCOMPARE(dock.edge, 3);
        // The pitch shrinks with the length given but levels off: from 720 to 500 it loses 10,
        // from 500 to 100 just 2 more.
        QCOMPARE(ScAnnBarDock::pitch(720), 40);
        QCOMPARE(ScAnnBarDock::pitch(500), 30);
        QCOMPARE(ScAnnBarDock::pitch(100), 28);
    }

    // Tools without an icon of their own show the pen; the shapes' fills follow their kind.
    void toolIcons_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("kind"); // "pen", "outline", "solid", "grey"
        for (int t : {0, 1, 3, 12, 99})
            QTest::addRow("tool %d", t) << t << "pen";
        for (int t : {7, 8, 19})
            QTest::addRow("outlined %d", t) << t << "outline";
        for (int t : {10, 11, 21})
            QTest::addRow("filled %d", t) << t << "solid";
        for (int t : {17, 18, 20})
            QTest::addRow("semi-transparent %d", t) << t << "grey";
    }
    void toolIcons()
    {
        QFETCH(int, tool);
        QFETCH(QString, kind);
        const QList<ScIconLayer> icon = ScAnnIcons::draw(tool);
        // The count is checked first because front() needs a layer; a failed QCOMPARE returns
        // before it is reached.
        QCOMPARE(icon.size(), 1);
        const ScIconLayer &l = icon.front();
        if (kind == QLatin1String("pen")) {
            // The pen has no name to compare, so it is recognised by the start of its path data.
            // Redrawing the pen icon means changing this text too.
            QVERIFY(l.data.startsWith(QLatin1String("M16.59,4.59")));
        } else if (kind == QLatin1String("outline")) {
            QVERIFY(l.stroke > 0 && !l.fillToo);
        } else {
            // A filled icon has no stroke, and solid and semi-transparent ones are told apart by
            // colour alone.
            QCOMPARE(l.stroke, 0.0);
            QCOMPARE(l.color, kind == QLatin1String("grey") ? 0x98A0A9u : 0xF5F5F5u);
        }
    }

    // One black object of the sharer's ink in a 400 × 200 view; `before` is how long before its
    // expiry vanishing ink is drawn (0: it does not vanish).
    void inkPainting_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QPolygonF>("points");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<int>("before");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<int>("grey");
        const QPolygonF shaft{{50, 100}, {350, 100}}, box{{100, 50}, {300, 150}};
        const int arrow = int(InkTool::Arrow), twoHeads = int(InkTool::DoubleArrow);
        // Beside the shaft, 23.5 points back from the tip: inside a filled 32 × 32 head, between
        // the shaft and the arm of an open V.
        QTest::newRow("arrow: the head is filled") << arrow << shaft << 8.0 << 1.0 << 0 << QPoint(326, 105) << 0;
        // The mirror image of the row before: 73 is 23 points in from the shaft's start at 50, and
        // 5 below it.
        QTest::newRow("double arrow: both heads filled")
            << twoHeads << shaft << 8.0 << 1.0 << 0 << QPoint(73, 105) << 0;
        QTest::newRow("arrow: nothing past the tip") << arrow << shaft << 8.0 << 1.0 << 0 << QPoint(352, 100) << 255;
        // The shaft stops before the tip: head and shaft do not darken each other there.
        QTest::newRow("arrow: the shaft ends short of the tip")
            << arrow << shaft << 8.0 << 0.5 << 0 << QPoint(340, 100) << 128;
        // 255 × (1 − 0.5) = 127.5, so 128 within the tolerance.
        QTest::newRow("line: at its opacity")
            << int(InkTool::Line) << shaft << 8.0 << 0.5 << 0 << QPoint(200, 100) << 128;
        // The fade multiplies the opacity: 255 × (1 − 0.5 × 0.4) = 204. The 0.4 fits a straight
        // fade over the last 1000 ms.
        QTest::newRow("vanishing ink 400 ms before it goes")
            << int(InkTool::Vanish) << shaft << 8.0 << 0.5 << 400 << QPoint(200, 100) << 204;
        // 255 × (1 − 0.42) = 147.9. The probe is 7 points below the line, where a stroke of width
        // 4 would not reach, so the row also shows that the highlighter is drawn broader than its
        // width.
        QTest::newRow("highlighter: 0.42 whatever the opacity")
            << int(InkTool::Highlight) << shaft << 4.0 << 0.5 << 0 << QPoint(200, 107) << 148;
        // A single point takes another path than a stroke: 128 is the object's 0.5 and not the
        // fixed 0.42.
        QTest::newRow("highlighter dot: at the opacity")
            << int(InkTool::Highlight) << QPolygonF{{200, 100}} << 4.0 << 0.5 << 0 << QPoint(200, 100) << 128;
        // 255 × (1 − 0.35) = 165.75. The probe is the middle of the box, well away from its
        // outline.
        QTest::newRow("highlighted rectangle: 0.35")
            << int(InkTool::HiRect) << box << 4.0 << 0.5 << 0 << QPoint(200, 100) << 166;
        QTest::newRow("highlighted diamond: 0.35")
            << int(InkTool::HiDiamond) << box << 4.0 << 0.5 << 0 << QPoint(200, 100) << 166;
        // If the opacity of 0.5 were applied, this pixel would be 128 instead of 0.
        QTest::newRow("filled rectangle: opacity does not apply")
            << int(InkTool::RectFill) << box << 4.0 << 0.5 << 0 << QPoint(200, 100) << 0;
        QTest::newRow("filled ellipse: opacity does not apply")
            << int(InkTool::EllipseFill) << box << 4.0 << 0.5 << 0 << QPoint(200, 100) << 0;
        // Half of the 8 wide outline lies outside the box, so its outer corner is (100 − 4, 50 −
        // 4). A rounded or cut corner would leave this pixel nearly white.
        QTest::newRow("rectangle: mitred corners")
            << int(InkTool::Rect) << box << 8.0 << 1.0 << 0 << QPoint(96, 46) << 0;
        // The cursor's tail, below its head.
        QTest::newRow("pointer: an arrow cursor, solid")
            << int(InkTool::Pointer) << QPolygonF{{200, 50}} << 4.0 << 0.5 << 0 << QPoint(212, 74) << 0;
    }
    void inkPainting()
    {
        QFETCH(int, tool);
        QFETCH(double, width);
        QFETCH(double, opacity);
        QFETCH(int, before);
        QFETCH(QPolygonF, points);
        const qint64 now = 10000;
        const QImage image = onWhite(
            {400, 200},
            [&](QPainter &p, std::vector<InkPoint> pts) {
                InkObject o = blackMark(tool, width, std::move(pts));
                o.style.opacity = opacity;
                // The expiry is a moment on the clock and not a duration: 400 ms before it goes
                // means 10000 + 400. Zero means that the object stays.
                o.expireMs = before > 0 ? now + before : 0;
                ScInkPainter::paintObject(p, o, QSizeF(400, 200), now);
            },
            points);
        QFETCH(QPoint, probe);
        QFETCH(int, grey);
        QVERIFY(greyIs(image, probe, grey));
    }

    // Who drew a mark: a small dark label just above its box, on the sharer's marks as on a
    // viewer's; a pointer carries its name even with names hidden, vanishing ink never does.
    void nameLabels_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QPolygonF>("points");
        QTest::addColumn<bool>("names");
        QTest::addColumn<bool>("vanishing");
        QTest::addColumn<bool>("mine");
        QTest::addColumn<QRect>("where");
        QTest::addColumn<bool>("dark");
        const QPolygonF box{{100, 80}, {300, 150}};
        const int rect = int(InkTool::Rect), pointer = int(InkTool::Pointer);
        // The label's left padding, between 3 and 13 points above the box's top edge.
        const QRect above(100, 68, 3, 8), beside(304, 70, 80, 40);
        QTest::newRow("a viewer's rectangle: named above it") << rect << box << true << false << false << above << true;
        QTest::newRow("a viewer's rectangle: nothing beside it")
            << rect << box << true << false << false << beside << false;
        QTest::newRow("the sharer's own mark is named too") << rect << box << true << false << true << above << true;
        QTest::newRow("names hidden: no label") << rect << box << false << false << false << above << false;
        // The label goes by the box around all points of the stroke, whose top-left corner is
        // again (100, 80), so the same probe serves.
        QTest::newRow("a pen stroke: named above its box")
            << int(InkTool::Draw) << QPolygonF{{100, 80}, {200, 150}, {300, 120}} << true << false << false << above
            << true;
        QTest::newRow("vanishing ink: never named")
            << int(InkTool::Vanish) << box << true << true << false << above << false;
        QTest::newRow("a pointer: named below its tip, names hidden or not")
            << pointer << QPolygonF{{100, 50}} << false << false << false << QRect(118, 70, 3, 8) << true;
    }
    void nameLabels()
    {
        QFETCH(int, tool);
        QFETCH(QPolygonF, points);
        QFETCH(bool, names);
        QFETCH(bool, vanishing);
        QFETCH(bool, mine);
        const qint64 now = 10000;
        // The mark is not added to this layer; the layer supplies the sharer's own id, the text
        // measuring and the view's size.
        InkLayer layer([] { return int64_t(10000); }, ScInkPainter::measure);
        layer.setViewSize(400, 200);
        const QImage image = onWhite(
            {400, 200},
            [&](QPainter &p, std::vector<InkPoint> pts) {
                InkObject o = blackMark(tool, 2, std::move(pts));
                o.expireMs = vanishing ? now + 2000 : 0;
                // A mark counts as the sharer's when its creator is the layer's own id. The name
                // is the same in both cases, so a missing label cannot be down to an empty name.
                o.creatorId = mine ? layer.myId : "bea";
                o.creatorName = "Bea";
                layer.bounds(o);
                ScInkPainter::paintOne(p, layer, o, names, now);
            },
            points);
        QFETCH(QRect, where);
        QFETCH(bool, dark);
        bool found = false;
        // One dark pixel anywhere in the area is enough, and the search stops there. The
        // rectangle's outline is 2 wide around y = 80, so it does not reach the label area, which
        // ends at y = 75.
        for (int y = where.top(); y <= where.bottom() && !found; ++y) {
            for (int x = where.left(); x <= where.right() && !found; ++x)
                found = image.pixelColor(x, y).lightnessF() < 0.5;
        }
        QCOMPARE(found, dark);
    }

    // The viewer's own marks on the stage, in black on a canvas 1536 points wide (line scale 1):
    // open arrow heads 16 points long, the highlighter at 0.45, a highlighted shape filled at
    // 0.35 and outlined.
    void viewerOwnMarks_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("level");
        QTest::addColumn<QPolygonF>("points");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<int>("grey");
        // The box is given in pixels that come out as round fractions of 1536 × 864: 0.2 and 0.2
        // to 0.5 and 0.7.
        const QPolygonF shaft{{200, 400}, {800, 400}}, box{{307.2, 172.8}, {768, 604.8}};
        const int arrow = int(InkTool::Arrow);
        // The probe is 14 back from the tip and 6 down, about 15.2 away along the arm, so an arm
        // much shorter than 16 would miss it.
        QTest::newRow("arrow: the head's arm is 16 long") << arrow << 1 << shaft << QPoint(786, 406) << 0;
        // Between the shaft and the arm, where a filled head such as the sharer's ink has would be
        // black.
        QTest::newRow("arrow: the head is open") << arrow << 1 << shaft << QPoint(787, 403) << 255;
        QTest::newRow("double arrow: a head at the start")
            << int(InkTool::DoubleArrow) << 1 << shaft << QPoint(213, 406) << 0;
        // 255 × (1 − 0.45) = 140.25.
        QTest::newRow("highlighter: 0.45") << int(InkTool::Highlight) << 1 << shaft << QPoint(500, 400) << 140;
        QTest::newRow("highlighted rectangle: 0.35 inside")
            << int(InkTool::HiRect) << 1 << box << QPoint(500, 400) << 166;
        QTest::newRow("highlighted rectangle: outlined") << int(InkTool::HiRect) << 1 << box << QPoint(307, 400) << 0;
        QTest::newRow("filled rectangle: opaque") << int(InkTool::RectFill) << 1 << box << QPoint(500, 400) << 0;
        QTest::newRow("rectangle: only the outline") << int(InkTool::Rect) << 1 << box << QPoint(500, 400) << 255;
        // Here the viewer's own one-point stroke stays invisible, unlike the dot row of
        // viewerMarks, which ScViewerAnnotate draws.
        QTest::newRow("a one-point pen mark draws nothing")
            << int(InkTool::Draw) << 3 << QPolygonF{{768, 432}} << QPoint(768, 432) << 255;
    }
    void viewerOwnMarks()
    {
        QFETCH(int, tool);
        QFETCH(int, level);
        QFETCH(QPolygonF, points);
        const QImage image = onWhite(
            {1536, 864},
            [&](QPainter &p, std::vector<InkPoint> pts) {
                ViewerMark m;
                m.tool = InkTool(tool);
                m.color = 0x000000;
                m.level = level;
                m.pts = std::move(pts);
                MtViewerTools::drawMark(p, m, QSizeF(1536, 864), 1);
            },
            points);
        QFETCH(QPoint, probe);
        QFETCH(int, grey);
        QVERIFY(greyIs(image, probe, grey));
    }

    // Viewer marks as the sample layer draws them, in a 1536 × 864 layer (scale 1): what a
    // pixel inside, on and outside each mark shows over white.
    void viewerMarks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<QColor>("colour");
        const QColor white(Qt::white), red(0xFF, 0x19, 0x19);
        // 115/255 of red over white.
        const QColor halfRed(0xFF, 0x97, 0x97);
        QTest::newRow("srect: translucent inside") << "srect" << QPoint(400, 300) << halfRed;
        QTest::newRow("frect: opaque inside") << "frect" << QPoint(400, 300) << red;
        QTest::newRow("rect: an outline, empty inside") << "rect" << QPoint(400, 300) << white;
        QTest::newRow("rect: on the outline") << "rect" << QPoint(307, 300) << red;
        QTest::newRow("a pen dot shows") << "dot" << QPoint(768, 432) << red;
        // The name matches none of the kinds below, so the mark gets the Mouse tool, which is not
        // a drawing tool.
        QTest::newRow("an unknown kind draws nothing") << "blob" << QPoint(400, 300) << white;
    }
    void viewerMarks()
    {
        QFETCH(QString, kind);
        QImage image(1536, 864, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        tandro::annotation::ViewerMark m;
        m.color = 0xFF1919;
        m.level = 1;
        // In pixels the corners are (307.2, 172.8) and (614.4, 432), so the probe at (400, 300) is
        // inside and (307, 300) is on the left edge.
        m.pts = {{0.2, 0.2}, {0.4, 0.5}};
        if (kind == QLatin1String("srect"))
            m.tool = InkTool::HiRect;
        else if (kind == QLatin1String("frect"))
            m.tool = InkTool::RectFill;
        else if (kind == QLatin1String("rect"))
            m.tool = InkTool::Rect;
        else if (kind == QLatin1String("dot"))
            m.tool = InkTool::Draw, m.pts = {{0.5, 0.5}};
        else
            m.tool = InkTool::Mouse;
        {
            // The inner block ends the painter before the picture is read.
            QPainter p(&image);
            ScViewerAnnotate::draw(p, m, image.size());
        }
        QFETCH(QPoint, probe);
        QFETCH(QColor, colour);
        const QColor got = image.pixelColor(probe);
        QVERIFY2(std::abs(got.red() - colour.red()) <= 2 && std::abs(got.green() - colour.green()) <= 2 &&
                     std::abs(got.blue() - colour.blue()) <= 2,
                 qPrintable(got.name()));
    }

    void viewerMarkScale_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("scale");
        // The scale is the width over 1536, held between 0.35 and 2: 3000 gives about 1.95, 300
        // would give 0.195 and 6000 would give 3.9.
        QTest::newRow("3000") << 3000.0 << 3000.0 / 1536;
        QTest::newRow("300") << 300.0 << 0.35;
        QTest::newRow("6000") << 6000.0 << 2.0;
    }
    void viewerMarkScale()
    {
        QFETCH(double, width);
        QTEST(ScViewerAnnotate::scale(width), "scale");
        QCOMPARE(ScViewerAnnotate::stampGlyph("star"), QStringLiteral("\u2605"));
        // A stamp name that is not known gets the tick instead of an empty mark.
        QCOMPARE(ScViewerAnnotate::stampGlyph("unknown"), QStringLiteral("\u2714"));
    }

    // The sample's six marks always count as recent; the host's permission requests are obeyed
    // from host-type senders only, clears and removes from those and the annotated sharer, and a
    // remove takes the named marks; withdrawn permission closes the annotation with the host's note.
    void viewerAnnotator()
    {
        ScViewerAnnotate a;
        a.loadSample();
        QCOMPARE(a.key(), QStringLiteral("sample|screen"));
        // The clock is set 1e9 ms ahead, which is more than eleven days, so marks that aged
        // normally would be gone.
        QCOMPARE(a.echoMarks(ScViewerAnnotate::nowMs() + 1e9).size(), size_t(6));
        // The sender is neither a host nor the sharer being annotated, so the request changes
        // nothing.
        a.onData(J("{'type':'anno','op':'remove','ids':['s1','s9',3]}"), QStringLiteral("bea"));
        QCOMPARE(a.markCount(), 6);
        // The same packet from the annotated sharer takes s1 alone. An id without a mark and an
        // entry that is not a string are passed over without spoiling the rest: 6 − 1 = 5.
        a.onData(J("{'type':'anno','op':'remove','ids':['s1','s9',3]}"), QStringLiteral("sample"));
        QCOMPARE(a.markCount(), 5);
        a.onData(J("{'type':'anno','op':'clear'}"), QStringLiteral("bea"));
        QCOMPARE(a.markCount(), 5);
        a.onData(J("{'type':'anno_allow','allowed':false}"), QStringLiteral("bea"));
        QVERIFY(a.allowed());
        QCOMPARE(a.key(), QStringLiteral("sample|screen"));
        a.onData(J("{'type':'anno_allow','allowed':false}"), QStringLiteral("host-1"));
        QVERIFY(!a.allowed());
        // The key names the annotation in progress, so it empties when permission goes. The marks
        // already drawn stay, which is why the count is still 5.
        QVERIFY(a.key().isEmpty());
        QCOMPARE(a.note(), ScViewerAnnotate::kWithdrawn);
        QCOMPARE(a.markCount(), 5);
        // Valid JSON but an array, from a host and on the right topic: it must be ignored and
        // leave the permission as it was.
        a.onData("[1]", QStringLiteral("host-1"), QStringLiteral("anno_allow"));
        QVERIFY(!a.allowed());
        // Without a type the packet is its topic's.
        a.onData(J("{'allowed':true}"), QStringLiteral("host-1"), QStringLiteral("anno_allow"));
        QVERIFY(a.allowed());
        // The same content on another topic is not a permission request, even from a host.
        a.onData(J("{'allowed':false}"), QStringLiteral("host-1"), QStringLiteral("chat"));
        QVERIFY(a.allowed());
        // The withdrawal ended the annotation and giving permission back does not reopen it, so
        // the sample is loaded again to make "sample" the annotated sharer whose clear is obeyed.
        a.loadSample();
        a.onData(J("{'type':'anno','op':'clear'}"), QStringLiteral("sample"));
        QCOMPARE(a.markCount(), 0);
    }

    // The picture of a known stroke: one pixel per point, white around the ink, the ink's
    // colour on it; a layer under one point gives none.
    void exportPicture_data()
    {
        QTest::addColumn<QSize>("view");
        QTest::addColumn<bool>("pdf");
        QTest::newRow("png 1440 x 900") << QSize(1440, 900) << false;
        QTest::newRow("png 640 x 360") << QSize(640, 360) << false;
        QTest::newRow("pdf 640 x 360") << QSize(640, 360) << true;
    }
    void exportPicture()
    {
        QFETCH(QSize, view);
        QFETCH(bool, pdf);
        int64_t now = 1000;
        InkLayer layer([&now] { return now; }, ScInkPainter::measure);
        layer.setViewSize(view.width(), view.height());
        layer.open();
        // Colour, width and tool are taken up by the stroke as it is drawn, so they are set before
        // the press.
        layer.style.stroke = 0x2E8CFF;
        layer.style.width = 6;
        layer.setTool(InkTool::Line);
        layer.press(100, 100);
        layer.dragTo(300, 100);
        layer.release();
        QCOMPARE(layer.objects().size(), size_t(1));

        const QImage image = ScInkExport::render(layer, false, now);
        QCOMPARE(image.size(), view);
        // The line is 6 wide around y = 100, so it covers about 97 to 103. The other two probes
        // lie 10 below it and 50 before its start, and must show the white background.
        QCOMPARE(image.pixelColor(200, 100), QColor(0x2E, 0x8C, 0xFF));
        QCOMPARE(image.pixelColor(200, 110), QColor(Qt::white));
        QCOMPARE(image.pixelColor(50, 100), QColor(Qt::white));

        // A fixed time makes the file's name predictable: 3:15:09 is written as 031509.
        const QDateTime at(QDate(2026, 12, 28), QTime(3, 15, 9));
        const QString path = ScInkExport::save(layer, pdf, false, now, {}, at);
        QCOMPARE(path, ScInkExport::filePath(pdf, at));
        QVERIFY(path.endsWith(pdf ? QStringLiteral("/Tandro/Annotation 2026-12-28 031509.pdf")
                                  : QStringLiteral("/Tandro/Annotation 2026-12-28 031509.png")));
        QVERIFY(QFileInfo(path).size() > 0);
        if (!pdf) {
            const QImage back(path);
            QCOMPARE(back.size(), view);
            QCOMPARE(back.pixelColor(200, 100), QColor(0x2E, 0x8C, 0xFF));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Reads the first 8 bytes for the file's mark; readAll() then goes on from there, so
            // the body does not contain them.
            const QByteArray head = file.read(8);
            QVERIFY(head.startsWith("%PDF"));
            // Latin-1 maps every byte to one character, so binary streams inside the PDF cannot
            // break the conversion before the search.
            const QString body = QString::fromLatin1(file.readAll());
            const QRegularExpressionMatch box =
                QRegularExpression(QStringLiteral("/MediaBox \\[\\s*0 0 ([0-9.]+) ([0-9.]+)\\s*\\]")).match(body);
            QVERIFY2(box.hasMatch(), qPrintable(body.left(600)));
            // The page measures one PDF point per point of the view, so a 640 × 360 layer gives a
            // 640 × 360 page.
            QCOMPARE(QSizeF(box.captured(1).toDouble(), box.captured(2).toDouble()), QSizeF(view));
        }

        // Half a point of width leaves no whole pixel to draw. render() answers with a null image
        // and save() with an empty path, which callers have to check before using the file.
        InkLayer tiny([&now] { return now; });
        tiny.setViewSize(0.5, 300);
        tiny.open();
        QVERIFY(ScInkExport::render(tiny, false, now).isNull());
        QVERIFY(ScInkExport::save(tiny, pdf, false, now).isEmpty());
    }
};

TANDRO_QTEST_MAIN(TestAnnotateTools)
#include "tst_annotate_tools.moc"
