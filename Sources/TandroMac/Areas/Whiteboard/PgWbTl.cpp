/*
 * Computes what an edit of whiteboard elements should produce and hands it back as values; the
 * document is taken by const reference and stays as it was, so the caller applies the result.
 * Connector routing builds up in steps: geom gives an element's box, anchor picks a side of it,
 * route joins two ends with right-angled lines, and reroute does this for the connectors tied to
 * moved elements. No state is kept between calls.
 */
#include "PgWbTl.h"

#include "PgWb.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace PgWbTl {

namespace {

// Runs f on red, green and blue in turn. Adding 0.5 before the cut to an integer rounds to
// nearest, and the clamp keeps one channel from spilling into the next. The top byte of the result
// is 0, so alpha is lost.
quint32 mix(quint32 c, const std::function<double(double)> &f)
{
    quint32 out = 0;
    for (int shift : {16, 8, 0}) {
        const double v = double((c >> shift) & 0xFF);
        out |= (quint32(std::clamp(f(v) + 0.5, 0.0, 255.0)) & 0xFF) << shift;
    }
    return out;
}

PgWbPt centre(const PgWbBox &b)
{
    return {b.x + b.w / 2, b.y + b.h / 2};
}

bool near(double a, double b)
{
    return std::fabs(a - b) <= 0.01;
}

} // namespace

quint32 tint(quint32 c, double t)
{
    return mix(c, [t](double v) { return 255 * (1 - t) + v * t; });
}

quint32 shade(quint32 c, double t)
{
    return mix(c, [t](double v) { return v * t; });
}

bool blank(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; });
}

// An estimate from character counts, with no font measured. Code points are counted, so a
// surrogate pair is one character. "ab\nc" at size 10 has a longest line of 2 and two lines: width
// max(20, 17) = 20, height 3 + 27 = 30.
std::pair<double, double> textSize(const QString &s, double size)
{
    qsizetype longest = 0, line = 0, lines = 1;
    for (const uint c : s.toUcs4()) {
        if (c == '\n') {
            ++lines;
            line = 0;
        } else {
            longest = std::max(longest, ++line);
        }
    }
    if (s.isEmpty())
        return {2 * size, 1.65 * size};
    return {std::max(2 * size, 0.5 * size + 0.6 * size * double(longest)), 0.3 * size + 1.35 * size * double(lines)};
}

// Returns a copy, so changing it leaves the document alone. An empty id, as on a free connector
// end, finds nothing.
std::optional<PgWbElement> find(const PgWbDoc &doc, const QString &id)
{
    if (id.isEmpty())
        return std::nullopt;
    for (const PgWbElement &e : doc.elements) {
        if (e.id == id)
            return e;
    }
    return std::nullopt;
}

// Takes up to four ASCII letters or digits from the end, in their original order: "user-9f3c"
// gives "9f3c". With none to take, the result is "d", so it is not empty.
QString tag(const QString &s)
{
    QString out;
    for (qsizetype i = s.size() - 1; i >= 0 && out.size() < 4; --i) {
        const char16_t c = s[i].unicode();
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out.prepend(s[i]);
    }
    return out.isEmpty() ? QStringLiteral("d") : out;
}

PgWbBox geom(const PgWbElement &el)
{
    if (PgWbKinds::isPts(el.kind) && !el.pts.isEmpty())
        return PgWb::geomBox(el);
    return {el.x, el.y, el.w, el.h};
}

// Corners are numbered 1 to 4 from (x, y) by way of (x + w, y); 0 means no hit. On a box so small
// that the tolerances overlap, the lowest number wins.
int handleAt(const PgWbBox &b, double px, double py, double tol)
{
    const auto at = [&](double x, double y) {
        return std::fabs(px - x) <= tol && std::fabs(py - y) <= tol;
    };
    if (at(b.x, b.y))
        return 1;
    if (at(b.x + b.w, b.y))
        return 2;
    if (at(b.x + b.w, b.y + b.h))
        return 3;
    if (at(b.x, b.y + b.h))
        return 4;
    return 0;
}

std::pair<PgWbPt, bool> anchor(const PgWbBox &b, PgWbPt toward)
{
    const PgWbPt c = centre(b);
    const double dx = toward.x - c.x, dy = toward.y - c.y;
    // Compares the direction's slope with the box's diagonal, multiplied out to avoid a division;
    // a zero side counts as 1. For a 100 by 50 box at the origin and a target of (120, 60), both
    // products are 3500, and the tie goes to the right side at (100, 25).
    const double lhs = (b.h > 0 ? b.h : 1) * std::fabs(dx);
    const double rhs = b.w > 0 ? b.w * std::fabs(dy) : std::fabs(dy);
    if (lhs >= rhs)
        return {{dx >= 0 ? b.x + b.w : b.x, c.y}, true};
    return {{c.x, dy >= 0 ? b.y + b.h : b.y}, false};
}

QList<PgWbPt> route(const std::optional<PgWbBox> &fromBox, PgWbPt fromPt, const std::optional<PgWbBox> &toBox,
                    PgWbPt toPt)
{
    PgWbPt s = fromPt, e = toPt;
    bool sh = false, eh = false;
    if (fromBox)
        std::tie(s, sh) = anchor(*fromBox, toBox ? centre(*toBox) : toPt);
    if (toBox)
        std::tie(e, eh) = anchor(*toBox, fromBox ? centre(*fromBox) : fromPt);
    // True means the line runs horizontally at that end. A free end copies the direction of the
    // bound one; with both free, the longer axis decides.
    bool leave = false, enter = false;
    if (fromBox && toBox) {
        leave = sh, enter = eh;
    } else if (fromBox) {
        leave = enter = sh;
    } else if (toBox) {
        leave = enter = eh;
    } else {
        leave = enter = std::fabs(e.y - s.y) <= std::fabs(e.x - s.x);
    }
    QList<PgWbPt> raw;
    // Equal directions need a middle leg: (0,0) to (100,40) runs through (50,0) and (50,40).
    // Differing directions meet in a single corner.
    if (leave && enter) {
        const double m = (s.x + e.x) / 2;
        raw = {s, {m, s.y}, {m, e.y}, e};
    } else if (leave) {
        raw = {s, {e.x, s.y}, e};
    } else if (enter) {
        raw = {s, {s.x, e.y}, e};
    } else {
        const double m = (s.y + e.y) / 2;
        raw = {s, {s.x, m}, {e.x, m}, e};
    }
    QList<PgWbPt> out;
    for (const PgWbPt &p : raw) {
        if (!out.isEmpty() && near(p.x, out.last().x) && near(p.y, out.last().y))
            continue;
        // When the last two points and the new one share a vertical or horizontal line, the middle
        // one is dropped, so a straight route keeps just its ends.
        if (out.size() >= 2) {
            const PgWbPt &a = out[out.size() - 2];
            const PgWbPt &b = out.last();
            if ((near(a.x, b.x) && near(b.x, p.x)) || (near(a.y, b.y) && near(b.y, p.y)))
                out.removeLast();
        }
        out.append(p);
    }
    // Both ends coincided; the point is doubled so a route has at least two points.
    if (out.size() == 1)
        out.append(out.first());
    return out;
}

QList<PgWbElement> reroute(const PgWbDoc &doc, const QStringList &ids)
{
    const QSet<QString> moved(ids.begin(), ids.end());
    QList<PgWbElement> out;
    for (const PgWbElement &c : doc.elements) {
        // A connector that is itself among the moved ids is left out, so its own move is not
        // overwritten by a new route.
        if (c.kind != PgWbKind::connector || moved.contains(c.id))
            continue;
        const bool fromMoved = !c.fromId.isEmpty() && moved.contains(c.fromId);
        const bool toMoved = !c.toId.isEmpty() && moved.contains(c.toId);
        if (!fromMoved && !toMoved)
            continue;
        // Boxes are read from doc, so it must already hold the moved positions. An end with no
        // element found keeps its stored end point.
        std::optional<PgWbBox> fromBox, toBox;
        if (auto f = find(doc, c.fromId))
            fromBox = geom(*f);
        if (auto t = find(doc, c.toId))
            toBox = geom(*t);
        const PgWbPt first = c.pts.isEmpty() ? PgWbPt{c.x, c.y} : c.pts.first();
        const PgWbPt last = c.pts.isEmpty() ? PgWbPt{c.x, c.y} : c.pts.last();
        PgWbElement next = c;
        next.pts = route(fromBox, first, toBox, last);
        out.append(next);
    }
    return out;
}

PgWbPt snap45(double ax, double ay, double bx, double by)
{
    const double d = std::hypot(bx - ax, by - ay);
    // Written as a negated test so that a NaN distance also returns the point unchanged.
    if (!(d > 0))
        return {bx, by};
    const double step = std::numbers::pi / 4;
    const double a = std::round(std::atan2(by - ay, bx - ax) / step) * step;
    return {ax + d * std::cos(a), ay + d * std::sin(a)};
}

PgWbBox resizeBox(const PgWbBox &b, int handle, double px, double py, bool keep, double min)
{
    // f is the corner opposite the handle, which stays put while the pointer drags.
    PgWbPt f{b.x, b.y};
    if (handle == 1)
        f = {b.x + b.w, b.y + b.h};
    else if (handle == 2)
        f = {b.x, b.y + b.h};
    else if (handle == 4)
        f = {b.x + b.w, b.y};
    double w = std::fabs(px - f.x), h = std::fabs(py - f.y);
    if (keep && b.w > 0 && b.h > 0) {
        const double q = b.w / b.h;
        // Enlarges the side that falls short of the ratio. A 100 by 50 box dragged to 150 by 60
        // has 2.5 against 2, so the height becomes 75. Testing py first avoids dividing by a zero
        // height.
        if (py == f.y || q < w / h)
            h = w / q;
        else
            w = q * h;
    }
    // The minimum comes last, so it can override the kept ratio.
    w = std::max(w, min);
    h = std::max(h, min);
    return {px < f.x ? f.x - w : f.x, py < f.y ? f.y - h : f.y, w, h};
}

QStringList deleteSet(const PgWbDoc &doc, const QStringList &ids)
{
    QStringList out;
    for (const QString &id : ids) {
        if (!id.isEmpty() && !out.contains(id) && find(doc, id))
            out.append(id);
    }
    // Taken before connectors are added, so the search goes one step: a connector tied solely to
    // another connector added here is not pulled in.
    const QSet<QString> named(out.begin(), out.end());
    for (const PgWbElement &e : doc.elements) {
        if (e.kind == PgWbKind::connector && !out.contains(e.id) &&
            (named.contains(e.fromId) || named.contains(e.toId)))
            out.append(e.id);
    }
    return out;
}

QList<PgWbElement> clone(const QList<PgWbElement> &els, double dx, double dy, quint64 zBase, const QString &idTag,
                         const QString &author)
{
    QList<int> order(els.size());
    std::iota(order.begin(), order.end(), 0);
    // Copies are numbered upwards from zBase + 1 in their old stacking order: z values 7 and 3
    // with zBase 10 become 12 and 11. The stable sort keeps list order for equal z.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return els[a].z < els[b].z; });
    QList<PgWbElement> out;
    QHash<QString, QString> renamed;
    for (qsizetype i = 0; i < order.size(); ++i) {
        PgWbElement copy = els[order[i]];
        const QString fresh = PgWb::newId(idTag);
        renamed.insert(copy.id, fresh);
        copy.id = fresh;
        PgWb::move(copy, dx, dy);
        copy.z = zBase + 1 + quint64(i);
        if (!author.isEmpty())
            copy.author = author;
        out.append(copy);
    }
    // Needs a second pass, since a connector may lie below the element it points to. An end whose
    // element was not copied gets an empty id and so comes loose.
    for (PgWbElement &c : out) {
        if (c.kind != PgWbKind::connector)
            continue;
        c.fromId = renamed.value(c.fromId);
        c.toId = renamed.value(c.toId);
    }
    return out;
}

} // namespace PgWbTl
