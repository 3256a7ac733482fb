/*
 * Holds plain value types with no logic beyond building ids and comparing. They nest: a
 * conversation sits in a list row, list rows in a section, and messages in a rendered row. Where
 * equality is defaulted it compares each field, nested records included, so a field added later
 * takes part without further work.
 */
#pragma once
// The records the chat page passes around: conversations, messages, rendered rows, sidebar
// entries, members, resources and link previews.

#include "ShRowFields.h"

#include <QList>
#include <QString>
#include <QVariant>

struct PgChatItem
{
    int kind = 0; // 0 direct message, 1 channel, 2 meeting chat
    QString id;
    QString title;
    QString lastAt;
    QString meetingId;
    int members = 0;
    bool archived = false;
    bool live = false;
    bool platform = false;
    bool operator==(const PgChatItem &) const = default;
};

struct PgChatMsg
{
    QString id;
    QString text;
    QString authorName;
    QString authorKind;
    QString visibility;
    QString toName;
    QString systemKind;
    QString source;
    QString editedAt;
    bool deleted = false;
    bool guest = false;
    // 100-nanosecond steps since 1601; 0 means no time and is drawn as empty text.
    quint64 ticks = 0;
    bool operator==(const PgChatMsg &) const = default;
};

struct PgChatRow
{
    // PgChatRows hands this to the views as a plain int, Older 0 through Group 4, so reordering or
    // inserting values changes the numbers they receive.
    enum Kind { Older, Note, Day, System, Group };
    QString id;
    Kind kind = Note;
    QString text;
    // The first message speaks for the whole row: author, guest flag, time and system wording are
    // read from it alone.
    QList<PgChatMsg> msgs;
    bool priv = false;
    bool operator==(const PgChatRow &) const = default;
};

struct PgChatListRow
{
    PgChatItem item;
    bool selected = false;
    int unread = 0; // a count, -1 unread without one, 0 read
    // Kind and platform are part of the id, so equal conversation ids of different kinds stay
    // apart: kind 1, id a7, platform false gives 1:a7:0.
    QString id() const
    {
        return QString::number(item.kind) + u':' + item.id +
               (item.platform ? QStringLiteral(":1") : QStringLiteral(":0"));
    }
    bool operator==(const PgChatListRow &) const = default;
};

struct PgChatSection
{
    int sec = 0;
    QString label;
    bool open = true;
    bool empty = false;
    // Coded like a row's unread: positive is a count, negative is unread without one, 0 is
    // nothing.
    int badge = 0;
    QList<PgChatListRow> rows;
};

struct PgChatMember
{
    QString id;
    QString name;
    bool guest = false;
    bool host = false;
};

// Also a row of the resources lists.
struct PgChatResource
{
    QString id;
    QString label;
    QString url;
    QString tip;

    QString key() const { return id; }
    static inline const ShRowFields<PgChatResource> fields{{"resId", &PgChatResource::id},
                                                           {"label", &PgChatResource::label},
                                                           {"url", &PgChatResource::url},
                                                           {"tip", &PgChatResource::tip}};
    bool operator==(const PgChatResource &) const = default;
};

struct PgChatUnfurl
{
    bool done = false;
    bool ok = false;
    QString title;
    QString desc;
    QString image;
    QString site;
    bool operator==(const PgChatUnfurl &) const = default;
};
