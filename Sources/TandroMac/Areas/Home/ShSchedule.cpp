#include "ShSchedule.h"

#include "ShScheduleHost.h"

ShSchedule::ShSchedule(QObject *parent)
    : QObject(parent)
{
}

bool ShSchedule::available() const
{
    return ShScheduleHost::current() != nullptr;
}

QString ShSchedule::unavailableTip()
{
    return QStringLiteral("Scheduling is not available in this build");
}

void ShSchedule::open(const QVariant &date)
{
    ShScheduleHost *host = ShScheduleHost::current();
    if (!host)
        return;
    const QDateTime when = date.toDateTime();
    host->openNew(when.isValid() ? std::optional<QDateTime>(when) : std::nullopt);
}

void ShSchedule::edit(const QString &meetingId, const QString &topic, const QDateTime &start, const QDateTime &end,
                      const QString &passcode)
{
    if (ShScheduleHost *host = ShScheduleHost::current())
        host->openEdit(meetingId, topic, start, end, passcode);
}
