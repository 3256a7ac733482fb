/*
 * Translates numeric icon codes into symbol names through one constant hash, which both public
 * functions read.
 */
#include "ShGlyph.h"

#include <QHash>

namespace {

// Built on the first call and then shared; C++ makes that first initialisation thread-safe. Each
// code may appear only once as a key, but names can repeat: 0xE711 and 0xE8BB both give "xmark",
// so a name does not lead back to a single code.
const QHash<quint32, QString> &table()
{
    static const QHash<quint32, QString> map = {
        {0xE70B, QStringLiteral("note.text")},
        {0xE70D, QStringLiteral("chevron.down")},
        {0xE70E, QStringLiteral("chevron.up")},
        {0xE70F, QStringLiteral("pencil")},
        {0xE710, QStringLiteral("plus")},
        {0xE711, QStringLiteral("xmark")},
        {0xE712, QStringLiteral("ellipsis")},
        {0xE713, QStringLiteral("gearshape")},
        {0xE714, QStringLiteral("video")},
        {0xE71B, QStringLiteral("link")},
        {0xE721, QStringLiteral("magnifyingglass")},
        {0xE72A, QStringLiteral("arrow.right")},
        {0xE72B, QStringLiteral("arrow.left")},
        {0xE72C, QStringLiteral("arrow.clockwise")},
        {0xE72E, QStringLiteral("lock")},
        {0xE73E, QStringLiteral("checkmark")},
        {0xE74D, QStringLiteral("trash")},
        {0xE768, QStringLiteral("play")},
        {0xE76B, QStringLiteral("chevron.left")},
        {0xE76C, QStringLiteral("chevron.right")},
        {0xE77B, QStringLiteral("person")},
        {0xE787, QStringLiteral("calendar")},
        {0xE7BA, QStringLiteral("exclamationmark.triangle")},
        {0xE80F, QStringLiteral("house")},
        {0xE81C, QStringLiteral("clock.arrow.circlepath")},
        {0xE896, QStringLiteral("arrow.down.to.line")},
        {0xE8A7, QStringLiteral("arrow.up.right.square")},
        {0xE8B2, QStringLiteral("film")},
        {0xE8BB, QStringLiteral("xmark")},
        {0xE8BD, QStringLiteral("message")},
        {0xE8C8, QStringLiteral("doc.on.doc")},
        {0xE8EA, QStringLiteral("laptopcomputer.and.iphone")},
        {0xE8F2, QStringLiteral("bubble.left.and.bubble.right")},
        {0xE946, QStringLiteral("info.circle")},
        {0xE9D5, QStringLiteral("checklist")},
        {0xEC92, QStringLiteral("calendar.badge.clock")},
        {0xEDC6, QStringLiteral("pencil.and.outline")},
    };
    return map;
}

} // namespace

ShGlyph::ShGlyph(QObject *parent)
    : QObject(parent)
{
}

QString ShGlyph::symbol(quint32 code)
{
    // 0xE713 gives "gearshape", while a code without an entry, such as 0, gives "questionmark", so
    // a caller never gets an empty name and cannot tell a missing code from the result alone.
    return table().value(code, QStringLiteral("questionmark"));
}

QList<quint32> ShGlyph::codes()
{
    // A hash keeps no order, so the codes come neither sorted nor in the order of the table; sort
    // them where order matters.
    return table().keys();
}
