/*
 * Builds the icons as lists of layers, each an SVG path with a stroke width and a colour. Small
 * helpers write the path text for circles and rounded rectangles, and line() and filled() wrap it
 * into layers. The named icons are kept in one table made on first use, while draw() makes a
 * tool's icon anew at each call.
 */
#include "ScAnnIcons.h"

#include "TdxRoles.h"

#include <QHash>
#include <QTransform>

namespace {

const quint32 kLight = scIconRgb(TdxRoles::mtInk());
const quint32 kWhite = scIconRgb(TdxRoles::mtBright());
const quint32 kGrey = scIconRgb(TdxRoles::annShapeSample());

ScIconLayer line(const QString &data, double stroke, quint32 color = kLight, bool roundCaps = true)
{
    return {data, stroke, color, false, roundCaps};
}

// A stroke width of 0 sets these layers apart from those of line().
ScIconLayer filled(const QString &data, quint32 color = kLight)
{
    return {data, 0, color, false, true};
}

// QString::number() writes a point as the decimal sign whatever the locale; a decimal comma would
// run into the commas that separate coordinates.
QString n(double v)
{
    return QString::number(v, 'g', 6);
}

// A full circle: one large arc ending just short of its start.
QString circle(double cx, double cy, double r)
{
    // SVG leaves out an arc whose two ends are the same point, hence the gap of 0.01. circle(12,
    // 12, 5) gives "M12,7 A5,5 0 1 1 11.99,7 Z", and the Z closes the gap.
    return QStringLiteral("M%1,%2 A%3,%3 0 1 1 %4,%2 Z").arg(n(cx), n(cy - r), n(r), n(cx - 0.01));
}

QString roundRect(double x0, double y0, double x1, double y1, double r, const QTransform &t = {})
{
    // Only the points go through the transform, not the radius or the sweep direction of the arcs.
    // It may therefore turn or move the shape, but scaling or mirroring would spoil the corners.
    auto p = [&t](double x, double y) {
        const QPointF q = t.map(QPointF(x, y));
        return n(q.x()) + u',' + n(q.y());
    };
    const QString arc = QStringLiteral(" A%1,%1 0 0 1 ").arg(n(r));
    return QStringLiteral("M") + p(x0 + r, y0) + QStringLiteral(" L") + p(x1 - r, y0) + arc + p(x1, y0 + r) +
           QStringLiteral(" L") + p(x1, y1 - r) + arc + p(x1 - r, y1) + QStringLiteral(" L") + p(x0 + r, y1) + arc +
           p(x0, y1 - r) + QStringLiteral(" L") + p(x0, y0 + r) + arc + p(x0 + r, y0) + QStringLiteral(" Z");
}

const QString kCheck = QStringLiteral("M5,12.4 L10,17.1 L19.7,7.2");
const QString kPen = QStringLiteral("M16.59,4.59 A2,2 0 0 1 19.41,7.41 L8.21,18.61 A2,2 0 0 1 5.39,15.79 Z M14.26,6.92 "
                                    "L17.08,9.74");

QHash<QString, QList<ScIconLayer>> annIcons()
{
    QHash<QString, QList<ScIconLayer>> m;
    m[QStringLiteral("mouse")] = {line(QStringLiteral("M8.4,4.6 V19.2 L12.9,14 L19.4,14.6 Z"), 1.35)};
    // The cross and its four arrowheads are separate layers, because the heads carry a thin stroke
    // and a flag that line() and filled() leave false.
    m[QStringLiteral("select")] = {
        line(QStringLiteral("M7,12.3 H15.7 M11.35,8.3 V16.3"), 1.8, kLight, false),
        {QStringLiteral("M4.2,12.3 L7.3,9.6 V15 Z M18.5,12.3 L15.4,9.6 V15 Z M11.35,5.5 L8.65,8.6 H14.05 Z M11.35,19.1 "
                        "L8.65,16 H14.05 Z"),
         0.5, kLight, true, true}};
    m[QStringLiteral("text")] = {line(QStringLiteral("M6.7,9 V6 H17.3 V9 M12,6 V18 M9.2,18 H14.8"), 1.35)};
    m[QStringLiteral("stamp")] = {line(kCheck, 1.9)};
    m[QStringLiteral("spotlight")] = {
        filled(circle(12, 12, 2.7)), line(circle(12, 12, 5), 1.3, kLight, false),
        line(QStringLiteral("M7.78,5.98 A7.35,7.35 0 0 1 16.22,5.98 M18.02,7.78 A7.35,7.35 0 0 1 18.02,16.22 "
                            "M16.22,18.02 A7.35,7.35 0 0 1 7.78,18.02 M5.98,16.22 A7.35,7.35 0 0 1 5.98,7.78"),
             1.1)};
    // QTransform applies the last call first: the grid's centre moves to the origin, the shape
    // turns by -45 degrees, and the centre moves back to 12,12. The rectangle is centred there
    // too, so the tilted eraser stays in the middle.
    const QTransform tilt = QTransform().translate(12, 12).rotate(-45).translate(-12, -12);
    m[QStringLiteral("eraser")] = {line(roundRect(4.55, 7.05, 19.45, 16.95, 2, tilt), 1.3, kLight, false),
                                   line(QStringLiteral("M7.05,10.87 L13.13,16.95"), 1.35)};
    m[QStringLiteral("undo")] = {
        line(QStringLiteral("M6.8,8.2 H13.2 A4.6,4.6 0 0 1 13.2,17.4 H7.4 M9.4,5.6 L6.8,8.2 L9.4,10.8"), 1.35)};
    // The undo arrow mirrored about x = 12: each x becomes 24 - x, as 6.8 becomes 17.2, and the
    // arc's sweep flag changes from 1 to 0 to bend the other way.
    m[QStringLiteral("redo")] = {
        line(QStringLiteral("M17.2,8.2 H10.8 A4.6,4.6 0 0 0 10.8,17.4 H16.6 M14.6,5.6 L17.2,8.2 L14.6,10.8"), 1.35)};
    m[QStringLiteral("clear")] = {
        line(QStringLiteral("M3.6,8 H20.4 M9.2,8 L10.1,5.4 A0.8,0.8 0 0 1 10.9,4.8 H13.1 A0.8,0.8 0 0 1 13.9,5.4 "
                            "L14.8,8 M5,8.6 L6.4,18.6 A1.6,1.6 0 0 0 8,20 H16 A1.6,1.6 0 0 0 17.6,18.6 L19,8.6 "
                            "M10,11 V17 M14,11 V17"),
             1.35)};
    m[QStringLiteral("save")] = {line(QStringLiteral("M12,3.8 V14.3 M7,9.3 L12,14.3 L17,9.3"), 1.35),
                                 line(QStringLiteral("M4.7,18.6 H19.3"), 1.35, kLight, false)};
    // Three circles in one path, so the dots make a single layer. Their centres are 7.4 apart with
    // a radius of 2.6, which leaves gaps of 2.2.
    m[QStringLiteral("more")] = {
        filled(circle(4.6, 12, 2.6) + u' ' + circle(12, 12, 2.6) + u' ' + circle(19.4, 12, 2.6))};
    const QString shield = QStringLiteral("M16.4,11.2 L19.9,12.5 V15 C19.9,16.7 18.3,17.9 16.4,18.6 C14.5,17.9 "
                                          "12.9,16.7 12.9,15 V12.5 Z");
    // The shield's outline is used twice, once filled and once as a 0.9 edge in a colour of its
    // own.
    m[QStringLiteral("annotators")] = {
        line(circle(11.9, 7.7, 2.4) + QStringLiteral(" M12.4,12.9 H8.6 A1.55,1.55 0 0 0 8.6,16 H12.6"), 1.35),
        filled(shield, scIconRgb(TdxRoles::annShield())), line(shield, 0.9, scIconRgb(TdxRoles::annShieldEdge()))};
    m[QStringLiteral("close")] = {
        line(QStringLiteral("M7.25,7.25 L16.75,16.75 M16.75,7.25 L7.25,16.75"), 1.7, kWhite, false)};
    m[QStringLiteral("stampCheck")] = {line(kCheck, 1.9, kWhite)};
    m[QStringLiteral("stampArrow")] = {
        line(QStringLiteral("M3.8,9.4 H12.2 V5.4 L20.4,12 L12.2,18.6 V14.6 H3.8 Z"), 1.7, kWhite)};
    m[QStringLiteral("stampX")] = {line(QStringLiteral("M6,6 L18,18 M18,6 L6,18"), 1.7, kWhite)};
    m[QStringLiteral("stampStar")] = {{QStringLiteral("M12,3.4 L14.6,9 L20.6,9.6 L16.1,13.6 L17.4,19.6 L12,16.5 "
                                                      "L6.6,19.6 L7.9,13.6 L3.4,9.6 L9.4,9 Z"),
                                       1.0, kWhite, true, true}};
    m[QStringLiteral("stampHeart")] = {
        filled(QStringLiteral("M12,20 C9.5,18.2 3.2,13.8 3.2,8.8 C3.2,6.1 5.2,4.2 7.7,4.2 C9.6,4.2 11.2,5.3 12,6.9 "
                              "C12.8,5.3 14.4,4.2 16.3,4.2 C18.8,4.2 20.8,6.1 20.8,8.8 C20.8,13.8 14.5,18.2 12,20 Z"),
               kWhite)};
    m[QStringLiteral("spotPanel")] = {line(circle(12, 12, 8.6) + u' ' + circle(12, 12, 5), 1.6, kWhite, false),
                                      filled(circle(12, 12, 2.4), kWhite)};
    return m;
}

} // namespace

QList<ScIconLayer> ScAnnIcons::icon(const QString &name)
{
    // Built at the first call and const from then on. value() gives an empty list for an unknown
    // name and adds no entry to the table.
    static const QHash<QString, QList<ScIconLayer>> icons = annIcons();
    return icons.value(name);
}

QList<ScIconLayer> ScAnnIcons::draw(int tool)
{
    // These three shapes serve two tools each, once in the light colour and once in grey: the
    // rectangle for 10 and 17, the oval for 11 and 18, the diamond for 21 and 20.
    const QString rect = roundRect(4.7, 6, 19.3, 18, 2);
    const QString oval = circle(12, 12, 7.5);
    const QString diamond = QStringLiteral("M12,4 L20,12 L12,20 L4,12 Z");
    switch (tool) {
    case 2:
        // The shaft ends at 15.6,8.4, inside the head, whose base is centred on 14.8,9.2. Its
        // round cap is thus hidden and does not blunt the tip at 19,5.
        return {line(QStringLiteral("M5.5,18.5 L15.6,8.4"), 1.35),
                filled(QStringLiteral("M19,5 L12.4,6.8 L17.2,11.6 Z"))};
    case 5:
        return {
            line(QStringLiteral("M15.4,4.6 L19.4,8.6 L11.2,16.8 L7.2,12.8 Z M7.2,12.8 L5.8,16.4 L7.6,18.2 L11.2,16.8 "
                                "M4.6,19.6 H10.4"),
                 1.35)};
    case 6:
        return {line(QStringLiteral("M5.5,18.5 L18.5,5.5"), 1.35)};
    case 7:
        // Outlined shapes are drawn smaller than their filled twins because half the stroke falls
        // outside the path: 5.4 - 1.35 / 2 = 4.725, about the filled rectangle's left side of 4.7.
        // The circle works out alike, with 6.8 + 0.675 against 7.5.
        return {line(roundRect(5.4, 6.7, 18.6, 17.3, 1.7), 1.35)};
    case 8:
        return {line(circle(12, 12, 6.8), 1.35)};
    case 9:
        return {line(QStringLiteral("M8.2,15.8 L15.8,8.2"), 1.35),
                filled(QStringLiteral("M19,5 L12.4,6.8 L17.2,11.6 Z M5,19 L11.6,17.2 L6.8,12.4 Z"))};
    case 10:
        return {filled(rect)};
    case 11:
        return {filled(oval)};
    case 15:
        return {line(QStringLiteral("M14.6,3.6 L18.4,7.4 L9.6,16.2 L5.4,17 L6.2,12.8 Z M12.8,5.4 L16.6,9.2"), 1.35),
                filled(circle(12.1, 20.2, 1) + u' ' + circle(15.6, 20.2, 1) + u' ' + circle(19.1, 20.2, 1))};
    case 17:
        return {filled(rect, kGrey)};
    case 18:
        return {filled(oval, kGrey)};
    case 19:
        return {line(QStringLiteral("M12,4.7 L19.3,12 L12,19.3 L4.7,12 Z"), 1.35)};
    case 20:
        return {filled(diamond, kGrey)};
    case 21:
        return {filled(diamond)};
    case 22:
        return {line(QStringLiteral("M12.6,6.6 L16.4,10.4 L8.6,18.2 L4.4,19 L5.2,14.8 Z M10.8,8.4 L14.6,12.2"), 1.35),
                filled(QStringLiteral(
                    "M18.4,1.6 Q18.9,4.5 21.8,5 Q18.9,5.5 18.4,8.4 Q17.9,5.5 15,5 Q17.9,4.5 18.4,1.6 Z"))};
    default:
        return {line(kPen, 1.35)};
    }
}

QVariantList ScAnnIcons::forQml(const QList<ScIconLayer> &layers)
{
    return ScBarIcons::forQml(layers);
}
