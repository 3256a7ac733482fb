/*
 * Holds the rules for which tasks a view shows, how they are ordered and counted, and what a user
 * may do with one. The list functions return new lists and leave their input alone; filter tests
 * membership through inView before it looks at the query. Text is folded for search and sorting,
 * and due texts are turned into day numbers for comparison. An empty user id stands for no known
 * user: ownership tests then let tasks through, while the Assigned view stays empty.
 */
#include "PgTaskRules.h"
#include "PgTaskShared.h"

#include "PgTaskDates.h"
#include "ShText.h"

#include <algorithm>
#include <limits>

namespace PgTaskK {

namespace {

using PgTaskShared::isSpace;

bool hasAssignee(const PgTask &t, const QString &me)
{
    return std::any_of(t.assignees.cbegin(), t.assignees.cend(), [&me](const PgTaskPerson &p) { return p.id == me; });
}

bool mineOrOpen(const PgTask &t, const QString &me)
{
    return me.isEmpty() || t.ownerId == me || hasAssignee(t, me);
}

// Scalar order after canonical normalisation: UTF-8 bytes of the NFC forms.
int compareText(const QString &a, const QString &b)
{
    const QByteArray x = a.normalized(QString::NormalizationForm_C).toUtf8();
    const QByteArray y = b.normalized(QString::NormalizationForm_C).toUtf8();
    return x < y ? -1 : (y < x ? 1 : 0);
}

// A due text that is empty or can't be read gets the largest key, which puts it after the dated
// tasks.
qint64 dayKey(const PgTask &t)
{
    return parseDay(t.due).value_or(std::numeric_limits<qint64>::max());
}

} // namespace

// The cast itself checks nothing, so the range must follow the enum when a view is added. The same
// holds for sortFrom.
std::optional<PgTaskView> viewFrom(int raw)
{
    return raw >= 0 && raw <= 6 ? std::optional<PgTaskView>(PgTaskView(raw)) : std::nullopt;
}

std::optional<PgTaskSort> sortFrom(int raw)
{
    return raw >= 0 && raw <= 3 ? std::optional<PgTaskSort>(PgTaskSort(raw)) : std::nullopt;
}

bool inView(const PgTask &t, PgTaskView view, const QString &me)
{
    switch (view) {
    case PgTaskView::Home:
        return !t.trashed && mineOrOpen(t, me);
    case PgTaskView::Mine:
        return !t.trashed && mineOrOpen(t, me) && t.status != PgTaskStatus::Done;
    // A task the user both owns and is assigned to is left out here; it shows under Home and Mine.
    case PgTaskView::Assigned:
        return !t.trashed && !me.isEmpty() && t.ownerId != me && hasAssignee(t, me);
    // From here on ownership plays no part, so the result is the same for any user id.
    case PgTaskView::Starred:
        return !t.trashed && t.starred;
    case PgTaskView::Meetings:
        return !t.trashed && !t.meetingId.isEmpty();
    case PgTaskView::Completed:
        return !t.trashed && t.status == PgTaskStatus::Done;
    case PgTaskView::Trash:
        return t.trashed;
    }
    return false;
}

// Composing first lets a letter typed with a separate accent fall into the range below. Only ASCII
// and Latin-1 capitals are lowered, each by 0x20, so U+00C9 becomes U+00E9; 0xD7 is the
// multiplication sign and would turn into the division sign. Capitals of other scripts stay as
// they are.
QString fold(const QString &text)
{
    QString out = text.normalized(QString::NormalizationForm_C);
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if ((u >= 0x41 && u <= 0x5A) || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
            c = QChar(char16_t(u + 0x20));
    }
    return out;
}

QString trim(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && isSpace(text.at(from)))
        ++from;
    while (to > from && isSpace(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

QList<PgTask> filter(const QList<PgTask> &tasks, PgTaskView view, const QString &me, const QString &query)
{
    const QString q = fold(trim(query));
    QList<PgTask> out;
    for (const PgTask &t : tasks) {
        if (!inView(t, view, me))
            continue;
        // An empty query hits everything in the view. Names are searched only when title and notes
        // have missed, and input order is kept.
        bool hit = q.isEmpty() || fold(t.title).contains(q) || fold(t.notes).contains(q);
        for (qsizetype i = 0; !hit && i < t.assignees.size(); ++i)
            hit = fold(t.assignees.at(i).name).contains(q);
        if (hit)
            out.append(t);
    }
    return out;
}

QList<PgTask> sortTasks(const QList<PgTask> &tasks, PgTaskSort sort)
{
    // Day and folded title are worked out once per task, not again in each comparison.
    struct Keyed
    {
        PgTask task;
        qint64 day;
        QString title;
    };
    QList<Keyed> keyed;
    keyed.reserve(tasks.size());
    for (const PgTask &t : tasks)
        keyed.append({t, dayKey(t), fold(t.title)});
    auto byTitleThenId = [](const Keyed &a, const Keyed &b) {
        if (const int c = compareText(a.title, b.title))
            return c < 0;
        return compareText(a.task.id, b.task.id) < 0;
    };
    // Returns whether the two differ and puts the sign in out; the comma assigns first, then
    // yields true. Tasks with the same key are split by their due text, so those without a due
    // come before those with an unreadable one.
    auto byDue = [](const Keyed &a, const Keyed &b, int &out) {
        if (a.day != b.day)
            return out = a.day < b.day ? -1 : 1, true;
        if (const int c = compareText(a.task.due, b.task.due))
            return out = c, true;
        return false;
    };
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
        int c = 0;
        switch (sort) {
        case PgTaskSort::Due:
            if (byDue(a, b, c))
                return c < 0;
            if (a.task.priority != b.task.priority)
                return a.task.priority > b.task.priority;
            return byTitleThenId(a, b);
        case PgTaskSort::Priority:
            if (a.task.priority != b.task.priority)
                return a.task.priority > b.task.priority;
            if (byDue(a, b, c))
                return c < 0;
            return byTitleThenId(a, b);
        case PgTaskSort::Created:
            if ((c = compareText(a.task.createdAt, b.task.createdAt)))
                return c > 0;
            return byTitleThenId(a, b);
        case PgTaskSort::Title:
            return byTitleThenId(a, b);
        }
        return false;
    });
    QList<PgTask> out;
    out.reserve(keyed.size());
    for (const Keyed &k : keyed)
        out.append(k.task);
    return out;
}

PgTaskCounts countFor(const QList<PgTask> &tasks, const QString &me, const QString &todayText)
{
    PgTaskCounts c;
    const std::optional<qint64> t = parseDay(todayText);
    for (const PgTask &task : tasks) {
        if (task.trashed)
            continue;
        // An empty user id counts the tasks of all owners.
        if (!me.isEmpty() && task.ownerId != me && !hasAssignee(task, me))
            continue;
        if (task.status == PgTaskStatus::Done) {
            if (!t)
                continue;
            // The update stamp stands in when the completion stamp can't be read. Without a
            // readable today, done tasks are not counted at all.
            std::optional<qint64> done = parseDay(task.completedAt);
            if (!done)
                done = parseDay(task.updatedAt);
            if (done && *done >= weekStart(*t) && *done <= weekStart(*t) + 6)
                ++c.completedThisWeek;
            continue;
        }
        ++c.open;
        const std::optional<qint64> d = parseDay(task.due);
        // A past day is overdue even if it lies in this week, so the two counts never share a
        // task. Today counts as due this week, and next week's tasks add to open alone.
        if (d && t) {
            if (*d < *t)
                ++c.overdue;
            else if (*d <= weekStart(*t) + 6)
                ++c.dueThisWeek;
        }
    }
    return c;
}

} // namespace PgTaskK

namespace PgTaskD {

// The flags are filled by position, so reordering the fields of PgTaskPerms would silently change
// their meaning. The order of the tests matters too: being both assignee and owner must be caught
// before either alone.
PgTaskPerms permsFor(const PgTask &task, const QString &me, bool isNew)
{
    const bool tr = task.trashed;
    if (isNew)
        return {true, false, true, true, false, false};
    if (me.isEmpty())
        return {true, false, !tr, !tr, false, tr};
    const bool assignee = std::any_of(task.assignees.cbegin(), task.assignees.cend(),
                                      [&me](const PgTaskPerson &p) { return p.id == me; });
    // A task without an owner is treated as the user's own.
    const bool own = task.ownerId.isEmpty() || task.ownerId == me;
    if (assignee && own)
        return {true, true, !tr, !tr, false, tr};
    if (assignee)
        return {false, true, false, !tr, false, tr};
    if (own)
        return {true, false, !tr, !tr, false, tr};
    return {false, false, false, false, true, tr};
}

QString cleanTitle(const QString &text)
{
    QString t = text;
    // Pairs go first, so a Windows line break becomes one space instead of two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : t) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    qsizetype from = 0, to = t.size();
    while (from < to && t.at(from) == u' ')
        ++from;
    while (to > from && t.at(to - 1) == u' ')
        --to;
    // The limit is applied after trimming, so outer spaces don't use up any of it.
    return ShText::fitUtf8(t.mid(from, to - from), 300);
}

// Assignees are compared by id and position: a changed name makes no difference, a changed order
// does. The size test above the loop keeps b's index in range.
bool sameEditable(const PgTask &a, const PgTask &b)
{
    if (a.title != b.title || a.notes != b.notes || a.status != b.status || a.priority != b.priority ||
        a.due != b.due || a.checklist != b.checklist || a.assignees.size() != b.assignees.size())
        return false;
    for (qsizetype i = 0; i < a.assignees.size(); ++i) {
        if (a.assignees.at(i).id != b.assignees.at(i).id)
            return false;
    }
    return true;
}

QString copyText(const PgTask &task, const QString &dueLabel)
{
    QString out = task.title;
    if (!dueLabel.isEmpty())
        out += QStringLiteral("\nDue: ") + dueLabel;
    // The enum value is the index into the name list, here and for the status, so both must keep
    // the same order.
    if (task.priority != PgTaskPriority::None)
        out += QStringLiteral("\nPriority: ") + priorityNames.at(int(task.priority));
    out += QStringLiteral("\nStatus: ") + statusNames.at(int(task.status));
    if (!task.assignees.isEmpty()) {
        QStringList names;
        for (const PgTaskPerson &p : task.assignees)
            names << p.name;
        out += QStringLiteral("\nAssigned to: ") + names.join(QStringLiteral(", "));
    }
    if (!task.meetingTopic.isEmpty())
        out += QStringLiteral("\nFrom: ") + task.meetingTopic;
    if (!task.notes.isEmpty())
        out += QStringLiteral("\n\n") + task.notes;
    if (!task.checklist.isEmpty()) {
        // Each item brings its own line break, so this extra one makes the blank line before the
        // list.
        out += u'\n';
        for (const PgTaskCheck &c : task.checklist)
            out += (c.done ? QStringLiteral("\n[x] ") : QStringLiteral("\n[ ] ")) + c.text;
    }
    return out;
}

} // namespace PgTaskD
