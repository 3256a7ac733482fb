/*
 * Translates between the service's JSON and PgTask values. On the way in, listFromJson() finds the
 * array of tasks and hands each object to fromObj(), which reads every field through small helpers
 * that fall back to a default instead of failing. On the way out, toPatch() writes a chosen part
 * of the fields, with one fixed spelling for each status and priority. The functions share no
 * state, so they can be called in any order.
 */
#include "PgTask.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <climits>

namespace PgTaskK {

namespace {

// Numbers are not turned into text: an "id" of 42 reads as empty, the same as a missing key.
QString text(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

// A person may come as a bare id string or as an object. Anything else gives an empty person,
// which fromObj() drops for its empty id.
PgTaskPerson personFrom(const QJsonValue &v)
{
    if (v.isString())
        return PgTaskPerson{v.toString(), {}, {}};
    if (!v.isObject())
        return {};
    const QJsonObject o = v.toObject();
    PgTaskPerson p{text(o, QStringLiteral("id")), text(o, QStringLiteral("name")), text(o, QStringLiteral("email"))};
    // "userId" counts only when "id" is missing, empty or not a string.
    if (p.id.isEmpty())
        p.id = text(o, QStringLiteral("userId"));
    return p;
}

quint64 versionFrom(const QJsonValue &v)
{
    if (!v.isDouble())
        return 1;
    const double d = v.toDouble();
    // Written as a negation so that NaN is refused too. The upper bound stays below 2^64, about
    // 1.8447e19, because converting a larger double to quint64 is undefined. Fractions are cut, so
    // 3.7 gives 3; a refused value gives 1, the default of PgTask.
    if (!(d >= 1.0) || d >= 1.8e19)
        return 1;
    return quint64(d);
}

} // namespace

PgTaskStatus statusFrom(const QString &t)
{
    if (t == QLatin1String("done") || t == QLatin1String("completed"))
        return PgTaskStatus::Done;
    if (t == QLatin1String("in_progress") || t == QLatin1String("inprogress") || t == QLatin1String("in-progress") ||
        t == QLatin1String("doing"))
        return PgTaskStatus::InProgress;
    return PgTaskStatus::Todo;
}

PgTaskPriority priorityFrom(const QString &t)
{
    // Several words fold into one value, so a task read as "urgent" is written back as "high" by
    // priorityText().
    if (t == QLatin1String("high") || t == QLatin1String("urgent"))
        return PgTaskPriority::High;
    if (t == QLatin1String("medium") || t == QLatin1String("med") || t == QLatin1String("normal"))
        return PgTaskPriority::Medium;
    if (t == QLatin1String("low"))
        return PgTaskPriority::Low;
    return PgTaskPriority::None;
}

QString statusText(PgTaskStatus s)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // here when a status is added.
    switch (s) {
    case PgTaskStatus::InProgress:
        return QStringLiteral("in_progress");
    case PgTaskStatus::Done:
        return QStringLiteral("done");
    case PgTaskStatus::Todo:
        break;
    }
    return QStringLiteral("todo");
}

QString priorityText(PgTaskPriority p)
{
    switch (p) {
    case PgTaskPriority::Low:
        return QStringLiteral("low");
    case PgTaskPriority::Medium:
        return QStringLiteral("medium");
    case PgTaskPriority::High:
        return QStringLiteral("high");
    case PgTaskPriority::None:
        break;
    }
    return QStringLiteral("none");
}

bool getBool(const QJsonObject &obj, const QString &key, bool fallback)
{
    const QJsonValue v = obj.value(key);
    if (v.isBool())
        return v.toBool();
    // Numbers count as flags, with 0 as false. A string such as "true" is neither type and gives
    // the fallback.
    if (v.isDouble())
        return v.toDouble() != 0.0;
    return fallback;
}

bool getTrashed(const QJsonObject &obj)
{
    const QJsonValue flag = obj.value(QStringLiteral("trashed"));
    // A boolean or numeric flag decides alone: "trashed": false wins over a filled "trashedAt".
    // The time stamp is consulted only when the flag is missing or of another type.
    if (flag.isBool() || flag.isDouble())
        return getBool(obj, QStringLiteral("trashed"), false);
    const QJsonValue at = obj.value(QStringLiteral("trashedAt"));
    return at.isString() && !at.toString().isEmpty();
}

PgTask fromObj(const QJsonObject &o)
{
    PgTask t;
    t.id = text(o, QStringLiteral("id"));
    t.title = text(o, QStringLiteral("title"));
    t.notes = text(o, QStringLiteral("notes"));
    t.status = statusFrom(text(o, QStringLiteral("status")));
    t.priority = priorityFrom(text(o, QStringLiteral("priority")));
    t.due = text(o, QStringLiteral("due"));
    t.completedAt = text(o, QStringLiteral("completedAt"));
    t.createdAt = text(o, QStringLiteral("createdAt"));
    t.updatedAt = text(o, QStringLiteral("updatedAt"));
    t.ownerId = text(o, QStringLiteral("ownerId"));
    t.ownerName = text(o, QStringLiteral("ownerName"));
    // toArray() gives an empty array for a missing or mistyped value, so the loop is then skipped.
    for (const QJsonValue &v : o.value(QStringLiteral("assignees")).toArray()) {
        const PgTaskPerson p = personFrom(v);
        if (!p.id.isEmpty())
            t.assignees.append(p);
    }
    t.meetingId = text(o, QStringLiteral("meetingId"));
    t.meetingTopic = text(o, QStringLiteral("meetingTopic"));
    t.starred = getBool(o, QStringLiteral("starred"), false);
    t.trashed = getTrashed(o);
    for (const QJsonValue &v : o.value(QStringLiteral("checklist")).toArray()) {
        // A bare string is an entry not yet done. Entries that are neither string nor object are
        // dropped, while an object without text is kept with an empty one, so the count shown can
        // include blank entries.
        if (v.isString()) {
            t.checklist.append(PgTaskCheck{v.toString(), false});
        } else if (v.isObject()) {
            const QJsonObject c = v.toObject();
            const QJsonValue done = c.value(QStringLiteral("done"));
            t.checklist.append(
                PgTaskCheck{text(c, QStringLiteral("text")),
                            (done.isBool() && done.toBool()) || (done.isDouble() && done.toDouble() != 0.0)});
        }
    }
    t.version = versionFrom(o.value(QStringLiteral("version")));
    return t;
}

std::optional<QList<PgTask>> listFromJson(const QByteArray &body)
{
    // Bare top-level values parse too, and are then refused below.
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    // An empty optional means the body was refused; a valid body without tasks gives an empty list
    // instead, and callers can tell the two apart.
    if (err.error != QJsonParseError::NoError)
        return std::nullopt;
    QJsonArray list;
    if (doc.isArray()) {
        list = doc.array();
    } else if (doc.isObject()) {
        const QJsonObject o = doc.object();
        // The presence of "items" decides, not its type: if it is there but is not an array, the
        // body is refused even when "tasks" holds one.
        const QJsonValue v =
            o.contains(QStringLiteral("items")) ? o.value(QStringLiteral("items")) : o.value(QStringLiteral("tasks"));
        if (!v.isArray())
            return std::nullopt;
        list = v.toArray();
    } else {
        return std::nullopt;
    }
    QList<PgTask> out;
    for (const QJsonValue &v : list) {
        // One odd element doesn't spoil the list: [{...}, 5] gives a single task.
        if (v.isObject())
            out.append(fromObj(v.toObject()));
    }
    return out;
}

QJsonArray checklistJson(const PgTask &task)
{
    QJsonArray out;
    for (const PgTaskCheck &c : task.checklist)
        out.append(QJsonObject{{QStringLiteral("text"), c.text}, {QStringLiteral("done"), c.done}});
    return out;
}

QJsonObject toPatch(const PgTask &task)
{
    QJsonArray ids;
    // Only ids are sent, without names or emails. Empty ids are filtered here as well, because a
    // PgTask need not have come from fromObj().
    for (const PgTaskPerson &p : task.assignees) {
        if (!p.id.isEmpty())
            ids.append(p.id);
    }
    // An empty due date goes out as null, not as an empty string. The version is capped before the
    // cast, since a quint64 above INT64_MAX would turn negative. The star, the trashed flag, the
    // owner, the meeting and the time stamps are left out, so changes to them do not travel with
    // this patch.
    return QJsonObject{
        {QStringLiteral("title"), task.title},
        {QStringLiteral("notes"), task.notes},
        {QStringLiteral("status"), statusText(task.status)},
        {QStringLiteral("priority"), priorityText(task.priority)},
        {QStringLiteral("due"), task.due.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(task.due)},
        {QStringLiteral("assigneeIds"), ids},
        {QStringLiteral("checklist"), checklistJson(task)},
        {QStringLiteral("version"), QJsonValue(qint64(std::min<quint64>(task.version, quint64(INT64_MAX))))}};
}

} // namespace PgTaskK
