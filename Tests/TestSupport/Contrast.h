#pragma once
// WCAG 2 contrast of a text colour over its background, and a table of such pairs that a test
// checks in light and dark: 4.5:1 for text, 3:1 for large text.

#include <QColor>
#include <QList>
#include <QString>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Contrast {

inline double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour role read in the given mode.
using Role = std::function<QColor(bool dark)>;

struct Pair
{
    const char *name;
    Role ink;
    Role fill;
    bool large = false;
};

// The data function's rows: each pair in light and in dark.
inline void addRows(const QList<Pair> &pairs)
{
    QTest::addColumn<int>("pair");
    QTest::addColumn<bool>("dark");
    for (int i = 0; i < pairs.size(); ++i) {
        for (const bool dark : {false, true})
            QTest::addRow("%s, %s", pairs[i].name, dark ? "dark" : "light") << i << dark;
    }
}

// The current row's pair reads on its background.
inline void check(const QList<Pair> &pairs)
{
    QFETCH(int, pair);
    QFETCH(bool, dark);
    const Pair &p = pairs[pair];
    const QColor ink = p.ink(dark);
    const QColor fill = p.fill(dark);
    const double measured = ratio(ink, fill);
    const double needed = p.large ? 3.0 : 4.5;
    QVERIFY2(measured >= needed, qPrintable(QStringLiteral("%1 on %2: %3:1, needs %4:1")
                                                .arg(ink.name(), fill.name())
                                                .arg(measured, 0, 'f', 2)
                                                .arg(needed)));
}

} // namespace Contrast
