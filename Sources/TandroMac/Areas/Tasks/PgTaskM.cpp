/*
 * Works out a meeting's people from its seats, picks and orders the meeting's tasks, and words
 * their rows. Each function depends only on its arguments, with an empty user id standing for
 * nobody known. The seat list is reduced to accounts and a guest count first; the task functions
 * then compare account ids with owners and assignees.
 */
#include "PgTaskM.h"

#include "PgTaskDates.h"
#include "ShText.h"

#include <QSet>

#include <algorithm>

namespace PgTaskM {

QString userIdFromIdentity(const QString &identity)
{
    // Six characters are the prefix plus at least one more, so the id returned is never empty for
    // a match.
    if (identity.contains(u'|') || ShText::graphemes(identity) < 6 || !identity.startsWith(QLatin1String("host-")))
        return {};
    QString rest = identity.mid(5);
    // The suffix goes only when something stands before it: "host-ab1-native" gives "ab1", while
    // "host--native" keeps "-native".
    if (ShText::graphemes(rest) > 7 && rest.endsWith(QLatin1String("-native")))
        rest.chop(7);
    return rest;
}

PgTaskMeetingPeople peopleFromIdentities(const QList<PgTaskMeetingSeat> &seats, const QString &me)
{
    PgTaskMeetingPeople out;
    QSet<QString> seen;
    for (const PgTaskMeetingSeat &seat : seats) {
        if (seat.identity.isEmpty() || seat.identity == QLatin1String("__self__") || seat.identity.contains(u'|'))
            continue;
        // An account named by the seat outranks one read from the identity. With neither, the seat
        // counts as a guest, and guests are counted per seat.
        const QString uid = seat.userId.isEmpty() ? userIdFromIdentity(seat.identity) : seat.userId;
        if (uid.isEmpty()) {
            ++out.guests;
            continue;
        }
        // Someone present on two devices is listed once, under the name of the first seat.
        if (uid == me || seen.contains(uid))
            continue;
        seen.insert(uid);
        out.people.append(PgTaskPerson{uid, seat.name.isEmpty() ? seat.identity : seat.name, {}});
    }
    std::stable_sort(out.people.begin(), out.people.end(), [](const PgTaskPerson &a, const PgTaskPerson &b) {
        // Normalizing makes composed and decomposed accents compare equal, and UCS-4 orders by
        // code point, which UTF-16 units do not. Case matters, so "Zoe" precedes "adam". Equal
        // names keep seat order.
        return a.name.normalized(QString::NormalizationForm_C).toUcs4() <
               b.name.normalized(QString::NormalizationForm_C).toUcs4();
    });
    return out;
}

QList<PgTask> meetingTasks(const QList<PgTask> &tasks, const QString &meetingId, const QString &me, bool canCreate)
{
    // Without this, an empty id would match the tasks that belong to no meeting.
    if (meetingId.isEmpty())
        return {};
    QList<PgTask> kept;
    for (const PgTask &t : tasks) {
        if (t.trashed || t.meetingId != meetingId)
            continue;
        const bool mine =
            t.ownerId == me || (!me.isEmpty() && std::any_of(t.assignees.cbegin(), t.assignees.cend(),
                                                             [&me](const PgTaskPerson &p) { return p.id == me; }));
        if (canCreate || mine)
            kept.append(t);
    }
    // Open tasks come before done ones, dated before undated, then earlier due days, then the
    // larger createdAt. Each test returns only on a difference, which the sort needs for a
    // consistent order.
    std::stable_sort(kept.begin(), kept.end(), [](const PgTask &a, const PgTask &b) {
        const bool ad = a.status == PgTaskStatus::Done, bd = b.status == PgTaskStatus::Done;
        if (ad != bd)
            return !ad;
        const QString ak = a.due.left(10), bk = b.due.left(10);
        if (ak.isEmpty() != bk.isEmpty())
            return !ak.isEmpty();
        if (ak != bk)
            return ak < bk;
        return a.createdAt > b.createdAt;
    });
    return kept;
}

// Seeing a task is not enough to tick it: a user with canCreate sees the whole meeting's tasks but
// must own one or be assigned to it.
bool canCheck(const PgTask &task, const QString &me)
{
    if (task.trashed || me.isEmpty())
        return false;
    return task.ownerId == me || std::any_of(task.assignees.cbegin(), task.assignees.cend(),
                                             [&me](const PgTaskPerson &p) { return p.id == me; });
}

QString assigneeLabel(const PgTask &task)
{
    if (task.assignees.isEmpty())
        return QStringLiteral("Not assigned");
    QStringList names;
    // Two names at most, then the rest as a number: four assignees give "Ann, Bo +2".
    for (qsizetype i = 0; i < std::min<qsizetype>(2, task.assignees.size()); ++i) {
        const PgTaskPerson &p = task.assignees.at(i);
        names << (p.name.isEmpty() ? p.email : p.name);
    }
    QString out = names.join(QStringLiteral(", "));
    if (task.assignees.size() > 2)
        out += QStringLiteral(" +") + QString::number(task.assignees.size() - 2);
    return out;
}

bool overdue(const PgTask &task, const QString &today)
{
    const auto d = PgTaskK::parseDay(task.due);
    const auto t = PgTaskK::parseDay(today);
    // Strictly before today, so a task due today is not overdue; an unreadable date never is.
    return task.status != PgTaskStatus::Done && d && t && *d < *t;
}

QString metaLine(const PgTask &task, const QString &today, bool host)
{
    QString due;
    if (task.status == PgTaskStatus::Done) {
        due = QStringLiteral("Completed");
    } else {
        const QString label = PgTaskK::dueLabel(task, today);
        if (!label.isEmpty())
            due = (overdue(task, today) ? QStringLiteral("Overdue \u00B7 ") : QStringLiteral("Due ")) + label;
    }
    const QString people =
        host ? assigneeLabel(task) : (task.ownerName.isEmpty() ? QString() : QStringLiteral("From ") + task.ownerName);
    if (!due.isEmpty() && !people.isEmpty())
        return due + QStringLiteral(" \u00B7 ") + people;
    // At most one part is filled here, so joining them needs no separator.
    return due + people;
}

} // namespace PgTaskM
