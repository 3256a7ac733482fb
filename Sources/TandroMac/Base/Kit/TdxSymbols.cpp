/*
 * Turns a symbol's name and a stroke width into one filled outline, ready to paint as an area. The
 * drawings are lists of parts in path data, in coordinates centred about 12,12, and the small
 * string helpers write the path data for circles, boxes and gears. A request to outline() goes
 * first to a cache in memory, then to the table made by the build, and last to the drawing itself,
 * whose parts are stroked or filled and then added or taken away in order. built() goes straight
 * to the drawing, past both stores. The drawings table is the shared source for has(), names() and
 * the shapes, so a symbol is added there.
 */
#include "TdxSymbols.h"

#include "ShPathData.h"
#include "TdxSymbolOutlines.h"

#include <QHash>
#include <QList>
#include <QPainterPathStroker>

#include <cmath>
#include <numbers>

namespace {

// Stroke and Cut turn their line into an area with the requested width, so they grow with the
// weight. Fill and Clear take their area as drawn and stay the same at any width. The first two
// add to the shape, the last two take away from it.
enum class Kind {
    Stroke, // drawn with the weight's line, round caps and joins
    Fill,   // filled, even-odd
    Cut,    // a line cut out of what is drawn so far
    Clear,  // an area cleared of what is drawn so far
};

// One step of a drawing. Its place in the list matters, since Cut and Clear act on the parts
// before them and leave later ones alone.
struct Part
{
    // Picks both how data becomes an area and whether that area is added or removed.
    Kind kind;
    // Path data in SVG notation, on the same grid as the stroke widths. It may hold several
    // subpaths, such as the three dots of "ellipsis".
    QString data;
};

using Drawing = QList<Part>;

// Writes a coordinate for path data with two decimals: 1.15 gives "1.15" and 8 gives "8.00".
// QString::number takes no notice of the user's locale, so the decimal mark stays a point. The
// fixed format also keeps exponents out of the data. Detail finer than a hundredth of a grid unit
// is lost.
QString n(double v)
{
    return QString::number(v, 'f', 2);
}

// A full circle as two half arcs.
QString circle(double cx, double cy, double r)
{
    // Two arcs are needed because an SVG arc that ends where it starts draws nothing. circle(12,
    // 12, 4) starts at 8,12, goes 8 to the right and then 8 back. The data opens with an absolute
    // M and closes with z, so several circles can be joined into one string with +.
    return QStringLiteral("M%1 %2a%3 %3 0 1 0 %4 0a%3 %3 0 1 0 %5 0z").arg(n(cx - r), n(cy), n(r), n(2 * r), n(-2 * r));
}

// A box given by two opposite corners, not by a width and height, with x1 < x2 and y1 < y2. The
// radius may be at most half the shorter side. The "mic" body is right at that limit: it runs from
// 9 to 15 with radius 3, so its top edge shrinks to the point x = 12 and the end is a half circle.
QString rounded(double x1, double y1, double x2, double y2, double r)
{
    // Runs clockwise from the left end of the top edge, with an arc at each corner. For rounded(4,
    // 4, 20, 20, 3) the top edge goes from 7,4 to 17,4, and the first arc ends at 20,7. The
    // markers are numbered by value, not by position, so %1 to %9 have to stay in step with the
    // argument list below.
    return QStringLiteral("M%1 %2H%3A%4 %4 0 0 1 %5 %6V%7A%4 %4 0 0 1 %3 %8H%1A%4 %4 0 0 1 %9 %7V%6A%4 %4 0 0 1 %1 %2z")
        .arg(n(x1 + r), n(y1), n(x2 - r), n(r), n(x2), n(y1 + r), n(y2 - r), n(y2), n(x1));
}

// A closed polygon with four points for each tooth: up from the inner radius, across the outer one
// and down again. Teeth are 30 degrees wide at the base, so more than 12 of them would overlap.
QString gear(double cx, double cy, double outer, double inner, int teeth)
{
    constexpr double toRad = std::numbers::pi / 180.0;
    // With 8 teeth the step is 45 degrees. One tooth ends at 15 and the next begins at 30, which
    // leaves a 15 degree gap between them.
    const double step = 360.0 / teeth;
    QString d;
    for (int k = 0; k < teeth; ++k) {
        const double a = k * step;
        // Offsets from the tooth's middle, in degrees. The tip spans 16 and the base 30, which
        // makes the sides slope. The entries pair by index with the radii below, so the two arrays
        // must be changed together.
        const double angles[] = {a - 15, a - 8, a + 8, a + 15};
        const double radii[] = {inner, outer, outer, inner};
        for (int i = 0; i < 4; ++i) {
            const double t = angles[i] * toRad;
            // The first point alone gets M, since d is still empty then; the rest are joined with
            // L. For gear(12, 12, 9, 6.8, 8) the data begins "M18.57 10.24L20.91 10.75", the
            // points at -15 and -8 degrees. As y grows downwards, growing angles run clockwise on
            // screen.
            d += (d.isEmpty() ? QStringLiteral("M") : QStringLiteral("L")) + n(cx + radii[i] * std::cos(t)) +
                 QLatin1Char(' ') + n(cy + radii[i] * std::sin(t));
        }
    }
    // Closing the path draws the last gap, from the end of the final tooth back to the start of
    // the first. It also gives that corner a join instead of two line caps.
    return d + QStringLiteral("z");
}

// These shapes are constants so that the symbols built on them stay alike. "star" strokes this
// one, while "star.fill" fills it and strokes it too. The stroke gives the filled star the same
// outer edge and round corners as the plain one; a fill alone would be smaller by half the stroke
// width, with sharp points.
const QString kStar =
    QStringLiteral("M12 3.8L14.2 9.3L20.1 9.7L15.5 13.4L17 19.2L12 16L7 19.2L8.5 13.4L3.9 9.7L9.8 9.3Z");
// Symmetric about x = 12: the base runs from 2.8 to 21.2. The plain and the filled warning
// triangle share it, and the filled one also strokes it to match the plain one's outer edge.
const QString kTriangle = QStringLiteral("M12 3.8L2.8 19.8h18.4z");
// The page is a closed subpath and the folded corner a second, open one. It is meant for stroking:
// as a fill, the fold would be closed into a triangle and, under the even-odd rule, punched out of
// the page.
const QString kDoc =
    QStringLiteral("M6.5 3h7.5l4.5 4.5V19.5A1.5 1.5 0 0 1 17 21H6.5A1.5 1.5 0 0 1 5 19.5v-15A1.5 1.5 0 0 1 "
                   "6.5 3zM14 3v4.5h4.5");
// The line under the header and the two rings, without the frame. The rings run from y = 3.2 to
// 6.8 and so cross the frame's top edge at y = 5. The frame has to be added as its own part.
const QString kCalendar = QStringLiteral("M4 9.5h16M8 3.2v3.6M16 3.2v3.6");

// The four makers below keep the table's rows short. This one adds a line that follows the weight.
Part S(const QString &d)
{
    return {Kind::Stroke, d};
}
// Adds an area whose size does not depend on the weight.
Part F(const QString &d)
{
    return {Kind::Fill, d};
}
// Removes a line, so the gap it leaves widens as the weight grows.
Part X(const QString &d)
{
    return {Kind::Cut, d};
}
// Removes an area of fixed size, such as the dot of a filled warning triangle.
Part K(const QString &d)
{
    return {Kind::Clear, d};
}

// Builds the table on the first call and then returns the same one, so references and iterators
// into it stay valid while the program runs. Being a function static, it waits until a symbol is
// asked for. It copies the shape constants above, so the first call has to come after they are
// initialised.
const QHash<QString, Drawing> &drawings()
{
    // Parts are listed in drawing order. In "calendar.badge.clock" the clear circle of radius 5.9
    // comes before the clock ring of radius 4.3. At width 2 the ring reaches 5.3, which leaves a
    // gap of 0.6 around the badge; cleared afterwards, the badge itself would vanish. If a name is
    // listed twice, the later drawing replaces the earlier one without a warning.
    static const QHash<QString, Drawing> table = {
        {QStringLiteral("questionmark"),
         {S(QStringLiteral("M8.6 8.8a3.4 3.4 0 1 1 4.9 3.1c-.9.4-1.5 1.1-1.5 2.2v.9")), F(circle(12, 18.4, 1.15))}},
        {QStringLiteral("questionmark.square.dashed"),
         {S(QStringLiteral("M4 8V5.5A1.5 1.5 0 0 1 5.5 4H8M10.5 4h3M16 4h2.5A1.5 1.5 0 0 1 20 5.5V8M20 10.5v3M20 "
                           "16v2.5a1.5 1.5 0 0 1-1.5 1.5H16M13.5 20h-3M8 20H5.5A1.5 1.5 0 0 1 4 18.5V16M4 13.5v-3")),
          S(QStringLiteral("M9.9 9.9a2.2 2.2 0 1 1 3.2 2c-.6.3-1.1.8-1.1 1.5v.3")), F(circle(12, 16.3, 0.95))}},
        {QStringLiteral("record.circle"), {S(circle(12, 12, 8.5)), F(circle(12, 12, 4))}},
        {QStringLiteral("note.text"),
         {S(rounded(4.5, 3.5, 19.5, 20.5, 2)), S(QStringLiteral("M8 8.5h8M8 12h8M8 15.5h5"))}},
        {QStringLiteral("chevron.down"), {S(QStringLiteral("M5.5 9l6.5 6.5 6.5-6.5"))}},
        {QStringLiteral("chevron.up"), {S(QStringLiteral("M5.5 15l6.5-6.5 6.5 6.5"))}},
        {QStringLiteral("chevron.left"), {S(QStringLiteral("M15 5.5l-6.5 6.5 6.5 6.5"))}},
        {QStringLiteral("chevron.right"), {S(QStringLiteral("M9 5.5l6.5 6.5-6.5 6.5"))}},
        {QStringLiteral("pencil"), {S(QStringLiteral("M14.8 5.2l4 4L8.6 19.4l-4.9 1 1-4.9zM12.8 7.2l4 4"))}},
        {QStringLiteral("pencil.and.outline"),
         {S(QStringLiteral("M15 4l3.5 3.5-8.8 8.8-4.2.8.8-4.2zM13 6l3.5 3.5M4 20.5h16"))}},
        {QStringLiteral("plus"), {S(QStringLiteral("M12 4.5v15M4.5 12h15"))}},
        {QStringLiteral("xmark"), {S(QStringLiteral("M6 6l12 12M18 6L6 18"))}},
        {QStringLiteral("ellipsis"), {F(circle(5.5, 12, 1.6) + circle(12, 12, 1.6) + circle(18.5, 12, 1.6))}},
        {QStringLiteral("gearshape"), {S(gear(12, 12, 9, 6.8, 8)), S(circle(12, 12, 2.8))}},
        {QStringLiteral("video"),
         {S(rounded(3, 6.5, 15.5, 17.5, 2)), S(QStringLiteral("M15.5 10.5l5.5-3.2v9.4l-5.5-3.2"))}},
        {QStringLiteral("link"),
         {S(QStringLiteral("M10.2 13.8a3.8 3.8 0 0 0 5.4 0l3.1-3.1a3.8 3.8 0 0 0-5.4-5.4l-1.2 1.2M13.8 10.2a3.8 3.8 0 "
                           "0 0-5.4 0l-3.1 3.1a3.8 3.8 0 0 0 5.4 5.4l1.2-1.2"))}},
        {QStringLiteral("magnifyingglass"), {S(circle(10.5, 10.5, 6)), S(QStringLiteral("M15 15l5 5"))}},
        {QStringLiteral("arrow.right"), {S(QStringLiteral("M4 12h15.5M13.5 6l6 6-6 6"))}},
        {QStringLiteral("arrow.left"), {S(QStringLiteral("M20 12H4.5M10.5 6l-6 6 6 6"))}},
        {QStringLiteral("arrow.clockwise"), {S(QStringLiteral("M19 12a7 7 0 1 1-2.05-4.95M17 3v4h-4"))}},
        {QStringLiteral("arrow.counterclockwise"), {S(QStringLiteral("M5 12a7 7 0 1 0 2.05-4.95M7 3v4h4"))}},
        {QStringLiteral("arrow.uturn.backward"),
         {S(QStringLiteral("M9 13.5L4.5 9 9 4.5M4.5 9h10a5.5 5.5 0 0 1 0 11H11"))}},
        {QStringLiteral("lock"),
         {S(rounded(5, 10.5, 19, 20.5, 2)), S(QStringLiteral("M8 10.5V8a4 4 0 0 1 8 0v2.5")),
          F(circle(12, 15.5, 1.2))}},
        {QStringLiteral("lock.open"),
         {S(rounded(5, 10.5, 19, 20.5, 2)), S(QStringLiteral("M8 10.5V8a4 4 0 0 1 7.8-1.3")),
          F(circle(12, 15.5, 1.2))}},
        {QStringLiteral("checkmark"), {S(QStringLiteral("M4.5 12.5l4.8 4.8L19.5 7"))}},
        {QStringLiteral("trash"),
         {S(QStringLiteral("M4 6.5h16M9.5 6.5V4.5h5v2M6.3 6.5l1 13.5h9.4l1-13.5M10 10.2v6.3M14 10.2v6.3"))}},
        {QStringLiteral("play"), {S(QStringLiteral("M8 5.2v13.6L18.8 12z"))}},
        {QStringLiteral("play.fill"),
         {F(QStringLiteral("M8 5.2v13.6L18.8 12z")), S(QStringLiteral("M8 5.2v13.6L18.8 12z"))}},
        {QStringLiteral("pause.fill"), {F(rounded(6.5, 5, 10.3, 19, 1) + rounded(13.7, 5, 17.5, 19, 1))}},
        {QStringLiteral("person"), {S(circle(12, 8, 3.8)), S(QStringLiteral("M4.8 20.5a7.2 7.2 0 0 1 14.4 0"))}},
        {QStringLiteral("person.fill"), {F(circle(12, 8, 4.2)), F(QStringLiteral("M4.4 20.5a7.6 7.6 0 0 1 15.2 0z"))}},
        {QStringLiteral("person.2"),
         {S(circle(9, 8.5, 3.2)), S(QStringLiteral("M2.8 19.5a6.2 6.2 0 0 1 12.4 0")),
          S(QStringLiteral("M15.2 5.6a3 3 0 1 1 0 5.8M17.2 13.6a5.5 5.5 0 0 1 4 5.9"))}},
        {QStringLiteral("person.crop.circle"),
         {S(circle(12, 12, 9)), S(circle(12, 10, 3.1)), S(QStringLiteral("M6.4 18.4a6.4 6.4 0 0 1 11.2 0"))}},
        {QStringLiteral("person.crop.rectangle"),
         {S(rounded(3, 5, 21, 19, 2)), S(circle(12, 10.3, 2.4)), S(QStringLiteral("M7.8 19a4.2 4.2 0 0 1 8.4 0"))}},
        {QStringLiteral("person.badge.plus"),
         {S(circle(9.5, 8, 3.6)), S(QStringLiteral("M2.8 20a6.8 6.8 0 0 1 11.6-4.8")),
          S(QStringLiteral("M18.5 12.5v6M15.5 15.5h6"))}},
        {QStringLiteral("calendar"),
         {S(rounded(4, 5, 20, 20, 2)), S(kCalendar),
          F(circle(8.5, 13.2, 0.9) + circle(12, 13.2, 0.9) + circle(15.5, 13.2, 0.9) + circle(8.5, 16.5, 0.9) +
            circle(12, 16.5, 0.9))}},
        {QStringLiteral("calendar.badge.clock"),
         {S(rounded(3, 4.5, 17, 18, 2)), S(QStringLiteral("M3 8.5h14M7 3v3M13 3v3")), K(circle(17.2, 17.2, 5.9)),
          S(circle(17.2, 17.2, 4.3)), S(QStringLiteral("M17.2 15v2.2h1.8"))}},
        {QStringLiteral("exclamationmark.triangle"),
         {S(kTriangle), S(QStringLiteral("M12 9.5v4.8")), F(circle(12, 16.9, 1.05))}},
        {QStringLiteral("exclamationmark.triangle.fill"),
         {F(kTriangle), S(kTriangle), X(QStringLiteral("M12 9.3v5")), K(circle(12, 17, 1.2))}},
        {QStringLiteral("house"), {S(QStringLiteral("M3.5 11.5L12 4l8.5 7.5M6 9.5v10.5h4.5v-5.5h3v5.5H18V9.5"))}},
        {QStringLiteral("clock"), {S(circle(12, 12, 9)), S(QStringLiteral("M12 7v5.2l3.3 2"))}},
        {QStringLiteral("clock.arrow.circlepath"),
         {S(QStringLiteral("M4.5 12a7.5 7.5 0 1 0 2.2-5.3M6.6 2.8v4h4")), S(QStringLiteral("M12 8v4.3l2.8 1.8"))}},
        {QStringLiteral("arrow.down.to.line"), {S(QStringLiteral("M12 4v11.5M6.8 10.3l5.2 5.2 5.2-5.2M5 20h14"))}},
        {QStringLiteral("arrow.up.right.square"),
         {S(rounded(4, 4, 20, 20, 2.5)), S(QStringLiteral("M9.5 14.5l5.5-5.5M10 9h5v5"))}},
        {QStringLiteral("film"),
         {S(rounded(3.5, 4, 20.5, 20, 2)),
          S(QStringLiteral("M7.5 4v16M16.5 4v16M3.5 8.5h4M3.5 12h4M3.5 15.5h4M16.5 8.5h4M16.5 12h4M16.5 15.5h4"))}},
        {QStringLiteral("message"),
         {S(QStringLiteral("M12 4.5c4.7 0 8.5 3.1 8.5 6.9s-3.8 6.9-8.5 6.9c-1 0-1.9-.1-2.8-.4L5 19.8l1.2-3.5c-1.6-1.3-"
                           "2.7-3-2.7-4.9 0-3.8 3.8-6.9 8.5-6.9z"))}},
        {QStringLiteral("bubble.left.and.bubble.right"),
         {S(QStringLiteral("M4.5 4h9A1.5 1.5 0 0 1 15 5.5v5a1.5 1.5 0 0 1-1.5 1.5H8.5L5.5 14.5V12h-1A1.5 1.5 0 0 1 3 "
                           "10.5v-5A1.5 1.5 0 0 1 4.5 4z")),
          S(QStringLiteral("M17.5 8.5h2A1.5 1.5 0 0 1 21 10v5a1.5 1.5 0 0 1-1.5 1.5h-1v2.5l-3-2.5H11A1.5 1.5 0 0 1 9.5 "
                           "15v-.8"))}},
        {QStringLiteral("doc.on.doc"),
         {S(rounded(4.5, 7.5, 15, 21, 1.8)),
          S(QStringLiteral("M9 7.5V4.8A1.8 1.8 0 0 1 10.8 3h7.4A1.8 1.8 0 0 1 20 4.8v9.4a1.8 1.8 0 0 1-1.8 1.8H15"))}},
        {QStringLiteral("doc"), {S(kDoc)}},
        {QStringLiteral("doc.text"), {S(kDoc), S(QStringLiteral("M8.5 12h7M8.5 15.5h7"))}},
        {QStringLiteral("laptopcomputer.and.iphone"),
         {S(rounded(3.5, 5, 15, 14.5, 1.2)), S(QStringLiteral("M1.5 17.5h14")), S(rounded(17, 8, 22.5, 19, 1.4)),
          S(QStringLiteral("M19.2 16.8h1.1"))}},
        {QStringLiteral("info.circle"),
         {S(circle(12, 12, 9)), S(QStringLiteral("M12 10.8v5.7")), F(circle(12, 7.8, 1.1))}},
        {QStringLiteral("exclamationmark.circle"),
         {S(circle(12, 12, 9)), S(QStringLiteral("M12 7.2v5.7")), F(circle(12, 16.2, 1.1))}},
        {QStringLiteral("info.circle.fill"),
         {F(circle(12, 12, 10)), X(QStringLiteral("M12 10.8v5.7")), K(circle(12, 7.6, 1.25))}},
        {QStringLiteral("xmark.circle.fill"), {F(circle(12, 12, 10)), X(QStringLiteral("M8.5 8.5l7 7M15.5 8.5l-7 7"))}},
        {QStringLiteral("checkmark.circle.fill"), {F(circle(12, 12, 10)), X(QStringLiteral("M7.5 12.3l3 3 6-6.3"))}},
        {QStringLiteral("checkmark.circle"), {S(circle(12, 12, 9)), S(QStringLiteral("M7.8 12.3l2.8 2.8 5.6-5.9"))}},
        {QStringLiteral("checklist"),
         {S(QStringLiteral("M3.8 6.5l1.7 1.7 3-3.2M3.8 13.5l1.7 1.7 3-3.2M11.5 7h8.5M11.5 14h8.5M11.5 19.5h8.5")),
          F(circle(6, 19.5, 1.1))}},
        {QStringLiteral("star"), {S(kStar)}},
        {QStringLiteral("star.fill"), {F(kStar), S(kStar)}},
        {QStringLiteral("checkmark.square"),
         {S(rounded(4, 4, 20, 20, 3)), S(QStringLiteral("M8 12.3l2.8 2.8 5.2-5.6"))}},
        {QStringLiteral("square"), {S(rounded(4, 4, 20, 20, 3))}},
        {QStringLiteral("paperplane"), {S(QStringLiteral("M20.5 3.5L3.5 10.4l6.9 3.2 3.2 6.9zM20.5 3.5L10.4 13.6"))}},
        {QStringLiteral("envelope"), {S(rounded(3, 5.5, 21, 18.5, 2)), S(QStringLiteral("M3.8 7l8.2 6.3L20.2 7"))}},
        {QStringLiteral("phone"),
         {S(QStringLiteral("M7 3.5h2.8l1.5 4-2.1 1.4a11.5 11.5 0 0 0 5.9 5.9l1.4-2.1 4 1.5v2.8a2 2 0 0 1-2.2 2A16.5 "
                           "16.5 0 0 1 5 5.7a2 2 0 0 1 2-2.2z"))}},
        {QStringLiteral("square.and.arrow.up"),
         {S(QStringLiteral("M8.5 9.5H7A1.5 1.5 0 0 0 5.5 11v8A1.5 1.5 0 0 0 7 20.5h10a1.5 1.5 0 0 0 1.5-1.5v-8A1.5 "
                           "1.5 0 0 0 17 9.5h-1.5M12 3.5v10M8.7 6.8L12 3.5l3.3 3.3"))}},
        {QStringLiteral("square.and.arrow.down"),
         {S(QStringLiteral("M8.5 9.5H7A1.5 1.5 0 0 0 5.5 11v8A1.5 1.5 0 0 0 7 20.5h10a1.5 1.5 0 0 0 1.5-1.5v-8A1.5 "
                           "1.5 0 0 0 17 9.5h-1.5M12 3.5v10M8.7 10.2L12 13.5l3.3-3.3"))}},
        {QStringLiteral("list.bullet"),
         {F(circle(4.8, 6.5, 1.3) + circle(4.8, 12, 1.3) + circle(4.8, 17.5, 1.3)),
          S(QStringLiteral("M9 6.5h11M9 12h11M9 17.5h11"))}},
        {QStringLiteral("desktopcomputer"),
         {S(rounded(2.5, 4, 21.5, 16, 1.8)), S(QStringLiteral("M2.5 13h19M9 20h6M12 16v4"))}},
        {QStringLiteral("iphone"), {S(rounded(7, 2.5, 17, 21.5, 2.2)), S(QStringLiteral("M10.8 5h2.4M11 18.5h2"))}},
        {QStringLiteral("rectangle.portrait.and.arrow.right"),
         {S(QStringLiteral("M13.5 7.5V5A1.5 1.5 0 0 0 12 3.5H5.5A1.5 1.5 0 0 0 4 5v14a1.5 1.5 0 0 0 1.5 1.5H12a1.5 "
                           "1.5 0 0 0 1.5-1.5v-2.5")),
          S(QStringLiteral("M9 12h12M17.5 8.5L21 12l-3.5 3.5"))}},
        {QStringLiteral("display"), {S(rounded(3, 4.5, 21, 16.5, 1.8)), S(QStringLiteral("M8.5 20h7M12 16.5V20"))}},
        {QStringLiteral("rectangle.on.rectangle"),
         {S(rounded(3.5, 8.5, 16, 19.5, 1.8)),
          S(QStringLiteral("M8 8.5V6a1.5 1.5 0 0 1 1.5-1.5H19A1.5 1.5 0 0 1 20.5 6v7.5A1.5 1.5 0 0 1 19 15h-3"))}},
        {QStringLiteral("square.grid.2x2"),
         {S(rounded(4, 4, 10.5, 10.5, 1.8) + rounded(13.5, 4, 20, 10.5, 1.8) + rounded(4, 13.5, 10.5, 20, 1.8) +
            rounded(13.5, 13.5, 20, 20, 1.8))}},
        {QStringLiteral("line.3.horizontal.decrease"), {S(QStringLiteral("M4 7h16M7 12h10M10 17h4"))}},
        {QStringLiteral("arrow.up.arrow.down"),
         {S(QStringLiteral("M8 19.5V4.5M4.5 8L8 4.5 11.5 8M16 4.5v15M12.5 16l3.5 3.5 3.5-3.5"))}},
        {QStringLiteral("folder"),
         {S(QStringLiteral("M3.5 7.5V6A1.5 1.5 0 0 1 5 4.5h4.2l2 2.2H19A1.5 1.5 0 0 1 20.5 8.2V18A1.5 1.5 0 0 1 19 "
                           "19.5H5A1.5 1.5 0 0 1 3.5 18zM3.5 9.5h17"))}},
        {QStringLiteral("mic"),
         {S(rounded(9, 3, 15, 14, 3)), S(QStringLiteral("M5.8 11a6.2 6.2 0 0 0 12.4 0M12 17.2v3.3M9 20.5h6"))}},
        {QStringLiteral("bell"),
         {S(QStringLiteral("M6 16.5V11a6 6 0 0 1 12 0v5.5l1.8 1.8H4.2zM10 20.6a2.1 2.1 0 0 0 4 0"))}},
        {QStringLiteral("circle"), {S(circle(12, 12, 8.5))}},
        {QStringLiteral("circle.fill"), {F(circle(12, 12, 8.5))}},
        {QStringLiteral("largecircle.fill.circle"), {S(circle(12, 12, 8.5)), F(circle(12, 12, 4.5))}},
        {QStringLiteral("building.columns"),
         {S(QStringLiteral("M3.5 8.8L12 4l8.5 4.8zM3.5 20.5h17M6.5 11v6.5M10 11v6.5M14 11v6.5M17.5 11v6.5"))}},
        {QStringLiteral("building.2"),
         {S(QStringLiteral("M4 20.5V6.3l7-2.8v17M11 9.5l8.5 2.8v8.2M2.5 20.5h19M7 8.5h1M7 12h1M7 15.5h1M14.5 "
                           "13.5h1.5M14.5 17h1.5"))}},
        {QStringLiteral("globe"),
         {S(circle(12, 12, 9)),
          S(QStringLiteral(
              "M3 12h18M12 3c-2.4 2.5-3.6 5.5-3.6 9s1.2 6.5 3.6 9c2.4-2.5 3.6-5.5 3.6-9S14.4 5.5 12 3z"))}},
        {QStringLiteral("keyboard"),
         {S(rounded(2.5, 6, 21.5, 18, 2)),
          S(QStringLiteral("M6.5 9.8h1M10 9.8h1M13.5 9.8h1M17 9.8h.5M6.5 13h1M10 13h1M13.5 13h1M17 13h.5M8 15.8h8"))}},
        {QStringLiteral("flag"),
         {S(QStringLiteral("M5.5 21V4M5.5 4.5c2.3-1.4 4.6-1.4 6.8 0s4.5 1.4 6.8 0v9c-2.3 1.4-4.6 1.4-6.8 0s-4.5-1.4-"
                           "6.8 0"))}},
        {QStringLiteral("archivebox"),
         {S(rounded(3, 4, 21, 8.5, 1.2)),
          S(QStringLiteral("M4.5 8.5V18.5A1.5 1.5 0 0 0 6 20h12a1.5 1.5 0 0 0 1.5-1.5V8.5M10 12h4"))}},
        // The whiteboard editor's tools and chrome.
        {QStringLiteral("arrow.uturn.forward"), {S(QStringLiteral("M15 13.5L19.5 9 15 4.5M19.5 9h-10a5.5 5.5 0 0 0 0 11H13"))}},
        {QStringLiteral("minus"), {S(QStringLiteral("M5 12h14"))}},
        {QStringLiteral("line.3.horizontal"), {S(QStringLiteral("M4 7h16M4 12h16M4 17h16"))}},
        {QStringLiteral("questionmark.circle"),
         {S(QStringLiteral("M12 3a9 9 0 1 0 0 18 9 9 0 1 0 0-18M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.7.3-1 .9-1 1.7M12 16.5v.5"))}},
        {QStringLiteral("cloud.fill"),
         {F(QStringLiteral("M7 18h10a4 4 0 0 0 .5-8A5.5 5.5 0 0 0 7 9.5 4.3 4.3 0 0 0 7 18z")),
          S(QStringLiteral("M7 18h10a4 4 0 0 0 .5-8A5.5 5.5 0 0 0 7 9.5 4.3 4.3 0 0 0 7 18z"))}},
        {QStringLiteral("eye"), {S(QStringLiteral("M2.5 12S6 5.5 12 5.5 21.5 12 21.5 12 18 18.5 12 18.5 2.5 12 2.5 12zM12 9a3 3 0 1 0 0 6 3 3 0 1 0 0-6"))}},
        {QStringLiteral("cursorarrow"), {S(QStringLiteral("M6 3.5l12 8.5-5.5 1 3 6-2.5 1.2-3-6L6 18z"))}},
        {QStringLiteral("hand.raised"),
         {S(QStringLiteral("M8 13V6a1.5 1.5 0 0 1 3 0v5M11 11V4.5a1.5 1.5 0 0 1 3 0V11M14 11V6a1.5 1.5 0 0 1 3 0v7a7 7 0 0 1-7 7 6 6 0 0 1-5-3l-2.5-4.5a1.4 1.4 0 0 1 2.4-1.4L8 14"))}},
        {QStringLiteral("highlighter"), {S(QStringLiteral("M14 4l6 6-8 8H6v-6zM4 21h16"))}},
        {QStringLiteral("eraser"), {S(QStringLiteral("M9 19l-5-5 9.5-9.5 6 6L13 17M9 19h11M7.5 10.5l6 6"))}},
        {QStringLiteral("scribble"), {S(QStringLiteral("M3 16c3-6 5-9 7-8s-3 9 0 9 4-8 6-8-1 6 1 6 3-3 4-4"))}},
        {QStringLiteral("textformat"), {S(QStringLiteral("M5 6V4.5h14V6M12 4.5v15M9 19.5h6"))}},
        {QStringLiteral("arrow.triangle.branch"), {S(QStringLiteral("M5 19V12h14V5M15 9l4-4 4 4"))}},
        {QStringLiteral("lock.fill"), {S(rounded(5, 10.5, 19, 20.5, 2)), S(QStringLiteral("M8 10.5V8a4 4 0 0 1 8 0v2.5"))}},
        {QStringLiteral("rectangle.grid.1x2"), {S(rounded(4, 4, 20, 11, 1.5)), S(rounded(4, 13, 20, 20, 1.5))}},
        {QStringLiteral("speaker.wave.2.fill"),
         {F(QStringLiteral("M3.5 9.2h3.8l5-4.2v14l-5-4.2H3.5z")),
          S(QStringLiteral("M15.3 9.2a4 4 0 0 1 0 5.6M17.9 6.6a7.6 7.6 0 0 1 0 10.8"))}},
        {QStringLiteral("speaker.slash.fill"),
         {F(QStringLiteral("M3.5 9.2h3.8l5-4.2v14l-5-4.2H3.5z")), S(QStringLiteral("M15.5 9.5l5 5M20.5 9.5l-5 5"))}},
        {QStringLiteral("pip"), {S(rounded(3, 5, 21, 19, 2)), F(rounded(12, 12, 18.5, 16.5, 1))}},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"),
         {S(QStringLiteral("M4.5 10V4.5H10M4.5 4.5l6 6M19.5 14v5.5H14M19.5 19.5l-6-6"))}},
        {QStringLiteral("arrow.down.right.and.arrow.up.left"),
         {S(QStringLiteral("M10.5 4.5v6h-6M10.5 10.5l-6-6M13.5 19.5v-6h6M13.5 13.5l6 6"))}},
    };
    return table;
}

// Turns a line into the area it covers, half the width on either side. The ring of
// "record.circle", with radius 8.5, covers radii 7.5 to 9.5 at width 2.
QPainterPath stroked(const QString &data, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    // The stroker starts out with flat caps and bevel joins, so both styles have to be set. Round
    // caps carry an open line half a width past its ends, which is also what turns very short
    // lines into dots.
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath outline = stroker.createStroke(ShPathData::path(data));
    // Outlines of crossing lines overlap. The winding rule keeps the overlap solid, whereas
    // even-odd would leave a hole in the middle of "xmark", where its two bars cross.
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

// Uses the data as an area, with an open subpath taken as closed.
QPainterPath filled(const QString &data)
{
    QPainterPath p = ShPathData::path(data);
    // Under even-odd a subpath inside another makes a hole, whichever way either one runs. Shapes
    // joined into one string therefore must not overlap unless a hole is wanted, as with the two
    // separate bars of "pause.fill".
    p.setFillRule(Qt::OddEvenFill);
    return p;
}

// Folds the parts into one area, starting from an empty path. These path operations are the costly
// step that the cache and the build's table spare outline().
QPainterPath build(const Drawing &drawing, qreal width)
{
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    // The order of the list is the order of the operations. A Cut or Clear placed first would have
    // nothing to take away from.
    for (const Part &part : drawing) {
        switch (part.kind) {
        // The union merges overlapping parts, so a translucent colour does not show darker where
        // they meet.
        case Kind::Stroke:
            shape = shape.united(stroked(part.data, width));
            break;
        case Kind::Fill:
            shape = shape.united(filled(part.data));
            break;
        // The gap is as wide as the stroke. In "exclamationmark.triangle.fill" the line at x = 12
        // removes 10.75 to 13.25 at width 2.5, but 11.15 to 12.85 at 1.7.
        case Kind::Cut:
            shape = shape.subtracted(stroked(part.data, width));
            break;
        // The width plays no part here, so room cleared around a badge has to be large enough for
        // the boldest stroke in use.
        case Kind::Clear:
            shape = shape.subtracted(filled(part.data));
            break;
        }
    }
    // Leaves a path without crossing edges, which Qt returns with the even-odd fill rule whatever
    // rule was set on shape. The result is an area to be filled; drawing it with a pen as well
    // would thicken the symbol.
    return shape.simplified();
}

} // namespace

// Looks at the drawings, not at the cache or the build's table, so the answer does not depend on a
// width or on earlier calls. Names must match exactly, including case.
bool TdxSymbols::has(const QString &name)
{
    return drawings().contains(name);
}

QStringList TdxSymbols::names()
{
    // A hash gives its keys in no fixed order, and that order can change from run to run. Sorting
    // makes the list the same each time.
    QStringList list = drawings().keys();
    list.sort();
    return list;
}

// Returns an empty path for an unknown name, so callers that need to tell the cases apart can ask
// has(). After a drawing is changed, the widths held by the build's table keep the old shape here
// until that table is made again.
QPainterPath TdxSymbols::outline(const QString &name, qreal strokeWidth)
{
    // Shared by all callers and kept while the program runs, with one entry for each name and
    // width found. There is no lock around it, so calls have to stay on one thread. Nothing is
    // evicted, which suits a small set of widths but not one that changes continuously, as in an
    // animation.
    static QHash<QString, QPainterPath> cache;
    const QString key = name + QLatin1Char('@') + QString::number(strokeWidth, 'f', 3);
    // One lookup serves both the test and the result. The copy returned is cheap, as QPainterPath
    // shares its data until one side changes it.
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    // The build's table first: the drawings are read only for a width it does not hold.
    if (std::optional<QPainterPath> made = TdxSymbolOutlines::find(name, strokeWidth))
        return *cache.insert(key, *std::move(made));
    // Reached when neither the cache nor the build's table has the shape. An unknown name is not
    // cached, so asking for it again repeats all three lookups.
    const auto drawing = drawings().constFind(name);
    if (drawing == drawings().constEnd())
        return {};
    // The slow path, taken once for a key: the next call with it is answered from the cache.
    // insert() returns an iterator to the new entry, so no second lookup is needed.
    return *cache.insert(key, build(*drawing, strokeWidth));
}

// Makes the shape from the drawing on each call, and neither reads nor fills the cache. Its result
// therefore reflects the drawing as it stands, even at a width the build's table holds, but the
// full cost is paid every time. For painting, outline() is the one to call.
QPainterPath TdxSymbols::built(const QString &name, qreal strokeWidth)
{
    const auto drawing = drawings().constFind(name);
    // An unknown name gives an empty path, as in outline().
    return drawing == drawings().constEnd() ? QPainterPath() : build(*drawing, strokeWidth);
}
