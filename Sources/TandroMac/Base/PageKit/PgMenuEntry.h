#pragma once
// One row of a page's popup menu, as page code describes it.

#include <QColor>
#include <QJSValue>
#include <QString>

#include <optional>

struct PgMenuEntry
{
    int id = 0;
    QString title;
    std::optional<bool> checked; // none: the row has no check mark
    bool separator = false;
    bool danger = false;
    quint32 glyph = 0;
    std::optional<QColor> tint;

    // From a view's plain object; missing fields keep their defaults.
    static PgMenuEntry fromJs(const QJSValue &value);
};
