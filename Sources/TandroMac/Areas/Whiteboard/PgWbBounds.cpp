/*
 * Trims elements, whole boards and operations in place to the limits of the header, and counts the
 * changes in a Trimmed, which describe() puts into words. Boards and operations that carry
 * elements go through boundEls(), which decides what stays and passes it to bound() for a single
 * element. The set of known ids and the room for new ones are shared by reference through a batch,
 * so later operations see what earlier ones used. Rate stands apart and limits how often a sender
 * may act.
 */
#include "PgWbBounds.h"

#include "PgWbShared.h"

#include <QSet>

#include <cmath>

namespace PgWbBounds {

namespace {

// NaN and infinities become 0, as they have no nearest limit worth keeping; 2e6 becomes 1e6.
// `moved` is set but not reset, so one flag can gather several calls.
double inRange(double v, bool &moved)
{
    if (!std::isfinite(v)) {
        moved = true;
        return 0;
    }
    if (v > kMaxCoord || v < -kMaxCoord) {
        moved = true;
        return std::clamp(v, -kMaxCoord, kMaxCoord);
    }
    return v;
}

// Evenly spaced points of the stroke, its first and last kept.
QList<PgWbPt> thinned(const QList<PgWbPt> &pts)
{
    QList<PgWbPt> out;
    out.reserve(kMaxPoints);
    // Expects more than kMaxPoints points. For 8191 points the step is 8190 / 4095 = 2, which
    // takes the indices 0, 2, 4 up to 8190.
    const double step = double(pts.size() - 1) / double(kMaxPoints - 1);
    for (qsizetype i = 0; i < kMaxPoints; ++i)
        out.append(pts[std::min(pts.size() - 1, qsizetype(std::llround(i * step)))]);
    return out;
}

// An id already in `ids` is a change to a known element and costs no room; a new one takes one
// place, once. With a known and room for one, the list a, b, c, b keeps a and both b, and counts c
// as left out.
void boundEls(QList<PgWbElement> &els, QSet<QString> &ids, qsizetype &room, Trimmed &t)
{
    QList<PgWbElement> kept;
    kept.reserve(std::min(els.size(), room + qsizetype(ids.size())));
    for (PgWbElement &e : els) {
        if (!ids.contains(e.id)) {
            if (room <= 0) {
                ++t.elements;
                continue;
            }
            --room;
            ids.insert(e.id);
        }
        bound(e, t);
        kept.append(std::move(e));
    }
    els = std::move(kept);
}

// Goes through a batch in order, with the same `ids` and `room`. A deletion gives no room back
// within it.
void boundOp(PgWbOp::Op &op, QSet<QString> &ids, qsizetype &room, Trimmed &t, int depth)
{
    std::visit(PgWbShared::Each{
                   [&](PgWbOp::Add &a) { boundEls(a.els, ids, room, t); },
                   [&](PgWbOp::Update &u) { boundEls(u.els, ids, room, t); },
                   [&](PgWbOp::Delete &) {},
                   [&](PgWbOp::Clear &) {
                       room = kMaxElements;
                       ids.clear();
                   },
                   [&](PgWbOp::Title &title) {
                       if (title.title.size() > kMaxTitle) {
                           title.title.truncate(kMaxTitle);
                           ++t.texts;
                       }
                   },
                   [&](PgWbOp::Batch &b) {
                       // Deeper than any reader makes them: left out rather than passed unbounded.
                       if (depth >= PgWbOp::kMaxDepth) {
                           b.ops.clear();
                           return;
                       }
                       for (PgWbOp::Op &inner : b.ops)
                           boundOp(inner, ids, room, t, depth + 1);
                   },
               },
               op.kind);
}

} // namespace

// Only counts above zero add a part, so the text is empty when nothing was changed.
QString Trimmed::describe() const
{
    QStringList parts;
    if (elements)
        parts << QStringLiteral("%1 elements past the board's %2 or one sender's %3 left out")
                     .arg(elements)
                     .arg(kMaxElements)
                     .arg(kMaxAddedBySender);
    if (points)
        parts << QStringLiteral("%1 strokes thinned to %2 points").arg(points).arg(kMaxPoints);
    if (texts)
        parts << QStringLiteral("%1 texts cut to %2 characters").arg(texts).arg(kMaxText);
    if (coords)
        parts << QStringLiteral("%1 elements moved within %2 of the origin").arg(coords).arg(kMaxCoord);
    return parts.join(QStringLiteral(", "));
}

void bound(PgWbElement &e, Trimmed &t)
{
    bool moved = false;
    e.x = inRange(e.x, moved);
    e.y = inRange(e.y, moved);
    e.w = inRange(e.w, moved);
    e.h = inRange(e.h, moved);
    for (PgWbPt &p : e.pts) {
        p.x = inRange(p.x, moved);
        p.y = inRange(p.y, moved);
    }
    // Counts the element once, however many of its numbers were changed.
    if (moved)
        ++t.coords;
    if (e.pts.size() > kMaxPoints) {
        e.pts = thinned(e.pts);
        ++t.points;
    }
    if (e.text.size() > kMaxText) {
        // Never half a surrogate pair at the cut.
        qsizetype cut = kMaxText;
        // With a limit of 4000, a high surrogate at index 3999 would lose its other half, so the
        // cut moves to 3999.
        if (e.text[cut - 1].isHighSurrogate())
            --cut;
        e.text.truncate(cut);
        ++t.texts;
    }
}

void bound(PgWbDoc &doc, Trimmed &t)
{
    if (doc.title.size() > kMaxTitle) {
        doc.title.truncate(kMaxTitle);
        ++t.texts;
    }
    // Starts empty, so each distinct id of the board takes up room.
    QSet<QString> ids;
    qsizetype room = kMaxElements;
    boundEls(doc.elements, ids, room, t);
}

void bound(PgWbOp::Op &op, const PgWbDoc &board, qsizetype allowance, Trimmed &t)
{
    QSet<QString> ids;
    ids.reserve(board.elements.size());
    for (const PgWbElement &e : board.elements)
        ids.insert(e.id);
    // With 99,990 elements on the board and an allowance of 20,000, room is 10. The inner max
    // turns a negative allowance into 0, because clamp is undefined when its upper bound lies
    // below its lower.
    qsizetype room = std::clamp<qsizetype>(kMaxElements - ids.size(), 0, std::max<qsizetype>(allowance, 0));
    boundOp(op, ids, room, t, 0);
}

bool Rate::take(const QString &sender, qint64 nowMs)
{
    auto it = m_left.find(sender);
    if (it == m_left.end()) {
        // A flood of made-up senders cannot grow this past the room's people.
        if (m_left.size() >= 1024)
            m_left.clear();
        it = m_left.insert(sender, Left{kOpsBurst, nowMs});
    }
    Left &left = *it;
    // Time refills the allowance up to the burst: 100 ms give back 3 operations. A clock that goes
    // backwards gives nothing.
    left.ops = std::min(kOpsBurst, left.ops + double(std::max<qint64>(0, nowMs - left.at)) * kOpsPerSecond / 1000.0);
    // Moves on even when the call is refused: the time up to now is already in `ops`, fractions
    // included, and would otherwise count twice.
    left.at = nowMs;
    if (left.ops < 1)
        return false;
    left.ops -= 1;
    return true;
}

} // namespace PgWbBounds
