/*
 * Flattens the nested sections into one list, each heading followed by its conversations, so that
 * a single view can draw the whole sidebar. setSections() builds the entries and passes them to
 * apply(); data() then answers from the held entries. Headings and conversations share one entry
 * type, and the heading flag tells which half of it is filled. The spoken helpers put an entry's
 * state into one sentence.
 */
#include "PgChatSidebar.h"

#include "PgChatK.h"

void PgChatSidebar::setSections(const QList<PgChatSection> &sections)
{
    QList<PgChatEntry> flat;
    for (const PgChatSection &s : sections) {
        PgChatEntry h;
        h.heading = true;
        h.section = s;
        // The conversations follow as entries of their own, so the heading's copy of the section
        // drops them.
        h.section.rows.clear();
        flat << h;
        // Sections with two and zero rows give four entries: heading, row, row, heading. The open
        // flag is not consulted, so the caller decides which rows a collapsed section brings.
        for (const PgChatListRow &r : s.rows) {
            PgChatEntry e;
            // A conversation entry knows its section only by number; label, open, empty and badge
            // keep their defaults.
            e.section.sec = s.sec;
            e.row = r;
            flat << e;
        }
    }
    apply(flat);
}

namespace {

// ", 3 unread", or ", unread" for a mark that carries no count.
QString spokenUnread(int unread)
{
    if (unread > 0)
        return QStringLiteral(", %1 unread").arg(unread);
    return unread < 0 ? QStringLiteral(", unread") : QString();
}

} // namespace

QString PgChatSidebar::spokenRow(const PgChatListRow &row)
{
    // The Untitled fallback applies to the spoken text only; TitleRole passes an empty title on as
    // it is.
    QString text = row.item.title.isEmpty() ? QStringLiteral("Untitled") : PgChatK::shown(row.item.title);
    // Any kind other than 0 and 1 is spoken as a meeting chat.
    text += row.item.kind == 1   ? QStringLiteral(", channel")
            : row.item.kind == 0 ? QStringLiteral(", direct message")
                                 : QStringLiteral(", meeting chat");
    if (row.item.live)
        text += QStringLiteral(", meeting in progress");
    if (row.item.archived)
        text += QStringLiteral(", archived");
    // Unread comes last: an archived channel Algebra with 3 unread reads "Algebra, channel,
    // archived, 3 unread".
    return text + spokenUnread(row.unread);
}

QString PgChatSidebar::spokenHeading(const PgChatSection &section)
{
    const QString text = section.label + (section.open ? QStringLiteral(", expanded") : QStringLiteral(", collapsed"));
    return text + spokenUnread(section.badge);
}

QVariant PgChatSidebar::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PgChatEntry &e = m_rows.at(index.row());
    switch (role) {
    case EntryIdRole:
        return e.id();
    case HeadingRole:
        return e.heading;
    case SecRole:
        return e.section.sec;
    case LabelRole:
        return e.section.label;
    case OpenRole:
        return e.section.open;
    case EmptyRole:
        return e.section.empty;
    case BadgeRole:
        return e.section.badge;
    case KindRole:
        // A heading also answers 0 here, the number of a direct message, so the heading role has
        // to be checked before this one means anything.
        return e.row.item.kind;
    case ConvIdRole:
        return e.row.item.id;
    case TitleRole:
        return PgChatK::shown(e.row.item.title);
    case SelectedRole:
        return e.row.selected;
    case UnreadRole:
        return e.row.unread;
    case ArchivedRole:
        return e.row.item.archived;
    case PlatformRole:
        return e.row.item.platform;
    case LiveRole:
        return e.row.item.live;
    case SpokenRole:
        return e.heading ? spokenHeading(e.section) : spokenRow(e.row);
    default:
        return {};
    }
}

QHash<int, QByteArray> PgChatSidebar::roleNames() const
{
    return {{EntryIdRole, "entryId"},   {HeadingRole, "heading"},   {SecRole, "sec"},           {LabelRole, "label"},
            {OpenRole, "open"},         {EmptyRole, "empty"},       {BadgeRole, "badge"},       {KindRole, "kind"},
            {ConvIdRole, "convId"},     {TitleRole, "title"},       {SelectedRole, "selected"}, {UnreadRole, "unread"},
            {ArchivedRole, "archived"}, {PlatformRole, "platform"}, {LiveRole, "live"},         {SpokenRole, "spoken"}};
}
