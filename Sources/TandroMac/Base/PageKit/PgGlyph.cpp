/*
 * Translates numeric icon codes into symbol names through one fixed table. A lookup goes from
 * symbol to the shared table and always comes back with a name, because a code without a row gets
 * a placeholder symbol. Nothing is changed after the table is built, so lookups do not depend on
 * earlier calls.
 */
#include "PgGlyph.h"

PgGlyph::PgGlyph(QObject *parent)
    : QObject(parent)
{
}

// Hands out the table itself by const reference, so callers can read or walk it without a copy.
// QHash keeps no fixed order, so a caller that lists the rows has to sort them itself if order
// matters.
const QHash<quint32, QString> &PgGlyph::map()
{
    // Built on the first call and kept from then on; C++ makes this first set-up happen once even
    // when threads race for it. Several codes may share a name, as 0xE711 and 0xE8BB both give
    // "xmark", so a name cannot be turned back into one code. A code may have only one row, since
    // a hash holds one value per key.
    static const QHash<quint32, QString> table = {
        {0xE70D, QStringLiteral("chevron.down")},
        {0xE76C, QStringLiteral("chevron.right")},
        {0xE76B, QStringLiteral("chevron.left")},
        {0xE70E, QStringLiteral("chevron.up")},
        {0xE713, QStringLiteral("gearshape")},
        {0xE710, QStringLiteral("plus")},
        {0xE8BD, QStringLiteral("message")},
        {0xE712, QStringLiteral("ellipsis")},
        {0xE787, QStringLiteral("calendar")},
        {0xE716, QStringLiteral("person.2")},
        {0xE7B8, QStringLiteral("archivebox")},
        {0xE735, QStringLiteral("star.fill")},
        {0xE734, QStringLiteral("star")},
        {0xE721, QStringLiteral("magnifyingglass")},
        {0xE8A5, QStringLiteral("doc")},
        {0xE73A, QStringLiteral("checkmark.square")},
        {0xE739, QStringLiteral("square")},
        {0xE714, QStringLiteral("video")},
        {0xE724, QStringLiteral("paperplane")},
        {0xE8B2, QStringLiteral("film")},
        {0xE711, QStringLiteral("xmark")},
        {0xE8BB, QStringLiteral("xmark")},
        {0xE74D, QStringLiteral("trash")},
        {0xE70F, QStringLiteral("pencil")},
        {0xE8C8, QStringLiteral("doc.on.doc")},
        {0xE77B, QStringLiteral("person")},
        {0xE715, QStringLiteral("envelope")},
        {0xE717, QStringLiteral("phone")},
        {0xE72C, QStringLiteral("arrow.clockwise")},
        {0xE896, QStringLiteral("arrow.down.to.line")},
        {0xE72D, QStringLiteral("square.and.arrow.up")},
        {0xE71B, QStringLiteral("link")},
        {0xE823, QStringLiteral("clock")},
        {0xE8FB, QStringLiteral("checkmark")},
        {0xE73E, QStringLiteral("checkmark")},
        {0xE7BA, QStringLiteral("exclamationmark.triangle")},
        {0xE946, QStringLiteral("info.circle")},
        {0xE768, QStringLiteral("play.fill")},
        {0xE769, QStringLiteral("pause.fill")},
        {0xE72B, QStringLiteral("arrow.left")},
        {0xE72A, QStringLiteral("arrow.right")},
        {0xE8FD, QStringLiteral("list.bullet")},
        {0xF0E2, QStringLiteral("square.grid.2x2")},
        {0xE71C, QStringLiteral("line.3.horizontal.decrease")},
        {0xE8CB, QStringLiteral("arrow.up.arrow.down")},
        {0xE8B7, QStringLiteral("folder")},
        {0xE74E, QStringLiteral("square.and.arrow.down")},
        {0xE7C3, QStringLiteral("doc.text")},
        {0xE720, QStringLiteral("mic")},
        {0xEA8F, QStringLiteral("bell")},
        {0xE930, QStringLiteral("checkmark.circle")},
        {0xEC92, QStringLiteral("calendar.badge.clock")},
        {0xE8A7, QStringLiteral("arrow.up.right.square")},
        {0xE9D5, QStringLiteral("checklist")},
        {0xEA3A, QStringLiteral("circle")},
        {0xE779, QStringLiteral("person.crop.circle")},
        {0xE825, QStringLiteral("building.columns")},
        {0xE8F1, QStringLiteral("building.2")},
        {0xE72E, QStringLiteral("lock")},
        {0xE785, QStringLiteral("lock.open")},
        {0xE8D4, QStringLiteral("person.crop.rectangle")},
        {0xE8FA, QStringLiteral("person.badge.plus")},
        {0xE774, QStringLiteral("globe")},
        {0xE777, QStringLiteral("arrow.counterclockwise")},
        {0xE8AC, QStringLiteral("pencil")},
        {0xE7A7, QStringLiteral("arrow.uturn.backward")},
        {0xE765, QStringLiteral("keyboard")},
        {0xEA3B, QStringLiteral("circle.fill")},
        {0xE7C1, QStringLiteral("flag")},
    };
    return table;
}

// The result is never empty: 0xE713 gives "gearshape", while 0 or 0xE999, which have no row, give
// the dashed question mark.
QString PgGlyph::symbol(quint32 code)
{
    // Unlike the index operator of a non-const QHash, value adds no row for an unknown code.
    return map().value(code, QStringLiteral("questionmark.square.dashed"));
}
