#pragma once
// The in-meeting tasks panel's rules: who in the room can be given a task, which tasks of the
// meeting the user sees and in what order, who may tick one, and the rows' texts. Pure.

#include "TdxField.h"

#include "PgTask.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

struct PgTaskMeetingSeat
{
    Q_GADGET
    QML_VALUE_TYPE(pgTaskSeat)
    TDX_FIELD(QString, identity, {})
    TDX_FIELD(QString, name, {})
    // The account the meeting knows behind a seat whose identity carries none; may be empty.
    TDX_FIELD(QString, userId, {})

    // For the panel's change signals, which compare what they publish.
    bool operator==(const PgTaskMeetingSeat &) const = default;
};

struct PgTaskMeetingPeople
{
    QList<PgTaskPerson> people;
    int guests = 0;
};

namespace PgTaskM {

QString userIdFromIdentity(const QString &identity);
PgTaskMeetingPeople peopleFromIdentities(const QList<PgTaskMeetingSeat> &seats, const QString &me);
QList<PgTask> meetingTasks(const QList<PgTask> &tasks, const QString &meetingId, const QString &me, bool canCreate);
bool canCheck(const PgTask &task, const QString &me);
QString assigneeLabel(const PgTask &task);
// The row's second line: due or completed, then assignees (host) or the owner (learner).
QString metaLine(const PgTask &task, const QString &today, bool host);
bool overdue(const PgTask &task, const QString &today);

} // namespace PgTaskM
