/*
 * Answers the message list's role queries from the rendered rows and turns message ticks and
 * system kinds into display text. data() picks the row and reads it, calling the static text
 * helpers, which work from their arguments alone. roleNames() gives the names under which QML
 * reaches the roles, so a new role needs an entry there as well as a case in data().
 */
#include "PgChatRows.h"

#include "PgChatK.h"
#include "PgDate.h"

#include <QVariantMap>

QString PgChatRows::timeOf(quint64 ticks)
{
    if (ticks == 0)
        return {};
    // Dividing gives whole seconds since 1601 and the subtraction moves the start to 1970:
    // 116444736600000000 ticks become 11644473660 - 11644473600 = 60, one minute past midnight
    // UTC, which is then shifted to local time.
    const qint64 secs = qint64(ticks / 10000000ULL) - 11644473600LL;
    return PgDate::format(QDateTime::fromSecsSinceEpoch(secs).toLocalTime(), QStringLiteral("h:mm a"));
}

QString PgChatRows::whenOf(quint64 ticks)
{
    if (ticks == 0)
        return {};
    // Same arithmetic as timeOf, but PgDate::fmt receives the value in UTC, not already converted
    // to local time.
    const qint64 secs = qint64(ticks / 10000000ULL) - 11644473600LL;
    return PgDate::fmt(QDateTime::fromSecsSinceEpoch(secs, PgDate::utc()), true);
}

QString PgChatRows::systemSuffix(const PgChatMsg &m)
{
    if (m.systemKind == QLatin1String("meeting_ended"))
        return QStringLiteral(" - Meeting ended");
    // A message's own text is used only for kinds other than start and end; a start, or another
    // kind without text, falls through to the last line.
    if (m.systemKind != QLatin1String("meeting_started") && !m.text.isEmpty())
        return QStringLiteral(" - ") + PgChatK::shown(m.text);
    return QStringLiteral(" - Meeting started");
}

QString PgChatRows::privateLine(const PgChatMsg &m)
{
    return QStringLiteral("Privately to ") +
           (m.toName.isEmpty() ? QStringLiteral("a participant") : PgChatK::shown(m.toName));
}

QVariant PgChatRows::data(const QModelIndex &index, int role) const
{
    // A valid index has no negative row, so only the upper bound needs checking.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PgChatRow &r = m_rows.at(index.row());
    switch (role) {
    case RowIdRole:
        return r.id;
    case KindRole:
        return int(r.kind);
    case TextRole:
        // A system row takes its text from its first message; other rows, and a system row without
        // messages, use the text stored on the row.
        return PgChatK::shown(r.kind == PgChatRow::System && !r.msgs.isEmpty() ? r.msgs.first().text : r.text);
    case PrivRole:
        return r.priv;
    case AuthorRole:
        return r.msgs.isEmpty() ? QString() : PgChatK::shown(r.msgs.first().authorName);
    case GuestRole:
        return !r.msgs.isEmpty() && r.msgs.first().guest;
    case TimeRole:
        return r.msgs.isEmpty() ? QString() : whenOf(r.msgs.first().ticks);
    case SystemLineRole: {
        const PgChatMsg m = r.msgs.isEmpty() ? PgChatMsg{} : r.msgs.first();
        return whenOf(m.ticks) + systemSuffix(m);
    }
    case SystemTimeRole:
        return r.msgs.isEmpty() ? QString() : whenOf(r.msgs.first().ticks);
    case SystemSuffixRole:
        return systemSuffix(r.msgs.isEmpty() ? PgChatMsg{} : r.msgs.first());
    case MeetingStartedRole:
        return !r.msgs.isEmpty() && r.msgs.first().systemKind == QLatin1String("meeting_started");
    case PrivateLineRole:
        return r.priv ? privateLine(r.msgs.isEmpty() ? PgChatMsg{} : r.msgs.first()) : QString();
    case FromMeetingRole:
        return !r.msgs.isEmpty() && r.msgs.first().source == QLatin1String("meeting");
    case MessagesRole: {
        QVariantList out;
        // A deleted message keeps its entry, id and time but gives up its text and url, so the
        // view can mark the place without receiving the content. The url is looked for in the raw
        // text, not in the form prepared for display.
        for (const PgChatMsg &m : r.msgs)
            out.append(QVariantMap{{QStringLiteral("id"), m.id},
                                   {QStringLiteral("text"), m.deleted ? QString() : PgChatK::shown(m.text)},
                                   {QStringLiteral("deleted"), m.deleted},
                                   {QStringLiteral("edited"), !m.editedAt.isEmpty()},
                                   {QStringLiteral("time"), timeOf(m.ticks)},
                                   {QStringLiteral("url"), m.deleted ? QString() : PgChatK::firstUrl(m.text)}});
        return out;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> PgChatRows::roleNames() const
{
    return {{RowIdRole, "rowId"},
            {KindRole, "kind"},
            {TextRole, "text"},
            {PrivRole, "priv"},
            {AuthorRole, "author"},
            {GuestRole, "guest"},
            {TimeRole, "time"},
            {MessagesRole, "messages"},
            {SystemLineRole, "systemLine"},
            {MeetingStartedRole, "meetingStarted"},
            {PrivateLineRole, "privateLine"},
            {FromMeetingRole, "fromMeeting"},
            {SystemTimeRole, "systemTime"},
            {SystemSuffixRole, "systemSuffix"}};
}

int PgChatRows::indexOf(const QString &rowId) const
{
    // Compares from the top, so the first match wins; an empty list or an unknown id gives -1.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).id == rowId)
            return int(i);
    return -1;
}
