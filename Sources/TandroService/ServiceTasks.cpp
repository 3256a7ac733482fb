/*
 * Stores the tasks of an academy's members and answers the /v1/tasks routes. install() binds each
 * route to a handler, and handlers that take a task id go through seen(), which decides whether
 * the caller may know of the task at all. Bodies for create and patch pass readFields() before
 * anything is written, and replies that carry a task are built by taskJson(). Edits are guarded by
 * a version number: a patch names the version it was based on and is refused if the row has moved
 * on. ensureSchema() has to have made the tables before a request arrives.
 */
#include "ServiceTasks.h"

#include "ServiceFields.h"

#include "ServiceTimes.h"
#include "TandroService.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QUuid>

namespace ServiceTasks {

namespace {

// No due date is stored as an empty text, the checklist as JSON text, and completedUtcSec stays
// NULL until the task is done. The paired primary keys allow one row per task and person. There
// are no foreign keys, so remove() has to clear the side tables itself.
const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS tasks (id TEXT PRIMARY KEY, orgId TEXT NOT NULL, ownerId TEXT NOT NULL, "
                   "title TEXT NOT NULL, notes TEXT NOT NULL DEFAULT '', status TEXT NOT NULL DEFAULT 'todo', "
                   "priority TEXT NOT NULL DEFAULT 'none', due TEXT NOT NULL DEFAULT '', "
                   "checklist TEXT NOT NULL DEFAULT '[]', meetingId TEXT NOT NULL DEFAULT '', "
                   "meetingTopic TEXT NOT NULL DEFAULT '', trashed INTEGER NOT NULL DEFAULT 0, "
                   "version INTEGER NOT NULL DEFAULT 1, completedUtcSec INTEGER, createdUtcSec INTEGER NOT NULL, "
                   "updatedUtcSec INTEGER NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS task_assignees (taskId TEXT NOT NULL, userId TEXT NOT NULL, "
                   "position INTEGER NOT NULL, PRIMARY KEY (taskId, userId))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS task_stars (taskId TEXT NOT NULL, userId TEXT NOT NULL, "
                   "PRIMARY KEY (taskId, userId))"),
};

const QString kNoTask = QStringLiteral("This task no longer exists or you don't have access to it.");
const QString kConflict = QStringLiteral("This task was changed by someone else");
// The title limit counts UTF-8 bytes, the notes limit QString characters. 150 letters "é" at two
// bytes each just fill a title.
constexpr qsizetype kTitleBytes = 300;
constexpr qsizetype kNotesChars = 10000;
constexpr qsizetype kChecklistItems = 100;
constexpr qsizetype kAssignees = 50;
// What one user may write: tasks kept (the Trash too), tasks given to one other person, and
// how fast new ones come (thirty at once, then one every two seconds).
constexpr int kOwnedTasks = 1000;
constexpr int kGivenToOne = 100;
constexpr ServiceRates::Rate kNewTasks{0.5, 30};

// taskJson() and seen() read these by position, for example 10 trashed, 11 version and 15 orgId.
// Add new columns at the end, or renumber both readers.
const QString kColumns = QStringLiteral("id, ownerId, title, notes, status, priority, due, checklist, meetingId, "
                                        "meetingTopic, trashed, version, completedUtcSec, createdUtcSec, "
                                        "updatedUtcSec, orgId");

// The join drops an active academy the user no longer belongs to, so a stale activeOrg gives an
// empty text just as none does.
QString activeOrg(TandroService &s, const QString &userId)
{
    return s.db()
        .scalar(QStringLiteral("SELECT u.activeOrg FROM users u JOIN memberships m ON m.userId = u.id AND "
                               "m.orgId = u.activeOrg WHERE u.id = ?"),
                {userId})
        .value_or(QVariant())
        .toString();
}

bool isMember(TandroService &s, const QString &userId, const QString &orgId)
{
    return s.db()
        .scalar(QStringLiteral("SELECT 1 FROM memberships WHERE userId = ? AND orgId = ?"), {userId, orgId})
        .has_value();
}

QString isoOrEmpty(const QVariant &stored)
{
    // A task that is not done has NULL here, which reaches the client as an empty completedAt.
    return stored.isNull() ? QString() : ServiceTimes::iso(ServiceTimes::fromStored(stored.toLongLong()));
}

// `q` must stand on a row selected with kColumns. Three more queries run per task (assignees,
// owner's name, star), so a list of 20 tasks costs 60 on top of its own. `viewer` affects only the
// star, which is personal.
QJsonObject taskJson(TandroService &s, const QSqlQuery &q, const QString &viewer)
{
    const QString id = q.value(0).toString();
    QJsonArray people;
    // The join leaves out an assignee who has no users row; `position` keeps the order in which
    // the ids were sent.
    QSqlQuery a = s.db().query(QStringLiteral("SELECT u.id, u.name, u.email FROM task_assignees t JOIN users u ON "
                                              "u.id = t.userId WHERE t.taskId = ? ORDER BY t.position"),
                               {id});
    while (a.next())
        people.append(QJsonObject{{QStringLiteral("id"), a.value(0).toString()},
                                  {QStringLiteral("name"), a.value(1).toString()},
                                  {QStringLiteral("email"), a.value(2).toString()}});
    const QString owner = q.value(1).toString();
    const QString ownerName =
        s.db().scalar(QStringLiteral("SELECT name FROM users WHERE id = ?"), {owner}).value_or(QVariant()).toString();
    const bool starred =
        s.db()
            .scalar(QStringLiteral("SELECT 1 FROM task_stars WHERE taskId = ? AND userId = ?"), {id, viewer})
            .has_value();
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("ownerId"), owner},
                       {QStringLiteral("ownerName"), ownerName},
                       {QStringLiteral("title"), q.value(2).toString()},
                       {QStringLiteral("notes"), q.value(3).toString()},
                       {QStringLiteral("status"), q.value(4).toString()},
                       {QStringLiteral("priority"), q.value(5).toString()},
                       {QStringLiteral("due"), q.value(6).toString().isEmpty() ? QJsonValue() : q.value(6).toString()},
                       {QStringLiteral("checklist"), QJsonDocument::fromJson(q.value(7).toByteArray()).array()},
                       {QStringLiteral("meetingId"), q.value(8).toString()},
                       {QStringLiteral("meetingTopic"), q.value(9).toString()},
                       {QStringLiteral("trashed"), q.value(10).toBool()},
                       {QStringLiteral("version"), q.value(11).toLongLong()},
                       {QStringLiteral("completedAt"), isoOrEmpty(q.value(12))},
                       {QStringLiteral("createdAt"), isoOrEmpty(q.value(13))},
                       {QStringLiteral("updatedAt"), isoOrEmpty(q.value(14))},
                       {QStringLiteral("starred"), starred},
                       {QStringLiteral("assignees"), people}};
}

// The caller's relation to a task it may see: owner, assignee, or none (not found).
struct Seen
{
    // False both for a task that does not exist and for one the caller may not see, so handlers
    // answer 404 to either. Check it first: owner or assignee can be true while this is false,
    // when the person has left the academy.
    bool found = false;
    bool owner = false;
    bool assignee = false;
    QJsonObject task;
    bool trashed = false;
    qint64 version = 0;
    QString orgId;
};

// Loads a task together with the caller's rights to it. The task JSON, version and trashed flag
// are filled in only once access is established.
Seen seen(TandroService &s, const QString &id, const QString &userId)
{
    QSqlQuery q = s.db().query(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM tasks WHERE id = ?"), {id});
    Seen out;
    if (!q.next())
        return out;
    out.owner = q.value(1).toString() == userId;
    out.assignee =
        s.db()
            .scalar(QStringLiteral("SELECT 1 FROM task_assignees WHERE taskId = ? AND userId = ?"), {id, userId})
            .has_value();
    out.orgId = q.value(15).toString();
    // Being owner or assignee is not enough; the caller must still be a member of the task's
    // academy. It need not be the active one.
    if ((!out.owner && !out.assignee) || !isMember(s, userId, out.orgId))
        return out;
    out.found = true;
    out.trashed = q.value(10).toBool();
    out.version = q.value(11).toLongLong();
    out.task = taskJson(s, q, userId);
    return out;
}

QJsonObject reread(TandroService &s, const QString &id, const QString &userId)
{
    // Used after a write to send what the database now holds. If the task can no longer be seen,
    // the result is an empty object.
    return seen(s, id, userId).task;
}

// The checked form of the editable fields present in a body; an error text when one is bad.
struct Fields
{
    // Keyed by column name, ready to be put into the UPDATE in patch().
    QVariantMap columns;
    // No value means the body did not mention assignees, so they stay as they are; an empty list
    // removes them all.
    std::optional<QStringList> assignees;
    QString error;
};

// Checks just the keys the body contains, so a patch changes only what it sends. It stops at the
// first bad field, and a caller must look at `error` before using the rest.
Fields readFields(TandroService &s, const QJsonObject &body, const QString &orgId)
{
    Fields f;
    auto bad = [&f](const QString &why) {
        f.error = why;
        return f;
    };
    if (body.contains(QStringLiteral("title"))) {
        const QString title = body.value(QStringLiteral("title")).toString().trimmed();
        // A title that is not a string reads as empty, and one made of spaces is empty after
        // trimming; both get this message.
        if (!body.value(QStringLiteral("title")).isString() || title.isEmpty())
            return bad(QStringLiteral("A task needs a title."));
        // Others in the academy see it: a title that draws nothing or turns the text round is refused.
        if (const QString problem = ServiceFields::shownProblem(QStringLiteral("The title"), title); !problem.isEmpty())
            return bad(problem + u'.');
        if (title.toUtf8().size() > kTitleBytes)
            return bad(QStringLiteral("The title is too long."));
        f.columns.insert(QStringLiteral("title"), title);
    }
    if (body.contains(QStringLiteral("notes"))) {
        const QJsonValue v = body.value(QStringLiteral("notes"));
        if (!v.isString() || v.toString().size() > kNotesChars)
            return bad(QStringLiteral("The notes are too long."));
        f.columns.insert(QStringLiteral("notes"), v.toString());
    }
    static const QStringList statuses{QStringLiteral("todo"), QStringLiteral("in_progress"), QStringLiteral("done")};
    static const QStringList priorities{QStringLiteral("none"), QStringLiteral("low"), QStringLiteral("medium"),
                                        QStringLiteral("high")};
    if (body.contains(QStringLiteral("status"))) {
        // A value that is not a string turns into an empty text, which is not in the list, so it
        // is refused as well.
        const QString v = body.value(QStringLiteral("status")).toString();
        if (!statuses.contains(v))
            return bad(QStringLiteral("Unknown status."));
        f.columns.insert(QStringLiteral("status"), v);
    }
    if (body.contains(QStringLiteral("priority"))) {
        const QString v = body.value(QStringLiteral("priority")).toString();
        if (!priorities.contains(v))
            return bad(QStringLiteral("Unknown priority."));
        f.columns.insert(QStringLiteral("priority"), v);
    }
    if (body.contains(QStringLiteral("due"))) {
        const QJsonValue v = body.value(QStringLiteral("due"));
        const QString due = v.toString();
        // Accepts a plain calendar day or a time that ServiceTimes::parse() reads. The day must
        // exist: "2024-02-30" fails this test. Null and an empty text both clear the due date.
        const bool day = due.size() == 10 && QDate::fromString(due, QStringLiteral("yyyy-MM-dd")).isValid();
        if (!v.isNull() && !(v.isString() && (due.isEmpty() || day || ServiceTimes::parse(due))))
            return bad(QStringLiteral("The due date is not a date."));
        f.columns.insert(QStringLiteral("due"), due);
    }
    if (body.contains(QStringLiteral("checklist"))) {
        const QJsonArray items = body.value(QStringLiteral("checklist")).toArray();
        if (!body.value(QStringLiteral("checklist")).isArray() || items.size() > kChecklistItems)
            return bad(QStringLiteral("A checklist holds at most 100 items."));
        // Items are rebuilt with only `text` and `done`, so other keys a client sends are not
        // stored. A `done` that is not a boolean becomes false.
        QJsonArray clean;
        for (const QJsonValue &v : items) {
            const QJsonObject o = v.toObject();
            const QString text = o.value(QStringLiteral("text")).toString();
            if (!v.isObject() || text.toUtf8().size() > kTitleBytes)
                return bad(QStringLiteral("A checklist item is not valid."));
            clean.append(QJsonObject{{QStringLiteral("text"), text},
                                     {QStringLiteral("done"), o.value(QStringLiteral("done")).toBool()}});
        }
        f.columns.insert(QStringLiteral("checklist"), QJsonDocument(clean).toJson(QJsonDocument::Compact));
    }
    if (body.contains(QStringLiteral("assigneeIds"))) {
        const QJsonValue v = body.value(QStringLiteral("assigneeIds"));
        // Counted before repeats are dropped, so 51 entries are refused even if they name one
        // person.
        if (!v.isArray() || v.toArray().size() > kAssignees)
            return bad(QStringLiteral("A task has at most 50 assignees."));
        QStringList ids;
        for (const QJsonValue &id : v.toArray()) {
            // Only members of the task's academy can be given a task.
            if (!id.isString() || !isMember(s, id.toString(), orgId))
                return bad(QStringLiteral("Tasks can only be assigned to people in your academy."));
            // A repeated id would break the primary key of task_assignees and fail the whole
            // write.
            if (!ids.contains(id.toString()))
                ids << id.toString();
        }
        f.assignees = ids;
    }
    return f;
}

// The refusal when `ownerId` would give one other person more tasks than they may receive from
// one sender; `taskId` is the task being changed (it is not counted twice).
std::optional<ServiceReply> overGiven(TandroService &s, const QString &ownerId, const QStringList &ids,
                                      const QString &taskId = {})
{
    for (const QString &id : ids) {
        // Tasks people assign to themselves do not count towards this limit.
        if (id == ownerId)
            continue;
        // Tasks in the Trash count too. When a task is patched it is left out of its own count:
        // with 99 others the result is 99 and the change passes, with 100 others it is refused. A
        // missing task id must not reach SQL as NULL, because t.id != NULL is never true and the
        // count would be 0.
        const auto given = s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tasks t JOIN task_assignees a ON "
                                                        "a.taskId = t.id WHERE t.ownerId = ? AND a.userId = ? AND t.id != ?"),
                                         {ownerId, id, taskId.isEmpty() ? QStringLiteral("") : taskId});
        // COUNT(*) gives a row even when nothing matches, so no value here means that the query
        // failed.
        if (!given)
            return s.storageFailure();
        if (given->toInt() >= kGivenToOne)
            return ServiceReply::error(
                409, QStringLiteral("You have given %1 tasks to this person. Delete some to give another.").arg(kGivenToOne));
    }
    return std::nullopt;
}

// Replaces the whole set rather than merging it. A failure can come after the old rows are gone,
// so a caller must answer with a failure for the request's transaction to be rolled back.
bool writeAssignees(TandroService &s, const QString &taskId, const QStringList &ids)
{
    if (!s.db().exec(QStringLiteral("DELETE FROM task_assignees WHERE taskId = ?"), {taskId}))
        return false;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (!s.db().exec(QStringLiteral("INSERT INTO task_assignees (taskId, userId, position) VALUES (?, ?, ?)"),
                         {taskId, ids.at(i), int(i)}))
            return false;
    }
    return true;
}

// Lists the tasks of the active academy that the caller owns or is assigned to, newest first, with
// the id deciding between tasks made in the same second. Trashed ones are included, marked by
// their `trashed` flag.
ServiceReply list(TandroService &s, const ServiceRequest &req)
{
    const QString org = activeOrg(s, req.userId);
    QSqlQuery q =
        s.db().query(QStringLiteral("SELECT ") + kColumns +
                         QStringLiteral(" FROM tasks WHERE orgId = ? AND (ownerId = ? OR id IN (SELECT taskId "
                                        "FROM task_assignees WHERE userId = ?)) ORDER BY createdUtcSec DESC, id"),
                     {org, req.userId, req.userId});
    QJsonArray items;
    while (q.next())
        items.append(taskJson(s, q, req.userId));
    return ServiceReply::json(QJsonObject{{QStringLiteral("items"), items}});
}

// Runs the checks from rate to content to totals before the single insert. Meeting id and topic
// are cut to 64 and 300 characters instead of being refused, and no other handler here writes
// them.
ServiceReply create(TandroService &s, const ServiceRequest &req)
{
    const std::optional<QJsonObject> body = req.jsonObject();
    if (!body)
        return ServiceReply::error(400, QStringLiteral("Send the task as a JSON object."));
    const QString org = activeOrg(s, req.userId);
    if (org.isEmpty())
        return ServiceReply::error(403, QStringLiteral("Join an academy to keep tasks."));
    // readFields() skips keys that are absent, so a missing title is put in as an empty one to get
    // the usual refusal.
    QJsonObject withTitle = *body;
    if (!withTitle.contains(QStringLiteral("title")))
        withTitle.insert(QStringLiteral("title"), QString());
    // Taken before the fields are checked, so a body that is then refused still uses up one of the
    // sender's new tasks. The result is 0 when the task may go ahead.
    if (const qint64 wait =
            s.rates().take(QStringLiteral("tasks\n") + req.userId, kNewTasks, s.now().toMSecsSinceEpoch()))
        return tooFast(wait, QStringLiteral("You are adding tasks too quickly. Try again in a moment."));
    Fields f = readFields(s, withTitle, org);
    if (!f.error.isEmpty())
        return ServiceReply::error(400, f.error);
    // Counts the owner's tasks across academies, not just those in the active one.
    const auto owned = s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE ownerId = ?"), {req.userId});
    if (!owned)
        return s.storageFailure();
    if (owned->toInt() >= kOwnedTasks)
        return ServiceReply::error(
            409, QStringLiteral("You have %1 tasks. Delete some to make another.").arg(kOwnedTasks));
    if (auto refused = overGiven(s, req.userId, f.assignees.value_or(QStringList())))
        return *refused;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // One reading of the clock serves the created, updated and completed times, so they agree on a
    // new task.
    const qint64 now = ServiceTimes::toStored(s.now());
    // Needed apart from the columns because a task can be created already done, and then gets its
    // completion time at once.
    const QString status = f.columns.value(QStringLiteral("status"), QStringLiteral("todo")).toString();
    // The request is one transaction; a failed write rolls all of it back.
    const bool ok =
        s.db().exec(
            QStringLiteral("INSERT INTO tasks (id, orgId, ownerId, title, notes, status, priority, due, checklist, "
                           "meetingId, meetingTopic, completedUtcSec, createdUtcSec, updatedUtcSec) "
                           "VALUES (?, ?, ?, ?, COALESCE(?, ''), ?, ?, COALESCE(?, ''), ?, COALESCE(?, ''), "
                           "COALESCE(?, ''), ?, ?, ?)"),
            {id, org, req.userId, f.columns.value(QStringLiteral("title")),
             f.columns.value(QStringLiteral("notes"), QString()), status,
             f.columns.value(QStringLiteral("priority"), QStringLiteral("none")),
             f.columns.value(QStringLiteral("due"), QString()),
             f.columns.value(QStringLiteral("checklist"), QStringLiteral("[]")),
             body->value(QStringLiteral("meetingId")).toString().left(64),
             body->value(QStringLiteral("meetingTopic")).toString().left(300),
             status == QLatin1String("done") ? QVariant(now) : QVariant(), now, now}) &&
        writeAssignees(s, id, f.assignees.value_or(QStringList()));
    if (!ok)
        return s.storageFailure();
    return ServiceReply::json(reread(s, id, req.userId), 201);
}

// Changes the fields that were sent, if the caller may change them and still has the current
// version. The checks go from access to version, Trash, role and content, and the first to fail
// decides the reply.
ServiceReply patch(TandroService &s, const ServiceRequest &req)
{
    const QString id = req.params.value(QStringLiteral("id"));
    const Seen t = seen(s, id, req.userId);
    if (!t.found)
        return ServiceReply::error(404, kNoTask);
    const std::optional<QJsonObject> body = req.jsonObject();
    const QJsonValue version = body ? body->value(QStringLiteral("version")) : QJsonValue();
    if (!body || !version.isDouble())
        return ServiceReply::error(400, QStringLiteral("Send the version the change is based on."));
    // The reply carries the current task, so the client can show it or try again from its version
    // without another request.
    if (qint64(version.toDouble()) != t.version)
        return ServiceReply::json(QJsonObject{{QStringLiteral("message"), kConflict}, {QStringLiteral("task"), t.task}},
                                  409);
    if (t.trashed)
        return ServiceReply::error(403, QStringLiteral("Restore the task before you change it."));
    // An assignee of someone else's task changes its status only.
    if (!t.owner) {
        // Any other key is refused, even one readFields() does not know, so an assignee's request
        // is never applied in part.
        for (const QString &key : body->keys()) {
            if (key != QLatin1String("status") && key != QLatin1String("version"))
                return ServiceReply::error(403, QStringLiteral("You can't change this part of the task."));
        }
    }
    Fields f = readFields(s, *body, t.orgId);
    if (!f.error.isEmpty())
        return ServiceReply::error(400, f.error);
    // Assignees other than the owner were turned away above if they sent this key, so req.userId
    // is the task's owner here.
    if (f.assignees) {
        if (auto refused = overGiven(s, req.userId, *f.assignees, id))
            return *refused;
    }
    const qint64 now = ServiceTimes::toStored(s.now());
    // Binds must follow the order of the question marks; the version step has none, so `now` comes
    // first. Setting a task at version 4 to done binds now, "done", now, the id and 4. The version
    // rises even if the body changes nothing but the assignees.
    QStringList sets{QStringLiteral("version = version + 1"), QStringLiteral("updatedUtcSec = ?")};
    QVariantList binds{now};
    for (auto it = f.columns.cbegin(); it != f.columns.cend(); ++it) {
        // Column names come from the fixed list readFields knows, never from the body.
        // An empty text binds as NULL; the columns hold empty texts.
        sets << it.key() + QStringLiteral(" = COALESCE(?, '')");
        binds << it.value();
    }
    // Marking a finished task done again keeps its first completion time; any other status clears
    // it.
    if (f.columns.contains(QStringLiteral("status"))) {
        const bool done = f.columns.value(QStringLiteral("status")).toString() == QLatin1String("done");
        sets << (done ? QStringLiteral("completedUtcSec = COALESCE(completedUtcSec, ?)")
                      : QStringLiteral("completedUtcSec = NULL"));
        if (done)
            binds << now;
    }
    // The version is tested again inside the UPDATE, so of two patches based on the same version
    // only one matches the row.
    binds << id << t.version;
    const std::optional<int> changed =
        s.db().write(QStringLiteral("UPDATE tasks SET ") + sets.join(QStringLiteral(", ")) +
                         QStringLiteral(" WHERE id = ? AND version = ?"),
                     binds);
    // No value means the statement failed; 0 means it ran but found no row with that id and
    // version.
    if (!changed)
        return s.storageFailure();
    if (*changed == 0) {
        // Another writer got in between the read and the write.
        return ServiceReply::json(
            QJsonObject{{QStringLiteral("message"), kConflict}, {QStringLiteral("task"), reread(s, id, req.userId)}},
            409);
    }
    // Done only after the versioned update has matched, so a patch that lost the race leaves the
    // assignees alone.
    if (f.assignees && !writeAssignees(s, id, *f.assignees))
        return s.storageFailure();
    return ServiceReply::json(reread(s, id, req.userId));
}

// Open to owner and assignees alike. The star belongs to the caller alone, so neither the task's
// version nor its update time changes. Repeating a call has no further effect: a second insert is
// ignored and a second delete finds nothing.
ServiceReply star(TandroService &s, const ServiceRequest &req, bool on)
{
    const QString id = req.params.value(QStringLiteral("id"));
    if (!seen(s, id, req.userId).found)
        return ServiceReply::error(404, kNoTask);
    const bool ok =
        on ? s.db().exec(QStringLiteral("INSERT OR IGNORE INTO task_stars (taskId, userId) VALUES (?, ?)"),
                         {id, req.userId})
           : s.db().exec(QStringLiteral("DELETE FROM task_stars WHERE taskId = ? AND userId = ?"), {id, req.userId});
    return ok ? ServiceReply::json(reread(s, id, req.userId)) : s.storageFailure();
}

// Trashing and removing are the owner's alone; anyone else gets the refusal to send.
std::optional<ServiceReply> unlessOwner(TandroService &s, const QString &id, const QString &userId)
{
    // Someone who cannot see the task gets 404 and so does not learn that it exists; an assignee,
    // who can see it, gets 403.
    const Seen t = seen(s, id, userId);
    if (!t.found)
        return ServiceReply::error(404, kNoTask);
    if (!t.owner)
        return ServiceReply::error(403, QStringLiteral("Only the task's owner can do that."));
    return std::nullopt;
}

// Serves both trash and restore. The version is left as it is, so a client that held the current
// version before can still patch with it after a restore.
ServiceReply trash(TandroService &s, const ServiceRequest &req, bool on)
{
    const QString id = req.params.value(QStringLiteral("id"));
    if (const std::optional<ServiceReply> refused = unlessOwner(s, id, req.userId))
        return *refused;
    if (!s.db().exec(QStringLiteral("UPDATE tasks SET trashed = ?, updatedUtcSec = ? WHERE id = ?"),
                     {on ? 1 : 0, ServiceTimes::toStored(s.now()), id}))
        return s.storageFailure();
    return ServiceReply::json(reread(s, id, req.userId));
}

// Deletes for good, whether or not the task was in the Trash first. The chain stops at the first
// statement that fails, and the reply is then a storage failure.
ServiceReply remove(TandroService &s, const ServiceRequest &req)
{
    const QString id = req.params.value(QStringLiteral("id"));
    if (const std::optional<ServiceReply> refused = unlessOwner(s, id, req.userId))
        return *refused;
    const bool ok = s.db().exec(QStringLiteral("DELETE FROM task_assignees WHERE taskId = ?"), {id}) &&
                    s.db().exec(QStringLiteral("DELETE FROM task_stars WHERE taskId = ?"), {id}) &&
                    s.db().exec(QStringLiteral("DELETE FROM tasks WHERE id = ?"), {id});
    return ok ? ServiceReply::noContent() : s.storageFailure();
}

} // namespace

void install(TandroService &service)
{
    // The route handlers keep this plain pointer, so the service has to outlive them.
    TandroService *s = &service;
    const auto session = TandroService::Access::Session;
    // Uses the same constant as readFields(), so the route rule and the field check change
    // together.
    const ServiceRouteRules notes{{{QStringLiteral("notes"), kNotesChars}}};
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/tasks"), session,
                  [s](const ServiceRequest &r) { return list(*s, r); });
    service.route(
        QStringLiteral("POST"), QStringLiteral("/v1/tasks"), session,
        [s](const ServiceRequest &r) { return create(*s, r); }, notes);
    service.route(
        QStringLiteral("PATCH"), QStringLiteral("/v1/tasks/:id"), session,
        [s](const ServiceRequest &r) { return patch(*s, r); }, notes);
    service.route(QStringLiteral("DELETE"), QStringLiteral("/v1/tasks/:id"), session,
                  [s](const ServiceRequest &r) { return remove(*s, r); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/tasks/:id/star"), session,
                  [s](const ServiceRequest &r) { return star(*s, r, true); });
    service.route(QStringLiteral("DELETE"), QStringLiteral("/v1/tasks/:id/star"), session,
                  [s](const ServiceRequest &r) { return star(*s, r, false); });
    // Trash and restore share one handler and differ only in the flag.
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/tasks/:id/trash"), session,
                  [s](const ServiceRequest &r) { return trash(*s, r, true); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/tasks/:id/restore"), session,
                  [s](const ServiceRequest &r) { return trash(*s, r, false); });
}

bool ensureSchema(TandroService &service)
{
    // The statements say IF NOT EXISTS, so they leave an existing table as it is: a column added
    // to the text of kSchema does not by itself reach a database that already has the table.
    return service.db().ensureSchema(kSchema);
}

} // namespace ServiceTasks
