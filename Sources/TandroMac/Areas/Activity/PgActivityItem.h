#pragma once
// One Activity Center entry; its id is also its read mark's key.

#include <QString>

struct PgActivityItem
{
    QString id;
    QString kind;
    QString title;
    QString body;
    QString at;
    QString product;
    bool focus = false;
    bool unread = false;
    QString recId;
    QString noteId;
    QString meetingId;
    QString topic;
    QString meta;
    QString taskId;

    bool operator==(const PgActivityItem &) const = default;
};
