#pragma once
// Elements that between them set every field the board's short form writes: points, box,
// colours with and without fill, text with quotes and characters past ASCII, connector ends.

#include "PgWbDoc.h"

namespace WbSamples {

inline PgWbElement pen()
{
    PgWbElement e;
    e.id = "p1", e.kind = PgWbKind::pen, e.pts = {{1, 2}, {3.5, -4}};
    e.stroke = 0xFF0000, e.width = 3, e.z = 7, e.author = "u1";
    return e;
}

inline PgWbElement rect()
{
    PgWbElement e;
    e.id = "r\"1", e.kind = PgWbKind::rect, e.x = 10, e.y = 20.25, e.w = 30, e.h = 40;
    e.fill = 0x00FF00, e.hasFill = true, e.opacity = 0.5, e.radius = 4;
    return e;
}

inline PgWbElement sticky()
{
    PgWbElement e;
    e.id = "t1", e.kind = PgWbKind::sticky, e.x = 1, e.y = 1, e.w = 100, e.h = 50;
    e.fill = 0xFFF59D, e.hasFill = true, e.text = QString::fromUtf8("Caf\u00e9 \"7\"\n\U0001F600"), e.fontSize = 24;
    return e;
}

inline PgWbElement connector()
{
    PgWbElement e;
    e.id = "c1", e.kind = PgWbKind::connector, e.pts = {{0, 0}, {5, 5}}, e.fromId = "r\"1", e.toId = "t1";
    return e;
}

} // namespace WbSamples
