#pragma once
// Agenda items for the meeting reminders' tests, the home page's agenda as the reminders'
// only source, and a hand-moved clock and windows for them.

#include "ShAgendaItem.h"
#include "ShDates.h"
#include "ShHomeModel.h"
#include "ShReminders.h"
#include "TandroService.h"

#include <QDateTime>
#include <QList>
#include <QPair>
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

// The reminders' clock and windows as a test sets them; later work waits in `later` until the
// test runs it.
class RemindersEnvDouble : public ShReminders::Env
{
public:
    QDateTime clock;
    QList<QPair<double, std::function<void()>>> waiting;
    std::optional<QString> live;
    bool active = true;
    bool mainUp = true;
    int attention = 0;

    QDateTime now() const override { return clock; }
    void later(double seconds, std::function<void()> work) override { waiting.append({seconds, std::move(work)}); }
    std::optional<QString> liveMeeting() const override { return live; }
    bool appActive() const override { return active; }
    bool mainWindowUp() const override { return mainUp; }
    void requestAttention() override { ++attention; }
};
