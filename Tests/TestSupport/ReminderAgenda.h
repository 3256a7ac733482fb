#pragma once
// Agenda items for the meeting reminders' tests, and the home page's agenda as the reminders'
// only source.

#include "ShAgendaItem.h"
#include "ShDates.h"
#include "ShHomeModel.h"
#include "TandroService.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace ReminderAgenda {

// A meeting that starts `secondsFromNow` after `now`, as the agenda lists it.
inline ShAgendaItem meeting(const QDateTime &now, const QString &id, const QString &topic, qint64 secondsFromNow)
{
    ShAgendaItem item;
    item.start = now.addSecs(secondsFromNow);
    item.iso = ShDates::isoUtc(item.start);
    item.meetingId = id;
    item.topic = topic;
    item.meta = QStringLiteral("Meeting ID ") + id;
    return item;
}

// The reminders work from the home page's agenda while the service's agenda fails.
inline void useHomeAgenda(TandroService &service, const QList<ShAgendaItem> &items)
{
    service.injectFault(QStringLiteral("GET"), QStringLiteral("/v1/meetings/agenda"),
                        {500, R"({"message":"down"})", 0, -1});
    ShHomeModel::shared().setAgendaItems(items);
}

} // namespace ReminderAgenda
