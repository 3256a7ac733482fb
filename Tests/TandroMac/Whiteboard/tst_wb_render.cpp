/*
 * Paints whiteboard elements into small off-screen images and checks single pixels, whole pictures
 * or counts against what they must be. Most tests are table-driven: a _data slot fills the rows,
 * and the slot of the same name fetches one row, paints it and compares. The later tests set a
 * cheaper path (small drawing, kept shapes, the kept layer) against the plain renderer, which
 * serves as the reference. Elements come from two builders that give every one the same id, so a
 * test that needs several distinct elements on a board must set ids itself. The layer tests follow
 * a fixed order: paint, settle if the picture is not complete, then paint again before reading
 * pixels.
 */
#include "TestEnv.h"

#include "PgWb.h"
#include "PgWbLayer.h"
#include "PgWbRender.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <thread>

// Lets an element travel inside a QVariant, which addColumn and QFETCH need for the element
// columns below.
Q_DECLARE_METATYPE(PgWbElement)

// The element renderer against the pictures it must make: pixels probed at chosen points with a
// small tolerance for antialiasing.
class TestWbRender : public QObject
{
    Q_OBJECT

    static PgWbElement el(PgWbKind kind, QList<PgWbPt> pts, double width = 2, quint32 stroke = 0x000000)
    {
        // The id is the same for every element built here. Tests about caching and about duplicate
        // ids rely on that; boards of many elements overwrite it.
        PgWbElement e;
        e.id = QStringLiteral("e");
        e.kind = kind;
        e.pts = pts;
        e.width = width;
        e.stroke = stroke;
        return e;
    }
    static PgWbElement box(PgWbKind kind, double x, double y, double w, double h)
    {
        // Shapes with a box carry no points, only the rectangle; the line stays black and 2 wide
        // unless the caller changes it.
        PgWbElement e = el(kind, {});
        e.x = x, e.y = y, e.w = w, e.h = h;
        return e;
    }
    static QImage drawn(const PgWbElement &e, bool dark)
    {
        // The page is plain black or white so that expected colours, blended ones included, can be
        // worked out by hand.
        QImage img(80, 80, QImage::Format_ARGB32_Premultiplied);
        img.fill(dark ? Qt::black : Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        PgWbRender::draw(p, e, dark, false);
        return img;
    }
    static bool near(QRgb got, quint32 want, int tol)
    {
        // Compares the three colour channels one by one and ignores alpha, so a test that cares
        // about transparency has to check it separately.
        return std::abs(qRed(got) - int((want >> 16) & 0xFF)) <= tol &&
               std::abs(qGreen(got) - int((want >> 8) & 0xFF)) <= tol && std::abs(qBlue(got) - int(want & 0xFF)) <= tol;
    }

private slots:
    // Qt Test runs each private slot as a test and calls the slot with the _data suffix first to
    // get its rows. The expected colours are 0xRRGGBB without alpha.
    void elementPixels_data()
    {
        QTest::addColumn<PgWbElement>("element");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<uint>("colour");

        QTest::newRow("a one-point stroke is a round dot")
            << el(PgWbKind::pen, {{40, 40}}, 10) << false << QPoint(40, 40) << 0x000000u;
        // A dot 10 wide has a radius of 5 and ends at y 45, so the probe at 47 must still be
        // white.
        QTest::newRow("the dot is no bigger than its width")
            << el(PgWbKind::pen, {{40, 40}}, 10) << false << QPoint(40, 47) << 0xFFFFFFu;
        // Red at 0.35 over white leaves 255 * 0.65 = 166 in green and blue, which is 0xA6; at 0.5
        // it leaves 128, which is 0x80. Streaming into a row copies the element, so changing hl
        // afterwards does not touch the row already added.
        PgWbElement hl = el(PgWbKind::highlighter, {{10, 40}, {70, 40}}, 12, 0xFF0000);
        QTest::newRow("a full highlighter draws at 0.35") << hl << false << QPoint(40, 40) << 0xFFA6A6u;
        hl.opacity = 0.5;
        QTest::newRow("a half highlighter keeps 0.5") << hl << false << QPoint(40, 40) << 0xFF8080u;
        QTest::newRow("black ink is light in dark mode")
            << el(PgWbKind::pen, {{10, 40}, {70, 40}}, 8) << true << QPoint(40, 40) << 0xE6E6E8u;
        QTest::newRow("red ink stays red in dark mode")
            << el(PgWbKind::pen, {{10, 40}, {70, 40}}, 8, 0xFF0000) << true << QPoint(40, 40) << 0xFF0000u;
        PgWbElement bare = box(PgWbKind::rect, 10, 10, 60, 60);
        bare.width = 0;
        QTest::newRow("a rectangle without line or fill draws nothing") << bare << false << QPoint(10, 40) << 0xFFFFFFu;
        // The box spans x 20 to 24 while its line is 10 wide. A line centred in it at 22 reaches
        // from 17 to 27, so the probe at 18, two pixels outside the box, must be black.
        PgWbElement thin = box(PgWbKind::rect, 20, 10, 4, 60);
        thin.width = 10;
        QTest::newRow("a narrow outline is inset by half the width only")
            << thin << false << QPoint(18, 40) << 0x000000u;
        // The first and last points give one segment from (10,20) to (70,20), and (40,20) lies on
        // it but on none of the legs through the inner points.
        QTest::newRow("a line of five points is one segment: the ends")
            << el(PgWbKind::line, {{10, 20}, {10, 60}, {60, 60}, {60, 20}, {70, 20}}, 4) << false << QPoint(40, 20)
            << 0x000000u;
        // The counterpart of the row before: (35,60) lies on the leg between the second and third
        // points, so ink there would mean that the inner points were followed.
        QTest::newRow("a line of five points is one segment: not the middle")
            << el(PgWbKind::line, {{10, 20}, {10, 60}, {60, 60}, {60, 20}, {70, 20}}, 4) << false << QPoint(35, 60)
            << 0xFFFFFFu;
        // The last two points give no direction, so it has to come from the step down from (30,10)
        // to (30,50). The shaft is 1 wide around x 30 and does not reach pixel 31, so only the
        // arrowhead can make the probe black.
        QTest::newRow("an arrow whose last points coincide points along the segment before")
            << el(PgWbKind::arrow, {{30, 10}, {30, 50}, {30, 50}}, 1) << false << QPoint(31, 44) << 0x000000u;
        QTest::newRow("a connector of two points takes the elbow")
            << el(PgWbKind::connector, {{10, 10}, {70, 50}}, 4) << false << QPoint(40, 30) << 0x000000u;
        // A fill of 0 on a sticky note stands for no fill, not for black.
        PgWbElement sticky = box(PgWbKind::sticky, 10, 10, 60, 60);
        sticky.fill = 0;
        QTest::newRow("a sticky note without fill is yellow") << sticky << false << QPoint(40, 40) << 0xFFF59Du;
        // Type of 40 cannot fit a note of 20 by 20. The probe is the middle of the note, where
        // dark letters would show if the text were drawn.
        PgWbElement small = box(PgWbKind::sticky, 30, 30, 20, 20);
        small.text = QStringLiteral("WWWW");
        small.fontSize = 40;
        small.fill = 0;
        QTest::newRow("a small sticky note shows no text") << small << false << QPoint(40, 40) << 0xFFF59Du;
    }
    void elementPixels()
    {
        QFETCH(PgWbElement, element);
        QFETCH(bool, dark);
        QFETCH(QPoint, at);
        QFETCH(uint, colour);
        // A tolerance of 8 levels per channel absorbs rounding in the blending; on failure the
        // message gives the colour found, in hex.
        const QRgb got = drawn(element, dark).pixel(at);
        QVERIFY2(near(got, colour, 8), qPrintable(QString::number(got & 0xFFFFFF, 16)));
    }

    // Rectangles and notes whose corners are square to a fraction of a pixel are drawn as plain
    // rectangles, hairline strokes with close points as straight segments; the picture must stay the one the full
    // drawing makes, to under 5 % of one channel on any pixel.
    void smallElementsKeepTheirPicture_data()
    {
        // The cheap column says whether drawSmall is expected to take the element at that zoom or
        // to leave it to the full drawing.
        QTest::addColumn<PgWbElement>("element");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("cheap");
        PgWbElement filled = box(PgWbKind::rect, 13.3, 21.7, 120, 80);
        filled.hasFill = true;
        filled.fill = 0xDDE6FF;
        filled.stroke = 0x1E88E5;
        // What counts is the size on screen: a radius of 40 is 4 pixels at zoom 0.1 and shows, but
        // 0.28 pixels at 0.007, where a plain rectangle is expected to do.
        PgWbElement rounded = filled;
        rounded.radius = 40;
        PgWbElement wide = filled;
        wide.width = 14;
        PgWbElement ellipse = box(PgWbKind::ellipse, 7.1, 11.9, 120, 80);
        ellipse.hasFill = true;
        ellipse.fill = 0xFFCDD2;
        PgWbElement note = box(PgWbKind::sticky, 30.4, 12.2, 120, 80);
        note.text = QStringLiteral("Note 17");
        PgWbElement tiny = box(PgWbKind::rect, 5.5, 5.5, 3, 2);
        // A half transparent element is expected to be refused whatever its size.
        PgWbElement faint = filled;
        faint.opacity = 0.5;
        PgWbElement stroke = el(PgWbKind::pen, {}, 2, 0x1E88E5);
        // The points lie 5 units apart in x with a small zigzag in y. At zoom 0.1 that is half a
        // pixel between points, at 0.45 more than two, so the rows cover both close and separate
        // points.
        for (int i = 0; i < 24; ++i)
            stroke.pts.append({12.5 + i * 5.0, 20.25 + (i % 4) * 2.0 + i});
        // On screen this is 12 * 0.1 = 1.2 pixels wide and must be refused, while the normal
        // stroke of 2 is still taken at zoom 0.45 with 0.9 pixels. The wide arrow and the wide
        // ring below test the same limit.
        PgWbElement wideStroke = stroke;
        wideStroke.width = 12;
        QTest::newRow("pen stroke") << stroke << 0.1 << false << true;
        QTest::newRow("pen stroke, dark") << stroke << 0.12 << true << true;
        QTest::newRow("pen stroke, points apart") << stroke << 0.3 << false << true;
        QTest::newRow("pen stroke, points apart, dark") << stroke << 0.45 << true << true;
        QTest::newRow("pen stroke, wide") << wideStroke << 0.1 << false << false;
        QTest::newRow("filled rectangle") << filled << 0.1 << false << true;
        QTest::newRow("filled rectangle, dark") << filled << 0.13 << true << true;
        QTest::newRow("square rectangle near") << filled << 1.0 << false << true;
        QTest::newRow("wide line") << wide << 0.2 << false << true;
        QTest::newRow("rectangle smaller than its line") << tiny << 0.4 << false << true;
        QTest::newRow("sticky note") << note << 0.1 << false << true;
        QTest::newRow("sticky note, dark") << note << 0.1 << true << true;
        QTest::newRow("sticky note, corners showing") << note << 0.16 << true << false;
        QTest::newRow("round corners show") << rounded << 0.1 << false << false;
        QTest::newRow("round corners too small to show") << rounded << 0.007 << false << true;
        PgWbElement arrow = el(PgWbKind::arrow, {{10.5, 12.25}, {60, 90}, {130.75, 40.5}}, 2, 0x1E88E5);
        PgWbElement line = arrow;
        line.kind = PgWbKind::line;
        PgWbElement wideArrow = arrow;
        wideArrow.width = 12;
        // Both points are the same, so the arrow has no direction. It must be refused although its
        // line is a hairline at this zoom.
        PgWbElement dot = arrow;
        dot.pts = {{40, 40}, {40, 40}};
        PgWbElement ring = ellipse;
        ring.hasFill = false;
        ring.stroke = 0x1E88E5;
        PgWbElement wideRing = ring;
        wideRing.width = 14;
        QTest::newRow("ellipse") << ellipse << 0.1 << false << true;
        QTest::newRow("ellipse outline, dark") << ring << 0.37 << true << true;
        QTest::newRow("ellipse outline, wide") << wideRing << 0.1 << false << false;
        QTest::newRow("arrow") << arrow << 0.1 << false << true;
        QTest::newRow("arrow, dark") << arrow << 0.27 << true << true;
        QTest::newRow("arrow near") << arrow << 0.45 << false << true;
        QTest::newRow("arrow, wide") << wideArrow << 0.1 << false << false;
        QTest::newRow("arrow of one place") << dot << 0.2 << false << false;
        QTest::newRow("line") << line << 0.13 << false << true;
        QTest::newRow("see-through") << faint << 0.1 << false << false;
    }
    void smallElementsKeepTheirPicture()
    {
        QFETCH(PgWbElement, element);
        QFETCH(double, zoom);
        QFETCH(bool, dark);
        QFETCH(bool, cheap);
        // Paints the element through the small path or the full one. When drawSmall returns false
        // the full drawing steps in, so the picture is whole either way; in rows that expect a
        // refusal the real check is therefore took, not the pixels.
        const auto paint = [&](bool small, bool *took) {
            QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
            img.fill(dark ? QColor(0x1E1F22) : QColor(0xF2F2F2));
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            // The fractional offset puts edges between pixels, so the two paths have to agree on
            // partly covered pixels too.
            p.translate(3.25, 2.75);
            p.scale(zoom, zoom);
            // Each drawing with its own kept shapes, as two canvases would have.
            PgWbFrameCache kept;
            // The order of the condition matters: without small, drawSmall is not called and took
            // stays as it was; with small, took records the answer before it decides whether the
            // full drawing is needed.
            if (!small || !(*took = PgWbRender::drawSmall(p, element, dark, &kept, zoom)))
                PgWbRender::draw(p, element, dark, false, &kept);
            return img;
        };
        bool took = false;
        const QImage full = paint(false, &took);
        const QImage small = paint(true, &took);
        QCOMPARE(took, cheap);
        // The worst difference is taken over every pixel and channel. The limit of 12 levels out
        // of 255 is 4.7 %, which keeps the promise of less than 5 %.
        int worst = 0, inked = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const QRgb a = full.pixel(x, y), b = small.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
                // The bottom right pixel is only a reference. At zoom 1.0 the filled rectangle
                // covers it and the background counts as inked instead, but a picture of one flat
                // colour gives 0 in either case and fails.
                inked += a != full.pixel(39, 39);
            }
        }
        QVERIFY(inked > 0);
        // A corner pixel's antialiasing may differ by a few levels; a wrong colour, place or size
        // differs by far more.
        QVERIFY2(worst <= 12, qPrintable(QString::number(worst)));
    }

    // What a canvas keeps between frames follows an edit: the element drawn after the edit with
    // the kept shapes is the element drawn with nothing kept.
    void keptShapesFollowEdits_data()
    {
        // Both elements of a row share one id, so shapes kept by id alone would bring back the old
        // picture.
        QTest::addColumn<PgWbElement>("before");
        QTest::addColumn<PgWbElement>("after");
        PgWbElement stroke = el(PgWbKind::pen, {}, 3, 0x1E88E5);
        for (int i = 0; i < 12; ++i)
            stroke.pts.append({10.0 + i * 6, 20.0 + (i % 3) * 9});
        // The number of points stays the same and only one in the middle moves, so comparing the
        // count or the ends would miss this edit.
        PgWbElement moved = stroke;
        moved.pts[5].y += 30;
        PgWbElement longer = stroke;
        longer.pts.append({70, 75});
        PgWbElement note = box(PgWbKind::sticky, 4, 4, 72, 72);
        note.text = QStringLiteral("Plan the week");
        PgWbElement retyped = note;
        retyped.text = QStringLiteral("Quiz");
        // The text is unchanged here, as it is in the row with smaller type; only the room or the
        // font differs, and the lines must still be laid out again.
        PgWbElement narrower = note;
        narrower.w = 52;
        PgWbElement smaller = note;
        smaller.fontSize = 9;
        QTest::newRow("a point of the stroke moved") << stroke << moved;
        QTest::newRow("a point added") << stroke << longer;
        QTest::newRow("the note retyped") << note << retyped;
        QTest::newRow("the note narrowed") << note << narrower;
        QTest::newRow("the note's type made smaller") << note << smaller;
    }
    void keptShapesFollowEdits()
    {
        QFETCH(PgWbElement, before);
        QFETCH(PgWbElement, after);
        const auto paint = [](const PgWbElement &e, PgWbFrameCache *kept) {
            QImage img(80, 80, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            PgWbRender::draw(p, e, false, false, kept);
            return img;
        };
        // One cache goes through all three paints: the first fills it, the second must give the
        // same picture from it, and the third meets the edited element with the old shapes still
        // inside.
        PgWbFrameCache kept;
        const QImage old = paint(before, &kept);
        QCOMPARE(paint(before, &kept), old);
        const QImage edited = paint(after, &kept);
        PgWbFrameCache fresh;
        QCOMPARE(edited, paint(after, &fresh));
        // Guards the row itself: if the edit made no visible difference, the comparison above
        // would pass even with stale shapes.
        QVERIFY(edited != old);
    }

    void thumbnails_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("filled");
        QTest::newRow("an empty board fills a 16:10 image") << QSize(640, 400) << QPoint(1, 1) << true;
        // A 16:10 picture in 320 by 320 is 320 by 200, which leaves bands of 60 pixels above and
        // below. Row 10 falls in the upper band and row 160 in the picture.
        QTest::newRow("a square image keeps transparent bands") << QSize(320, 320) << QPoint(160, 10) << false;
        QTest::newRow("inside the band is the background") << QSize(320, 320) << QPoint(160, 160) << true;
    }
    void thumbnails()
    {
        QFETCH(QSize, size);
        QFETCH(QPoint, at);
        QFETCH(bool, filled);
        PgWbDoc doc;
        const QImage img = PgWbRender::preview(doc, size);
        QCOMPARE(img.size(), size);
        const QRgb px = img.pixel(at);
        // Checks opacity in both directions: a probe inside the picture must be fully opaque, one
        // in a band must not be. The colour means something only in the first case.
        QCOMPARE(qAlpha(px) == 255, filled);
        if (filled)
            QVERIFY(near(px, doc.background, 1));
    }

    // A stroke's thumbnail frames the stroke, whatever its board coordinates.
    void thumbnailFramesContent()
    {
        PgWbDoc doc;
        // Fitting 400 units of length into 320 pixels gives a scale of at most 0.8, so the line is
        // at most 16 pixels thick. With the stroke in the middle, row 100 is ink and row 20 is
        // well clear of it.
        doc.elements << el(PgWbKind::pen, {{5000, 5000}, {5400, 5000}}, 20);
        const QImage img = PgWbRender::preview(doc, QSize(320, 200));
        QVERIFY(near(img.pixel(160, 100), 0x000000, 30));
        QVERIFY(near(img.pixel(160, 20), doc.background, 2));
    }

    void fitFont_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("size");
        // The start size is also the upper limit: there is room for far larger type, yet 16 stays
        // 16.
        QTest::newRow("a short text keeps its size") << "Hello" << 200.0 << 200.0 << 16.0 << 16.0;
        QTest::newRow("never below 8") << QString(500, u'x') << 60.0 << 60.0 << 16.0 << 8.0;
        QTest::newRow("a start below 8 is 8") << "a" << 200.0 << 200.0 << 4.0 << 8.0;
        // Three steps are expected, 20 to 18 to 16.2 to 14.58, the first size at which the six
        // lines fit the height.
        QTest::newRow("a tall text shrinks in steps of 0.9")
            << "a\nb\nc\nd\ne\nf" << 200.0 << 150.0 << 20.0 << 20 * 0.9 * 0.9 * 0.9;
    }
    void fitFont()
    {
        QFETCH(QString, text);
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(double, start);
        QFETCH(double, size);
        QCOMPARE(PgWbRender::fitFont(text, w, h, start), size);
    }

    void stickyLines_data()
    {
        // A line count of 0 means that the exact number is not checked, since it depends on the
        // font of the machine.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("h");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("ellipsis");
        QTest::newRow("a short text is one line") << "Hello" << 100.0 << 1 << false;
        QTest::newRow("words wrap inside the width") << "one two three four five six seven" << 200.0 << 0 << false;
        QTest::newRow("a text taller than the box ends in an ellipsis")
            << QString("word ").repeated(200).trimmed() << 60.0 << 0 << true;
        QTest::newRow("more lines than fit: the last that fits stands for the rest")
            << "a\nb\nc\nd\ne\nf\ng\nh" << 30.0 << 0 << true;
    }
    void stickyLines()
    {
        QFETCH(QString, text);
        QFETCH(double, h);
        QFETCH(int, lines);
        QFETCH(bool, ellipsis);
        // The font is set in pixels, so screen resolution does not change it, and the test
        // measures with the same font that it hands to the wrapping.
        QFont font;
        font.setPixelSize(8);
        const QFontMetricsF fm(font);
        const double w = 60;
        const QStringList got = PgWbRender::stickyLines(text, font, w, h);
        QVERIFY(!got.isEmpty());
        if (lines > 0)
            QCOMPARE(got.size(), lines);
        // The lines together must fit the height; the small allowances here and on the width below
        // only absorb rounding.
        QVERIFY(got.size() * fm.height() <= h + 0.01);
        for (const QString &line : got)
            QVERIFY2(fm.horizontalAdvance(line) <= w + 0.5, qPrintable(line));
        // An ellipsis may stand only at the end of the last line, and only when text was left out;
        // the loop below rules it out in the lines before.
        QCOMPARE(got.last().endsWith(QChar(0x2026)), ellipsis);
        for (qsizetype i = 0; i + 1 < got.size(); ++i)
            QVERIFY(!got[i].contains(QChar(0x2026)));
        // With nothing cut, joining the lines with single spaces must give the text back, so
        // wrapping loses or doubles no word. This works because the rows without an ellipsis hold
        // single spaces and no line breaks.
        if (!ellipsis)
            QCOMPARE(got.join(u' '), text);
    }

    void elbows()
    {
        using Pts = QList<PgWbPt>;
        // The longer direction goes first and the bend sits halfway along it: 100 across and 40
        // down turns at x 50, while 40 across and 100 down turns at y 50. The parentheses around
        // Pts keep the macro from splitting the list at its commas.
        QCOMPARE(PgWbRender::elbowOf({{0, 0}, {100, 40}}), (Pts{{0, 0}, {50, 0}, {50, 40}, {100, 40}}));
        QCOMPARE(PgWbRender::elbowOf({{0, 0}, {40, 100}}), (Pts{{0, 0}, {0, 50}, {40, 50}, {40, 100}}));
        // Three points already describe a route, so they must come back unchanged.
        const Pts routed{{0, 0}, {10, 0}, {10, 10}};
        QCOMPARE(PgWbRender::elbowOf(routed), routed);
    }

    // The canvas frame draws an id once and culls what lies outside the view.
    void frameDrawsEachIdOnceAndCulls()
    {
        PgWbDoc doc;
        // Both strokes carry the id "e" and lie in view, yet they must count as one.
        doc.elements << el(PgWbKind::pen, {{10, 10}, {50, 50}}) << el(PgWbKind::pen, {{20, 10}, {60, 50}});
        PgWbElement far = el(PgWbKind::pen, {{5000, 5000}, {5100, 5000}});
        far.id = QStringLiteral("far");
        doc.elements << far;
        QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        PgWbRender::Frame f;
        f.doc = &doc;
        f.size = img.size();
        // The return value is the number of elements drawn, and only that is checked here; the
        // picture itself does not matter.
        QCOMPARE(PgWbRender::paintFrame(p, f), 1);
        // The view of 200 by 200 now starts at 4900, so it holds the far stroke and has left the
        // others behind: again 1, but a different one.
        f.panX = 4900;
        f.panY = 4900;
        QCOMPARE(PgWbRender::paintFrame(p, f), 1);
        // At zoom 0.01 the view spans 20000 units, so both ids are inside it.
        f.zoom = 0.01;
        f.panX = f.panY = 0;
        QCOMPARE(PgWbRender::paintFrame(p, f), 2);
    }

    // The canvas keeps its elements as a picture between frames; after a pan, an edit, a zoom or
    // a change of look it must show what a frame drawn afresh shows (composing the kept picture
    // over the background rounds antialiased edges by a few levels).
    void keptPictureMatchesFreshFrame_data()
    {
        QTest::addColumn<QPoint>("pan");
        QTest::addColumn<QString>("change");
        QTest::newRow("still") << QPoint(0, 0) << "";
        QTest::newRow("right and down") << QPoint(7, 3) << "";
        QTest::newRow("left and up") << QPoint(-23, -11) << "";
        QTest::newRow("farther than the view") << QPoint(400, 0) << "";
        QTest::newRow("an element moved") << QPoint(5, 0) << "move";
        QTest::newRow("an element added") << QPoint(0, 0) << "add";
        QTest::newRow("zoomed") << QPoint(0, 0) << "zoom";
        QTest::newRow("dark") << QPoint(3, 0) << "dark";
        QTest::newRow("a text hidden under its editor") << QPoint(0, 0) << "hide";
    }
    void keptPictureMatchesFreshFrame()
    {
        QFETCH(QPoint, pan);
        QFETCH(QString, change);
        PgWbDoc doc;
        // Sixty elements in ten columns and six rows, with strokes, notes and arrows in turn. At
        // zoom 0.5 they fill about the whole view, so a pan brings elements in on one side and
        // pushes them out on the other.
        for (int i = 0; i < 60; ++i) {
            const double x = (i % 10) * 70, y = (i / 10) * 55;
            PgWbElement e = i % 3 == 0   ? el(PgWbKind::pen, {{x, y}, {x + 20, y + 30}, {x + 45, y + 5}}, 3, 0x1E88E5)
                            : i % 3 == 1 ? box(PgWbKind::sticky, x, y, 60, 45)
                                         : el(PgWbKind::arrow, {{x, y + 40}, {x + 50, y}}, 2);
            e.id = QStringLiteral("e%1").arg(i);
            if (e.kind == PgWbKind::sticky)
                e.text = QStringLiteral("Note %1").arg(i);
            doc.elements << e;
        }
        PgWbRender::Frame f;
        f.doc = &doc;
        f.zoom = 0.5;
        f.size = QSizeF(320, 200);
        QImage kept(320, 200, QImage::Format_ARGB32_Premultiplied);
        PgWbLayer layer;
        // The painter lives only inside the lambda, so it has finished with the image before any
        // pixel is read.
        const auto paintKept = [&] {
            QPainter p(&kept);
            p.setRenderHint(QPainter::Antialiasing);
            layer.paint(p, f);
        };
        paintKept();
        // The pan is given in screen pixels and turned into board units: 7 pixels at zoom 0.5 are
        // 14 units. A move by whole pixels lets a kept picture be shifted without resampling.
        f.panX += pan.x() / f.zoom;
        f.panY += pan.y() / f.zoom;
        // The document changes in place behind the same pointer, so the layer has to notice the
        // edit from the contents. Element 4 is a sticky note and is placed by its x; a stroke
        // would need its points moved. The added stroke keeps the id "e", which none of the sixty
        // uses.
        if (change == QLatin1String("move"))
            doc.elements[4].x += 30;
        else if (change == QLatin1String("add"))
            doc.elements << el(PgWbKind::pen, {{10, 10}, {200, 150}}, 6);
        else if (change == QLatin1String("zoom"))
            f.zoom = 0.75;
        else if (change == QLatin1String("dark"))
            f.dark = true;
        else if (change == QLatin1String("hide"))
            f.hiddenId = QStringLiteral("e1");
        paintKept();
        // The kept picture may be reused only if nothing but the pan changed and the pan is
        // smaller than the view of 320; at 400 pixels no part of the old view is left on screen.
        QCOMPARE(layer.reused(), change.isEmpty() && pan.x() < 320);

        // The image is not filled first, so the frame itself has to cover every pixel, background
        // included.
        QImage fresh(320, 200, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&fresh);
            p.setRenderHint(QPainter::Antialiasing);
            PgWbRender::paintFrame(p, f);
        }
        int off = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                off += !near(kept.pixel(x, y), fresh.pixel(x, y) & 0xFFFFFF, 4);
        QCOMPARE(off, 0);
    }

    // The kept picture against a frame drawn afresh on boards small enough to draw within a frame
    // and big enough to be drawn on the layer's own thread: after a pan or zoom, once the
    // layer has settled, every pixel matches.
    void layerMatchesFreshFrame_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("crowded");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("pan");
        QTest::addColumn<bool>("dark");
        // The counts choose the path: 300 elements must be drawn at once and 20000 on the layer's
        // thread. For 2000 either path is accepted, and only the picture is checked.
        QTest::newRow("small board, near") << 300 << false << 1.0 << QPointF(13, 7) << false;
        QTest::newRow("small board, zoomed out, dark") << 300 << false << 0.15 << QPointF(-40, 25) << true;
        QTest::newRow("small board, zoomed in") << 300 << false << 2.5 << QPointF(211, 97) << false;
        QTest::newRow("small board, panned past the margin") << 300 << false << 1.0 << QPointF(900, -650) << false;
        QTest::newRow("crowded board, near") << 20000 << true << 1.0 << QPointF(9, 4) << false;
        QTest::newRow("crowded board, zoomed out") << 20000 << true << 0.4 << QPointF(-300, -200) << false;
        QTest::newRow("crowded board, zoomed in, dark") << 20000 << true << 1.8 << QPointF(160, 90) << true;
        QTest::newRow("small crowded board, zoomed in, dark") << 2000 << true << 1.8 << QPointF(160, 90) << true;
        QTest::newRow("crowded board, panned past the margin") << 20000 << true << 1.0 << QPointF(700, 500) << false;
        QTest::newRow("wide board, zoomed out") << 20000 << false << 0.05 << QPointF(0, 0) << false;
    }
    void layerMatchesFreshFrame()
    {
        QFETCH(int, count);
        QFETCH(bool, crowded);
        QFETCH(double, zoom);
        QFETCH(QPointF, pan);
        QFETCH(bool, dark);
        PgWbDoc doc;
        for (int i = 0; i < count; ++i) {
            // Scatters the elements without a random generator, so each run builds the same board.
            // Unsigned overflow wraps, and x and y come from different bits: i = 1 gives x 361 and
            // y 55. Boards that are not crowded use a regular grid of 100 columns instead.
            const quint32 h = quint32(i) * 2654435761u;
            const double x = crowded ? double(h % 600) : (i % 100) * 70.0;
            const double y = crowded ? double((h >> 12) % 400) : (i / 100) * 55.0;
            PgWbElement e;
            switch (i % 5) {
            case 0:
                e = el(PgWbKind::pen, {{x, y}, {x + 20, y + 30}, {x + 45, y + 5}, {x + 60, y + 22}}, 3, 0x1E88E5);
                break;
            case 1:
                e = box(PgWbKind::sticky, x, y, 60, 45);
                e.text = QStringLiteral("Note %1").arg(i);
                break;
            case 2:
                e = box(PgWbKind::rect, x, y, 50, 30);
                e.hasFill = true;
                e.fill = 0xDDE6FF;
                break;
            case 3:
                e = el(PgWbKind::arrow, {{x, y + 40}, {x + 50, y}}, 2);
                break;
            default:
                e = box(PgWbKind::text, x, y, 0, 0);
                e.text = QStringLiteral("Label %1").arg(i);
                break;
            }
            e.id = QStringLiteral("e%1").arg(i);
            e.z = quint64(i + 1);
            doc.elements << e;
        }
        PgWbRender::Frame f;
        f.doc = &doc;
        f.zoom = 1;
        f.dark = dark;
        f.size = QSizeF(320, 200);
        QImage kept(320, 200, QImage::Format_ARGB32_Premultiplied);
        PgWbLayer layer;
        // A frame as the canvas draws it, again once the layer's thread has drawn its picture.
        bool elsewhere = false;
        // Paints one frame and returns at once if it is complete. Otherwise it waits for the
        // layer's thread and paints again, because the finished picture reaches the image only
        // through another paint. The inner block ends the painter before the wait.
        const auto paintKept = [&] {
            for (int round = 0; round < 2; ++round) {
                {
                    QPainter p(&kept);
                    p.setRenderHint(QPainter::Antialiasing);
                    layer.paint(p, f);
                }
                if (layer.complete())
                    return true;
                // Stays set once either of the two frames below needed the thread, and later
                // decides where the reference is drawn and how many pixels may differ.
                elsewhere = true;
                if (!layer.settle(30000))
                    return false;
            }
            return layer.complete();
        };
        QVERIFY(paintKept());
        // The first frame left a picture for the old view, so this one starts from something kept.
        // The zoom is set before the pan is divided by it: 211 pixels at zoom 2.5 are 84.4 units.
        f.zoom = zoom;
        f.panX = pan.x() / zoom;
        f.panY = pan.y() / zoom;
        QVERIFY(paintKept());

        // The big boards are drawn on the layer's thread, the small ones at once.
        if (count >= 20000)
            QVERIFY(elsewhere);
        if (count <= 300)
            QVERIFY(!elsewhere);
        // Drawn afresh as the canvas draws, its texts laid out once, on a thread of the same
        // kind as the layer's picture: glyphs rasterised off the main thread differ in their
        // antialiasing by more than the tolerance.
        QImage fresh(320, 200, QImage::Format_ARGB32_Premultiplied);
        const auto drawFresh = [&] {
            PgWbFrameCache laid;
            // The frame is copied so that the pointer to the local cache does not stay behind in f
            // after the lambda returns.
            PgWbRender::Frame g = f;
            g.kept = &laid;
            QPainter p(&fresh);
            p.setRenderHint(QPainter::Antialiasing);
            PgWbRender::paintFrame(p, g);
        };
        // The thread is joined on the spot, so the captured references stay valid and nothing else
        // touches the image meanwhile.
        if (elsewhere)
            std::thread(drawFresh).join();
        else
            drawFresh();
        // The view has 64000 pixels. The 120 allowed after threaded drawing are less than 0.2 % of
        // them; drawing on the main thread allows none.
        int off = 0, inked = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                off += !near(kept.pixel(x, y), fresh.pixel(x, y) & 0xFFFFFF, 4);
                inked += fresh.pixel(x, y) != fresh.pixel(0, 0);
            }
        }
        QVERIFY(inked > 0);
        // Off the main thread a note's glyphs may still land a fraction of a pixel apart, which
        // shows on the edges of a few letters; a missing, moved or doubled element shows on far
        // more pixels.
        QVERIFY2(off <= (elsewhere ? 120 : 0), qPrintable(QStringLiteral("%1 pixels differ").arg(off)));
    }

    // A board too big to draw within a frame: a zoom step shows the last picture scaled, not an
    // empty page, until the new one is drawn; a shape just drawn shows at once; an edit then
    // shows the edited board.
    void bigBoardShowsTheLastPictureWhileDrawing()
    {
        PgWbDoc doc;
        for (int i = 0; i < 30000; ++i) {
            const quint32 h = quint32(i) * 2654435761u;
            // Thirty thousand squares of 20 by 20 are packed into about one view, so culling
            // cannot spare the work and blue covers much of the picture.
            PgWbElement e = box(PgWbKind::rect, double(h % 300), double((h >> 12) % 200), 20, 20);
            e.id = QStringLiteral("r%1").arg(i);
            e.hasFill = true;
            e.fill = 0x1E88E5;
            doc.elements << e;
        }
        PgWbRender::Frame f;
        f.doc = &doc;
        f.size = QSizeF(320, 200);
        QImage img(320, 200, QImage::Format_ARGB32_Premultiplied);
        PgWbLayer layer;
        const auto paint = [&] {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            layer.paint(p, f);
        };
        // Samples every fourth pixel in both directions, 80 * 50 = 4000 in all, and counts the
        // blue ones. The black outlines of overlapping squares take some of the samples, so the
        // limits used with it are loose.
        const auto inked = [&] {
            int n = 0;
            for (int y = 0; y < 200; y += 4)
                for (int x = 0; x < 320; x += 4)
                    n += near(img.pixel(x, y), 0x1E88E5, 30);
            return n;
        };
        paint();
        // The rest of the test depends on this: if the first frame were already complete, there
        // would be no drawing in progress to look at.
        QVERIFY(!layer.complete());
        QVERIFY(layer.settle(30000));
        paint();
        QVERIFY(layer.complete());
        const int full = inked();
        QVERIFY(full > 1000);
        // The old picture scaled by 0.9 covers 0.81 of its former area, comfortably above the half
        // that is required, while an empty page would give 0. If the new picture is ready already,
        // there is nothing in between to check.
        f.zoom = 0.9;
        paint();
        if (!layer.complete())
            QVERIFY2(inked() > full / 2, qPrintable(QString::number(inked())));
        QVERIFY(layer.settle(30000));
        paint();
        QVERIFY(layer.complete());
        // A shape the person just drew shows on the next frame, before the board is drawn again.
        PgWbElement added = box(PgWbKind::rect, 150 / f.zoom + f.panX, 80 / f.zoom + f.panY, 40, 40);
        // The shape starts at screen position (150,80) and is 40 * 0.9 = 36 pixels wide, so the
        // probe at (170,100) is well inside it and away from its outline.
        added.id = QStringLiteral("added");
        added.hasFill = true;
        added.fill = 0xE53935;
        added.z = 1u << 30;
        doc.elements << added;
        paint();
        // Checked before settle, so the shape must show while the board's new picture may still be
        // in the making. The same probe after settling makes sure that the finished picture has it
        // too.
        QVERIFY(near(img.pixel(170, 100), 0xE53935, 8));
        QVERIFY(layer.settle(30000));
        paint();
        QVERIFY(layer.complete());
        QVERIFY(near(img.pixel(170, 100), 0xE53935, 8));
        // Every rectangle moved off to the right, out of view.
        for (PgWbElement &e : doc.elements)
            e.x += 1000;
        // The shift is 900 pixels at this zoom, far past the view of 320. This paint may still
        // show the last picture, so the count is taken only after settling and painting again; 0
        // then means that nothing of the old board is left.
        paint();
        QVERIFY(layer.settle(30000));
        paint();
        QVERIFY(layer.complete());
        QCOMPARE(inked(), 0);
    }
};

// The class is declared in a .cpp file, so the code moc generates for it has to be included here,
// after the class definition.
TANDRO_TEST_MAIN(TestWbRender)
#include "tst_wb_render.moc"
