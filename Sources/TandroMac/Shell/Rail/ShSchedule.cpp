#include "ShSchedule.h"

#include "ShHooks.h"

void ShSchedule::edit(const QString &meetingId, const QString &topic, const QDateTime &start, const QDateTime &end,
                      const QString &passcode)
{
    ShHooks::call(ShHooks::shared().scheduleEdit, meetingId, topic, start, end, passcode);
}
