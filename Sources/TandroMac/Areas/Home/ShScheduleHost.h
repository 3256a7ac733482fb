#pragma once
// The schedule-meeting window as the areas below it reach it: a new meeting (on a day, or
// none) or an edit of a listed one. The meetings area implements it; without one the
// controls that schedule are disabled.

#include <QDateTime>
#include <QString>

#include <optional>

class ShScheduleHost
{
public:
    virtual ~ShScheduleHost() = default;

    virtual void openNew(const std::optional<QDateTime> &date) = 0;
    virtual void openEdit(const QString &meetingId, const QString &topic, const QDateTime &start,
                          const QDateTime &end, const QString &passcode) = 0;
    virtual void close() = 0;
};
