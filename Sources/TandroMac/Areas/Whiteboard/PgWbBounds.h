#pragma once
// What another seat may put on the live board, bounded where it arrives: how many elements a
// board holds, how many points a stroke, how long a text is, how far from the origin anything
// lies, and how many operations one sender has applied a second. Whatever passes draws in a
// bounded time; the own seat's edits are never touched.

#include "PgWbDoc.h"
#include "PgWbOp.h"

#include <QHash>
#include <QString>

namespace PgWbBounds {

inline constexpr qsizetype kMaxElements = 100000;
// New elements one participant other than the sharer may add to a shared board.
inline constexpr qsizetype kMaxAddedBySender = 20000;
inline constexpr qsizetype kMaxPoints = 4096;
inline constexpr qsizetype kMaxText = 4000;
inline constexpr qsizetype kMaxTitle = 200;
inline constexpr double kMaxCoord = 1e6;
// Operations a second one sender may have applied, and the burst it may save up.
inline constexpr double kOpsPerSecond = 30;
inline constexpr double kOpsBurst = 120;

// What bounding changed.
struct Trimmed
{
    qsizetype elements = 0; // left out for the board's or the sender's limit
    qsizetype points = 0;   // strokes thinned
    qsizetype texts = 0;    // texts cut
    qsizetype coords = 0;   // elements moved inside the range
    bool any() const { return elements || points || texts || coords; }
    QString describe() const;
};

// One element, in place.
void bound(PgWbElement &e, Trimmed &t);
// A whole board from another seat.
void bound(PgWbDoc &doc, Trimmed &t);
// An operation from another seat on `board`: its elements bounded, and new ones past the board's
// limit or past `allowance` left out.
void bound(PgWbOp::Op &op, const PgWbDoc &board, qsizetype allowance, Trimmed &t);

// Each sender's allowance of operations, refilled with time.
class Rate
{
public:
    // Takes one operation of `sender` at `nowMs`; false when its allowance is spent.
    bool take(const QString &sender, qint64 nowMs);
    void forget() { m_left.clear(); }

private:
    struct Left
    {
        double ops = kOpsBurst;
        qint64 at = 0;
    };
    QHash<QString, Left> m_left;
};

} // namespace PgWbBounds
