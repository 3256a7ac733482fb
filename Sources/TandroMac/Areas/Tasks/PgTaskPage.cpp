/*
 * Derives what the Tasks page shows from the task store and keeps it in row models and plain
 * members. The store's changed signal runs refresh(), which rebuilds list rows, counts, home
 * sections, the open task and the people picker, then emits changed() last so getters computed on
 * demand read the new state. rowOf() makes a task's row for the list, the home sections and the
 * detail panel alike, while groups() cuts the sorted list into named runs. The draft line and
 * picker search are the page's own state, not the store's.
 */
#include "PgTaskPage.h"

#include "PgTaskDV.h"
#include "PgTaskEmpty.h"
#include "PgTaskDates.h"
#include "PgTaskDue.h"
#include "PgTaskQuickAdd.h"
#include "PgTaskRules.h"
#include "PgTasks.h"

#include "PgPal.h"
#include "TdxRoles.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace PgTaskH {

namespace {

// Turns each due into a day number and lets `keep` judge it against today's. Tasks whose due does
// not parse are dropped, and an unreadable `today` gives an empty section. Input order is kept, so
// callers sort first.
template <typename Keep> QList<PgTask> section(const QList<PgTask> &tasks, const QString &today, Keep keep)
{
    QList<PgTask> out;
    const std::optional<qint64> t = PgTaskK::parseDay(today);
    if (!t)
        return out;
    for (const PgTask &task : tasks) {
        const std::optional<qint64> d = PgTaskK::parseDay(task.due);
        if (d && keep(task, *d, *t))
            out.append(task);
    }
    return out;
}

// A done task is never overdue, however old its due day is.
bool isOverdue(const PgTask &task, qint64 d, qint64 t)
{
    return task.status != PgTaskStatus::Done && d < t;
}

} // namespace

QList<PgTask> overdue(const QList<PgTask> &tasks, const QString &today)
{
    return section(tasks, today, isOverdue);
}

// Status matters only for past days, so a done task due today still passes here if the caller
// hands it in.
QList<PgTask> dueToday(const QList<PgTask> &tasks, const QString &today)
{
    return section(tasks, today,
                   [](const PgTask &task, qint64 d, qint64 t) { return !isOverdue(task, d, t) && d == t; });
}

QList<PgTask> upcoming(const QList<PgTask> &tasks, const QString &today)
{
    return section(tasks, today, [](const PgTask &task, qint64 d, qint64 t) {
        // The unsigned cast does the lower bound too. With today at day 100, day 107 gives 7 and
        // stays, day 108 gives 8 and goes; a done task of day 98 is not overdue, but its -2 wraps
        // to a huge number and goes as well.
        return !isOverdue(task, d, t) && d != t && quint64(d - t) <= 7;
    });
}

// Skips leading blanks and stops at the next blank or at an @, so "  Ana Lee" gives "Ana" and a
// bare mail address gives the part before the @. Blank input gives an empty string, which
// greeting() relies on.
QString firstName(const QString &name)
{
    qsizetype i = 0;
    while (i < name.size() && (name.at(i) == u' ' || name.at(i) == u'\t'))
        ++i;
    qsizetype end = i;
    while (end < name.size() && name.at(end) != u' ' && name.at(end) != u'\t' && name.at(end) != u'@')
        ++end;
    return name.mid(i, end - i);
}

} // namespace PgTaskH

// The models are made once, owned by the page, and only their contents change later: their
// properties are CONSTANT, so a view would not notice a replaced pointer.
PgTaskPage::PgTaskPage(QObject *parent)
    : QObject(parent)
    , m_rows(new ShRowModel<PgTaskRow>(this))
    , m_sections(new ShRowModel<SectionRow>(this))
    , m_pickRows(new ShRowModel<PickRow>(this))
{
}

PgTasks *PgTaskPage::store() const
{
    return m_store;
}

void PgTaskPage::setPal(PgPal *pal)
{
    if (m_pal == pal)
        return;
    m_pal = pal;
    emit palChanged();
}

void PgTaskPage::setStore(PgTasks *store)
{
    const bool other = m_store != store;
    // Dropping the old connections first also covers setting the same store again, which would
    // otherwise connect twice and refresh twice per change.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store)
        connect(m_store, &PgTasks::changed, this, &PgTaskPage::refresh);
    if (other)
        emit storeChanged();
    // Runs for a null store too, which is how the rows, counts and open task of the former store
    // are emptied.
    refresh();
}

void PgTaskPage::refresh()
{
    // Stores the new value before signalling, so a handler that reads the property gets the new
    // one. An equal value emits nothing.
    auto update = [this](auto &held, auto next, void (PgTaskPage::*signal)()) {
        if (held != next) {
            held = std::move(next);
            emit(this->*signal)();
        }
    };
    // Has to come before changed(): listState() is read on that signal and looks at this model's
    // row count.
    m_rows->setRows(computeRows());
    update(m_counts, computeCounts(), &PgTaskPage::countsChanged);
    refreshSections();
    update(m_current, computeCurrent(), &PgTaskPage::currentChanged);
    update(m_peopleLoaded, m_store && !m_store->people().isEmpty(), &PgTaskPage::peopleChanged);
    refreshPick();
    emit changed();
}

// The position is the view's number: groups() splits view 4 by meeting and view 5 by completion
// week, so a reorder here must be matched there.
QStringList PgTaskPage::viewTitles()
{
    return {QStringLiteral("Home"),    QStringLiteral("My tasks"), QStringLiteral("Assigned to me"),
            QStringLiteral("Starred"), QStringLiteral("Meetings"), QStringLiteral("Completed"),
            QStringLiteral("Trash")};
}

QStringList PgTaskPage::sortNames()
{
    return {QStringLiteral("Due date"), QStringLiteral("Priority"), QStringLiteral("Created"), QStringLiteral("Title")};
}

// Leaves the four section fields at their defaults; computeRows() fills them for the page's list,
// while the home sections and the open task do without.
PgTaskRow PgTaskPage::rowOf(const PgTask &t, const QString &today, const QString &me)
{
    QStringList names;
    for (const PgTaskPerson &p : t.assignees)
        names << (p.name.isEmpty() ? p.email : p.name);
    int checked = 0;
    for (const PgTaskCheck &c : t.checklist)
        checked += c.done ? 1 : 0;
    // The last argument is the draft flag, false here; computeCurrent() asks again with the real
    // one for the panel's rights.
    const PgTaskPerms perms = PgTaskD::permsFor(t, me, false);
    QStringList letters;
    // At most three initials, the rest as a number: five assignees give three letters and a
    // moreCount of 2, two assignees give two letters and 0.
    for (qsizetype i = 0; i < std::min<qsizetype>(3, names.size()); ++i)
        letters << PgTaskDV::rowInitials(names.at(i));
    const std::optional<qint64> dueDay = PgTaskK::parseDay(t.due);
    const std::optional<qint64> todayDay = PgTaskK::parseDay(today);
    const QString dueLabel = PgTaskK::dueLabel(t, today);
    // The due chip: 3 done, 1 overdue, 2 today, 0 otherwise.
    const bool done = t.status == PgTaskStatus::Done;
    // The order of the tests decides: a done task due yesterday gets 3, not 1. A missing or
    // unreadable day falls through to 0.
    const int dueKind = done                                           ? 3
                        : (dueDay && todayDay && *dueDay < *todayDay)  ? 1
                        : (dueDay && todayDay && *dueDay == *todayDay) ? 2
                                                                       : 0;
    const QString checks =
        t.checklist.isEmpty() ? QString() : QString::number(checked) + u'/' + QString::number(t.checklist.size());
    PgTaskRow row;
    row.id = t.id;
    // A blank user id or a blank owner id counts as the user's own task. The detail panel replaces
    // this value with the one from the permissions.
    row.owner = me.isEmpty() || t.ownerId.isEmpty() || t.ownerId == me;
    row.meeting = !t.meetingId.isEmpty();
    row.meetingTip = QStringLiteral("From ") + (t.meetingTopic.isEmpty() ? QStringLiteral("a meeting") : t.meetingTopic);
    row.checksTip = QStringLiteral("Checklist ") + checks;
    row.dueKind = dueKind;
    row.dueTip = (dueKind == 1 ? QStringLiteral("Overdue - was due ") : QStringLiteral("Due ")) + dueLabel;
    row.letters = letters;
    row.moreCount = std::max<int>(0, int(names.size()) - 3);
    row.assignedTip = QStringLiteral("Assigned to ") + names.join(QStringLiteral(", "));
    row.title = t.title;
    row.done = t.status == PgTaskStatus::Done;
    row.starred = t.starred;
    row.trashed = t.trashed;
    row.priority = int(t.priority);
    row.due = PgTaskK::dueLabel(t, today);
    // The same test as dueKind 1, kept as a flag of its own; both need the two days to have
    // parsed.
    row.overdue = t.status != PgTaskStatus::Done && dueDay && todayDay && *dueDay < *todayDay;
    row.assignees = names.join(QStringLiteral(", "));
    row.checks = checks;
    row.canCheck = perms.editStatus;
    return row;
}

QList<PgTaskGroup> PgTaskPage::groups(const QList<PgTask> &rows, int view, const QString &today)
{
    QList<PgTaskGroup> out;
    // No rows means no groups, so every group returned holds at least one task.
    if (rows.isEmpty())
        return out;
    const std::optional<qint64> t = PgTaskK::parseDay(today);
    if (view <= 1) {
        QList<PgTaskGroup> buckets{{QStringLiteral("Overdue"), 2, {}},
                                   {QStringLiteral("Today"), 1, {}},
                                   {QStringLiteral("Upcoming"), 0, {}},
                                   {QStringLiteral("No date"), 0, {}}};
        for (const PgTask &task : rows) {
            const std::optional<qint64> d = PgTaskK::parseDay(task.due);
            // The number is an index into `buckets`, so it depends on their order above. Only an
            // empty due goes to "No date"; one that is set but does not parse lands in "Upcoming".
            const int at = task.due.isEmpty() ? 3 : (d && t && *d < *t) ? 0 : (d && t && *d == *t) ? 1 : 2;
            buckets[at].rows << task;
        }
        for (const PgTaskGroup &g : buckets) {
            if (!g.rows.isEmpty())
                out << g;
        }
        return out;
    }
    if (view == 4) {
        for (const PgTask &task : rows) {
            // Groups stay in the order their first task appears. Reading rows.first() is fine
            // because a group is created with its task already in it.
            auto g = std::find_if(out.begin(), out.end(),
                                  [&task](const PgTaskGroup &g) { return g.rows.first().meetingId == task.meetingId; });
            if (g == out.end()) {
                out << PgTaskGroup{{}, 0, {task}};
                // Appending may move the list's storage, so the iterator is taken afresh before
                // the name is touched below.
                g = out.end() - 1;
            } else {
                g->rows << task;
            }
            // The first task with a topic names the group, even when earlier tasks of that meeting
            // had none.
            if (g->name.isEmpty())
                g->name = task.meetingTopic;
        }
        for (PgTaskGroup &g : out) {
            if (g.name.isEmpty())
                g.name = QStringLiteral("Untitled meeting");
        }
        return out;
    }
    if (view == 5) {
        // Rows by the Monday of their completion day; rows without a day rank last.
        QList<std::pair<std::optional<qint64>, PgTaskGroup>> weeks;
        for (const PgTask &task : rows) {
            // A task without a completion stamp is placed by its last update instead.
            const QString stamp = task.completedAt.isEmpty() ? task.updatedAt : task.completedAt;
            QString date;
            if (stamp.size() >= 10) {
                // A stamp with a time goes through PgTaskD::local(), whose day may differ from the
                // one written in the stamp. If that yields nothing, or there is no time, the first
                // ten characters serve as the day.
                const std::optional<PgTaskLocal> l =
                    PgTaskD::hasTime(stamp) && stamp.size() >= 16 ? PgTaskD::local(stamp) : std::nullopt;
                // Zero padding keeps the shape parseDay() gets elsewhere: year 2024, month 3, day
                // 5 become "2024-03-05".
                date = l ? QString::asprintf("%04d-%02d-%02d", l->y, l->mo, l->d) : stamp.left(10);
            }
            const std::optional<qint64> day = PgTaskK::parseDay(date);
            const std::optional<qint64> week = day ? std::optional(PgTaskK::weekStart(*day)) : std::nullopt;
            // Two empty optionals compare equal, so all tasks without a readable day share one
            // group.
            auto w = std::find_if(weeks.begin(), weeks.end(), [&week](const auto &e) { return e.first == week; });
            if (w == weeks.end()) {
                const bool current = week && t && *week == PgTaskK::weekStart(*t);
                weeks.append({week, PgTaskGroup{PgTaskDV::weekLabel(date, today), current ? 1 : 0, {task}}});
            } else {
                w->second.rows << task;
            }
        }
        // Newest week first, the undated group last: weeks 10, none, 17 come out as 17, 10, none.
        // Two undated entries compare false both ways, as a strict ordering needs.
        std::stable_sort(weeks.begin(), weeks.end(), [](const auto &a, const auto &b) {
            return a.first.has_value() && (!b.first.has_value() || *a.first > *b.first);
        });
        for (const auto &w : weeks)
            out << w.second;
        return out;
    }
    out << PgTaskGroup{{}, 0, rows};
    return out;
}

QList<PgTaskRow> PgTaskPage::computeRows() const
{
    if (!listLoaded())
        return {};
    // A view or sort number the rules do not know falls back to Home and to the due date.
    const auto view = PgTaskK::viewFrom(m_store->view()).value_or(PgTaskView::Home);
    const auto sort = PgTaskK::sortFrom(m_store->sort()).value_or(PgTaskSort::Due);
    const QString today = PgTaskK::today();
    // Filter, then sort, then group: grouping keeps the incoming order, so the chosen sort holds
    // inside every group.
    const QList<PgTask> sorted =
        PgTaskK::sortTasks(PgTaskK::filter(m_store->tasks(), view, m_store->meId(), m_store->query()), sort);
    QList<PgTaskRow> out;
    for (const PgTaskGroup &g : groups(sorted, m_store->view(), today)) {
        for (qsizetype i = 0; i < g.rows.size(); ++i) {
            PgTaskRow row = rowOf(g.rows.at(i), today, m_store->meId());
            // Only a run's first row carries its name, while ink and count go on every row. Runs
            // of 2 and 3 tasks are named at rows 0 and 2 and carry the counts 2, 2, 3, 3, 3.
            row.section = i == 0 ? g.name : QString();
            row.sectionInk = g.ink;
            row.sectionCount = int(g.rows.size());
            // Read before the row is appended, so it is true for the very first row of the whole
            // list and not for the first row of each run.
            row.sectionFirst = out.isEmpty();
            out << row;
        }
    }
    return out;
}

bool PgTaskPage::listLoaded() const
{
    // Until a list came, a finished load is a failed one: the views show the failure or the
    // next load, never an empty view.
    return m_store && m_store->listed();
}

int PgTaskPage::listState() const
{
    return int(PgTaskEmpty::state(listLoaded(), m_store ? m_store->error() : QString(), m_rows->count() > 0));
}

// Tells a list that never came from one that came and is empty: the first shows the store's error,
// the second words that suit the view and its search.
PgTaskEmpty PgTaskPage::emptyBlock() const
{
    if (!m_store)
        return {};
    if (!listLoaded())
        return PgTaskEmpty::failed(m_store->error());
    return PgTaskEmpty::forView(m_store->view(), m_store->query());
}

// Tasks the store already holds count as data even while no list has arrived.
bool PgTaskPage::haveData() const
{
    return listLoaded() || (m_store && !m_store->tasks().isEmpty());
}

PgTaskCounts PgTaskPage::computeCounts() const
{
    if (!m_store)
        return {};
    PgTaskCounts c = PgTaskK::countFor(m_store->tasks(), m_store->meId(), PgTaskK::today());
    // Counted with the filter of the Mine view and no search text, so typing a search leaves the
    // number alone.
    c.mine = int(PgTaskK::filter(m_store->tasks(), PgTaskView::Mine, m_store->meId(), {}).size());
    return c;
}

// Works on the user's own tasks without the search text, whatever view is selected. All three
// sections are listed even when empty.
void PgTaskPage::refreshSections()
{
    const QString today = PgTaskK::today();
    const QString me = m_store ? m_store->meId() : QString();
    const QList<PgTask> mine =
        m_store ? PgTaskK::sortTasks(PgTaskK::filter(m_store->tasks(), PgTaskView::Mine, m_store->meId(), {}),
                                     PgTaskSort::Due)
                : QList<PgTask>();
    const QList<std::pair<QString, QList<PgTask>>> parts{
        {QStringLiteral("Overdue"), PgTaskH::overdue(mine, today)},
        {QStringLiteral("Due today"), PgTaskH::dueToday(mine, today)},
        {QStringLiteral("Upcoming"), PgTaskH::upcoming(mine, today)}};
    QList<SectionRow> out;
    int total = 0;
    for (qsizetype at = 0; at < parts.size(); ++at) {
        const QList<PgTask> &tasks = parts.at(at).second;
        // True only on the first run, when each section gets its model in turn. Later runs reuse
        // them, so the pointers in the section rows stay the same and views keep their nested
        // lists.
        if (at == m_sectionRows.size())
            m_sectionRows.append(new ShRowModel<PgTaskRow>(this));
        QList<PgTaskRow> rows;
        for (qsizetype i = 0; i < std::min<qsizetype>(5, tasks.size()); ++i)
            rows << rowOf(tasks.at(i), today, me);
        m_sectionRows.at(at)->setRows(std::move(rows));
        // The count is the whole section's, while the model holds five rows at most. With 7
        // overdue, none today and 2 upcoming, the counts are 7, 0, 2, the models hold 5, 0, 2 and
        // the total is 9.
        out << SectionRow{parts.at(at).first, int(tasks.size()), m_sectionRows.at(at)};
        total += int(tasks.size());
    }
    m_sections->setRows(std::move(out));
    // The signal serves the total alone; changed titles and counts reach views through the
    // sections model.
    if (total != m_sectionTotal) {
        m_sectionTotal = total;
        emit sectionsChanged();
    }
}

QString PgTaskPage::greeting() const
{
    const QString first = m_store ? PgTaskH::firstName(m_store->meName()) : QString();
    return first.isEmpty() ? QStringLiteral("Hi there") : QStringLiteral("Hi there, ") + first;
}

// Without a store or an open task it returns a default value, whose `valid` is false.
PgTaskCurrent PgTaskPage::computeCurrent() const
{
    if (!m_store)
        return {};
    const std::optional<PgTask> t = m_store->current();
    if (!t)
        return {};
    const bool isNew = m_store->openId() == QLatin1String("new");
    const PgTaskPerms perms = PgTaskD::permsFor(*t, m_store->meId(), isNew);
    PgTaskCurrent out;
    // The row's values, made once for the list and the panel alike; every role is a field.
    const PgTaskRow row = rowOf(*t, PgTaskK::today(), m_store->meId());
    const QMetaObject &mo = PgTaskCurrent::staticMetaObject;
    // The roles up to the section's, which only the list has.
    const QList<QByteArray> names = PgTaskRow::fields.names();
    // Copies by name, so each role before "section" needs a property of the same name in
    // PgTaskCurrent. A role added to the row without one trips the assert in debug builds.
    for (int i = 0; i < names.indexOf("section"); ++i) {
        const int at = mo.indexOfProperty(names[i].constData());
        Q_ASSERT(at >= 0);
        // The i-th name belongs to role Qt::UserRole + i, so the field table and the Role enum
        // must keep the same order.
        mo.property(at).writeOnGadget(&out, PgTaskRow::fields.value(row, Qt::UserRole + i));
    }
    out.valid = true;
    // The shown name falls back to the e-mail, while the real name is passed on as it is, possibly
    // empty.
    for (const PgTaskPerson &p : t->assignees)
        out.people << PgTaskPersonView{p.id, p.name.isEmpty() ? p.email : p.name, p.name, p.email};
    for (const PgTaskCheck &c : t->checklist)
        out.checklist << PgTaskCheckView{c.text, c.done};
    out.isNew = isNew;
    out.status = int(t->status);
    out.dueText = PgTaskD::dueDate(t->due);
    out.dueRaw = t->due;
    out.dueRow = PgTaskDue::rowText(*t, PgTaskK::today());
    out.meetingId = t->meetingId;
    out.full = t->assignees.size() >= kAssigneeCap;
    out.meetingTopic = t->meetingTopic;
    out.ownerName = t->ownerName;
    out.editAll = perms.editAll;
    out.editStatus = perms.editStatus;
    out.viewOnly = perms.viewOnly;
    // Must follow the copy loop, since it overwrites the row's `owner`, which also counts tasks
    // with blank ids as the user's own.
    out.owner = perms.owner;
    out.assignee = perms.assignee;
    out.footer = footerText(*t, isNew, perms.owner, m_store->meId(), m_store->draftCommitted(), m_store->flash(),
                            QDateTime::currentSecsSinceEpoch());
    return out;
}

QString PgTaskPage::deleteWords(const QString &title, bool fromRow)
{
    return QStringLiteral("\u201C") + title +
           (fromRow ? QStringLiteral("\u201D will be deleted for everyone it was assigned to. This cannot be undone.")
                    : QStringLiteral("\u201D will be deleted for everyone. You can\u2019t undo this."));
}

// The first match wins: a notice hides everything, then a draft shows its prompt or progress, and
// only a saved task gets the line on who made it.
QString PgTaskPage::footerText(const PgTask &t, bool isNew, bool owner, const QString &meId, bool draftCommitted,
                               const QString &flash, double now)
{
    if (!flash.isEmpty())
        return flash;
    if (isNew)
        return draftCommitted ? QStringLiteral("Creating\u2026")
                              : QStringLiteral("Type a title and press Enter to create the task.");
    QString who = t.ownerName.isEmpty() ? QStringLiteral("someone") : t.ownerName;
    // Needs a known user id as well as the owner right, so a blank id never turns a nameless owner
    // into "you".
    if (owner && !meId.isEmpty() && meId == t.ownerId)
        who = QStringLiteral("you");
    QString out = QStringLiteral("Created by ") + who;
    const QString created = PgTaskD::stampDate(t.createdAt);
    if (!created.isEmpty())
        out += QStringLiteral(" \u00B7 ") + created;
    QString stamp = t.updatedAt;
    // Some stamps part day and time with a blank; the T gives them the ISO form before parsing. If
    // the stamp still does not parse, the "Updated" part is left out.
    stamp.replace(u' ', u'T');
    if (const std::optional<QDateTime> updated = PgTaskD::isoInstant(stamp)) {
        QString age = PgTaskD::relativeAgo(now, double(updated->toSecsSinceEpoch()));
        // When no relative age is given, the plain date of the update stands in; if that is empty
        // too, nothing is added.
        if (age.isEmpty())
            age = PgTaskD::stampDate(t.updatedAt);
        if (!age.isEmpty())
            out += QStringLiteral(" \u00B7 Updated ") + age;
    }
    return out;
}

void PgTaskPage::setDraftLine(const QString &line)
{
    // The line may run past a title's length: its date and priority words come last.
    const QString cut = line.left(400);
    // Compares after the cut, so typing past character 400 changes nothing and sends no signal.
    if (cut == m_draftLine)
        return;
    m_draftLine = cut;
    emit changed();
}

QString PgTaskPage::preview() const
{
    return PgTaskDV::addPreview(m_draftLine, PgTaskK::today());
}

// The locale is fixed, so day and month names are English whatever the system language. The text
// is made on each read and views read it again only on changed().
QString PgTaskPage::dateLine() const
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(QDateTime::currentDateTime(), QStringLiteral("dddd, MMMM d"));
}

QStringList PgTaskPage::timeTitles()
{
    return PgTaskDue::timeTitles();
}

void PgTaskPage::setPickSearch(const QString &text)
{
    if (text == m_pickSearch)
        return;
    m_pickSearch = text;
    refreshPick(true);
}

QList<PgTaskPerson> PgTaskPage::pickFor(const QList<PgTaskPerson> &people, const QList<PgTaskPerson> &assignees,
                                        const QString &search)
{
    const QString q = PgTaskK::trim(search).toLower();
    QList<PgTaskPerson> out;
    for (const PgTaskPerson &p : people) {
        // The cap counts the people listed, not those looked at, so a match far down a long
        // directory is still found while fewer than 200 are in.
        if (out.size() >= kPickCap)
            break;
        const bool assigned =
            std::any_of(assignees.cbegin(), assignees.cend(), [&p](const PgTaskPerson &a) { return a.id == p.id; });
        // Assignees are left out by id, so a namesake stays on offer. An empty or blank search
        // matches everybody; otherwise case is ignored.
        if (assigned || (!q.isEmpty() && !p.name.toLower().contains(q) && !p.email.toLower().contains(q)))
            continue;
        out << p;
    }
    return out;
}

// The rows are replaced on every call, but pickChanged() goes out only when the full flag flips or
// the search text is new.
void PgTaskPage::refreshPick(bool searchChanged)
{
    const std::optional<PgTask> t = m_store ? m_store->current() : std::nullopt;
    const QList<PgTaskPerson> assignees = t ? t->assignees : QList<PgTaskPerson>();
    QList<PickRow> rows;
    // A person without a name is listed under the e-mail, with the e-mail field left blank so it
    // does not appear twice.
    for (const PgTaskPerson &p : pickFor(m_store ? m_store->people() : QList<PgTaskPerson>(), assignees, m_pickSearch))
        rows << PickRow{p.id, p.name.isEmpty() ? p.email : p.name, p.name.isEmpty() ? QString() : p.email};
    const bool full = assignees.size() >= kAssigneeCap;
    m_pickRows->setRows(std::move(rows));
    // The search is in pickChanged too.
    if (full == m_pickFull && !searchChanged)
        return;
    m_pickFull = full;
    emit pickChanged();
}

QString PgTaskPage::dueForChip(const QString &due, const QString &chip)
{
    const QString today = PgTaskK::today();
    if (chip == QLatin1String("today"))
        return PgTaskDue::forDay(due, today);
    if (chip == QLatin1String("tomorrow"))
        return PgTaskDue::forDay(due, PgTaskD::addDays(today, 1));
    if (chip == QLatin1String("nextWeek"))
        return PgTaskDue::forDay(due, PgTaskD::nextWeekMonday(today));
    // "clear" ends here with an empty due, and so does any chip word not handled above.
    return {};
}

QString PgTaskPage::dueForDay(const QString &due, const QString &day)
{
    return PgTaskDue::forDay(due, day);
}

// If no due can be made for the slot, the task's present due comes back unchanged rather than
// empty.
QString PgTaskPage::dueForSlot(const QString &due, int slot)
{
    return PgTaskDue::atSlot(due, PgTaskK::today(), slot).value_or(due);
}

QString PgTaskPage::dueWithoutTime(const QString &due)
{
    return PgTaskDue::withoutTime(due);
}

QString PgTaskPage::timeButton(const QString &due)
{
    return PgTaskDue::timeButton(due);
}

bool PgTaskPage::hasUsableTime(const QString &due)
{
    return PgTaskDue::usableTime(due).has_value();
}

// Numbers other than 1 and 2 get the neutral mark colour. Without a palette the light colours are
// used.
QColor PgTaskPage::statusInk(int status) const
{
    const bool dark = m_pal && m_pal->isDark();
    switch (status) {
    case 1:
        return TdxRoles::taskStatusOpenFor(dark);
    case 2:
        return TdxRoles::taskStatusActiveFor(dark);
    default:
        return TdxRoles::taskMarkNoneFor(dark);
    }
}

QColor PgTaskPage::priorityInk(int priority) const
{
    const bool dark = m_pal && m_pal->isDark();
    switch (priority) {
    case 1:
        return TdxRoles::taskPriorityLowFor(dark);
    case 2:
        return TdxRoles::taskPriorityMediumFor(dark);
    case 3:
        return TdxRoles::taskPriorityHighFor(dark);
    default:
        return TdxRoles::taskMarkNoneFor(dark);
    }
}

namespace {
// One target for the whole program, made on first use, so it can be set before any page exists.
// The reference lets setHelpTarget() replace it in place.
std::function<void()> &helpTarget()
{
    static std::function<void()> target;
    return target;
}
} // namespace

// Does nothing until a target is set; setting an empty function switches it off again.
void PgTaskPage::openHelp()
{
    if (helpTarget())
        helpTarget()();
}

void PgTaskPage::setHelpTarget(std::function<void()> target)
{
    helpTarget() = std::move(target);
}

// A blank line, or a page without a store, is left as it is and nothing is signalled.
void PgTaskPage::addDraftLine()
{
    if (!m_store || PgTaskK::trim(m_draftLine).isEmpty())
        return;
    m_store->quickAdd(m_draftLine);
    // Emptied only after the store has been given the text; the signal then makes the input field
    // and the preview read the empty line.
    m_draftLine.clear();
    emit changed();
}
