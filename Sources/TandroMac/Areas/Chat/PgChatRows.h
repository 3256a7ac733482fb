#pragma once
// The rendered message rows of the open conversation, as the message list draws them.

#include "PgChatListBase.h"
#include "PgChatRecords.h"

#include <QQmlEngine>

class PgChatRows : public PgChatListBase<PgChatRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the chat model owns its rows")

public:
    enum Role {
        RowIdRole = Qt::UserRole + 1,
        KindRole,
        TextRole,
        PrivRole,
        AuthorRole,
        GuestRole,
        TimeRole,
        MessagesRole,
        // A system row's pill (time and what happened), and whether the meeting's sentence
        // goes under it; a private group's "Privately to" line.
        SystemLineRole,
        MeetingStartedRole,
        PrivateLineRole,
        FromMeetingRole,
        // The pill's two parts, drawn in two weights.
        SystemTimeRole,
        SystemSuffixRole
    };
    Q_ENUM(Role)

    using PgChatListBase::PgChatListBase;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    Q_INVOKABLE int indexOf(const QString &rowId) const;

    // "h:mm a" of a message's ticks, empty for none.
    static QString timeOf(quint64 ticks);
    // The date and time of a message's ticks ("MMM d, h:mm a"), empty for none.
    static QString whenOf(quint64 ticks);
    // What a system row says after its time.
    static QString systemSuffix(const PgChatMsg &m);
    static QString privateLine(const PgChatMsg &m);

protected:
    QString idOf(const PgChatRow &row) const override { return row.id; }
};
