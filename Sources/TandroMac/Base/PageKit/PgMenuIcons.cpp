/*
 * Picks a menu row's icon code: the row's own if it has one, otherwise one looked up by title in a
 * table built on first use. The lookup is exact and case-sensitive, so rewording a menu title
 * without changing its entry here loses the default icon.
 */
#include "PgMenuIcons.h"

const QHash<QString, quint32> &PgMenuIcons::byTitle()
{
    static const QHash<QString, quint32> table = {
        {QStringLiteral("Play"), 0xE768},
        {QStringLiteral("Open in browser"), 0xE774},
        {QStringLiteral("Open"), 0xE8A7},
        {QStringLiteral("Play in browser"), 0xE768},
        {QStringLiteral("Copy link"), 0xE71B},
        {QStringLiteral("Star"), 0xE734},
        {QStringLiteral("Unstar"), 0xE735},
        {QStringLiteral("Restore"), 0xE777},
        {QStringLiteral("Delete forever"), 0xE74D},
        {QStringLiteral("Rename"), 0xE8AC},
        {QStringLiteral("Duplicate"), 0xE8C8},
        {QStringLiteral("Move to trash"), 0xE74D},
        {QStringLiteral("Mark as not done"), 0xE7A7},
        {QStringLiteral("Mark as done"), 0xE73E},
        {QStringLiteral("Copy task text"), 0xE8C8},
        {QStringLiteral("Keyboard shortcuts"), 0xE765},
    };
    return table;
}

quint32 PgMenuIcons::glyph(quint32 own, const QString &title)
{
    // 0 stands for no icon. With own 0, "Rename" gives 0xE8AC and "rename" gives 0.
    if (own != 0)
        return own;
    return byTitle().value(title, 0);
}
