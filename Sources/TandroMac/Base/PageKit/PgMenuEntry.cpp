/*
 * Copies a script object field by field into an entry, starting from the defaults; a value that is
 * not an object gives a plain default entry. The id, title, check mark and glyph are taken only
 * when they have the right type.
 */
#include "PgMenuEntry.h"

#include <QVariant>

PgMenuEntry PgMenuEntry::fromJs(const QJSValue &value)
{
    PgMenuEntry e;
    if (!value.isObject())
        return e;
    const QJSValue id = value.property(QStringLiteral("id"));
    if (id.isNumber())
        e.id = id.toInt();
    const QJSValue title = value.property(QStringLiteral("title"));
    if (title.isString())
        e.title = title.toString();
    const QJSValue checked = value.property(QStringLiteral("checked"));
    if (checked.isBool())
        e.checked = checked.toBool();
    // These two follow script truthiness instead of a type check: a missing field is false and the
    // number 1 is true.
    e.separator = value.property(QStringLiteral("separator")).toBool();
    e.danger = value.property(QStringLiteral("danger")).toBool();
    const QJSValue glyph = value.property(QStringLiteral("glyph"));
    if (glyph.isNumber())
        e.glyph = glyph.toUInt();
    const QJSValue tint = value.property(QStringLiteral("tint"));
    if (!tint.isUndefined() && !tint.isNull()) {
        // A value that makes no valid colour leaves tint unset, so the row falls back to its
        // danger or normal ink.
        const QColor color = tint.toVariant().value<QColor>();
        if (color.isValid())
            e.tint = color;
    }
    return e;
}
