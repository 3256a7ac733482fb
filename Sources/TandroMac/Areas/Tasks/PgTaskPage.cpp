#include "PgTaskPage.h"

#include "PgTaskDates.h"
#include "PgTaskQuickAdd.h"
#include "PgTaskRules.h"
#include "PgTasks.h"

#include <QDate>
#include <QLocale>

namespace PgTaskH {

namespace {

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

bool isOverdue(const PgTask &task, qint64 d, qint64 t)
{
    return task.status != PgTaskStatus::Done && d < t;
}

} // namespace

QList<PgTask> overdue(const QList<PgTask> &tasks, const QString &today)
{
    return section(tasks, today, isOverdue);
}

QList<PgTask> dueToday(const QList<PgTask> &tasks, const QString &today)
{
    return section(tasks, today,
                   [](const PgTask &task, qint64 d, qint64 t) { return !isOverdue(task, d, t) && d == t; });
}

QList<PgTask> upcoming(const QList<PgTask> &tasks, const QString &today)
{
    return section(tasks, today, [](const PgTask &task, qint64 d, qint64 t) {
        return !isOverdue(task, d, t) && d != t && quint64(d - t) <= 7;
    });
}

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

PgTaskPage::PgTaskPage(QObject *parent)
    : QObject(parent)
{
    setStore(&PgTasks::shared());
}

void PgTaskPage::setStore(PgTasks *store)
{
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store)
        connect(m_store, &PgTasks::changed, this, &PgTaskPage::refresh);
    refresh();
}

void PgTaskPage::refresh()
{
    auto update = [this](auto &held, auto next, void (PgTaskPage::*signal)()) {
        if (held != next) {
            held = std::move(next);
            emit(this->*signal)();
        }
    };
    update(m_rows, computeRows(), &PgTaskPage::rowsChanged);
    update(m_counts, computeCounts(), &PgTaskPage::countsChanged);
    update(m_sections, computeSections(), &PgTaskPage::sectionsChanged);
    update(m_current, computeCurrent(), &PgTaskPage::currentChanged);
    update(m_people, computePeople(), &PgTaskPage::peopleChanged);
    emit changed();
}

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

QVariantMap PgTaskPage::rowOf(const PgTask &t, const QString &today, const QString &me)
{
    QStringList names;
    for (const PgTaskPerson &p : t.assignees)
        names << (p.name.isEmpty() ? p.email : p.name);
    int checked = 0;
    for (const PgTaskCheck &c : t.checklist)
        checked += c.done ? 1 : 0;
    const PgTaskPerms perms = PgTaskD::permsFor(t, me, false);
    return {{QStringLiteral("id"), t.id},
            {QStringLiteral("title"), t.title},
            {QStringLiteral("done"), t.status == PgTaskStatus::Done},
            {QStringLiteral("starred"), t.starred},
            {QStringLiteral("trashed"), t.trashed},
            {QStringLiteral("priority"), int(t.priority)},
            {QStringLiteral("due"), PgTaskK::dueLabel(t, today)},
            {QStringLiteral("overdue"), t.status != PgTaskStatus::Done && PgTaskK::parseDay(t.due) &&
                                            PgTaskK::parseDay(today) &&
                                            *PgTaskK::parseDay(t.due) < *PgTaskK::parseDay(today)},
            {QStringLiteral("assignees"), names.join(QStringLiteral(", "))},
            {QStringLiteral("checks"),
             t.checklist.isEmpty() ? QString() : QString::number(checked) + u'/' + QString::number(t.checklist.size())},
            {QStringLiteral("canCheck"), perms.editStatus}};
}

QVariantList PgTaskPage::computeRows() const
{
    if (!m_store)
        return {};
    const auto view = PgTaskK::viewFrom(m_store->view()).value_or(PgTaskView::Home);
    const auto sort = PgTaskK::sortFrom(m_store->sort()).value_or(PgTaskSort::Due);
    const QString today = PgTaskK::today();
    QVariantList out;
    for (const PgTask &t :
         PgTaskK::sortTasks(PgTaskK::filter(m_store->tasks(), view, m_store->meId(), m_store->query()), sort))
        out << rowOf(t, today, m_store->meId());
    return out;
}

QVariantMap PgTaskPage::computeCounts() const
{
    if (!m_store)
        return {};
    const PgTaskCounts c = PgTaskK::countFor(m_store->tasks(), m_store->meId(), PgTaskK::today());
    return {{QStringLiteral("open"), c.open},
            {QStringLiteral("dueThisWeek"), c.dueThisWeek},
            {QStringLiteral("overdue"), c.overdue},
            {QStringLiteral("completedThisWeek"), c.completedThisWeek}};
}

QVariantList PgTaskPage::computeSections() const
{
    if (!m_store)
        return {};
    const QString today = PgTaskK::today();
    const QList<PgTask> mine =
        PgTaskK::sortTasks(PgTaskK::filter(m_store->tasks(), PgTaskView::Mine, m_store->meId(), {}), PgTaskSort::Due);
    QVariantList out;
    auto add = [&](const QString &title, const QList<PgTask> &tasks) {
        QVariantList rows;
        for (qsizetype i = 0; i < std::min<qsizetype>(5, tasks.size()); ++i)
            rows << rowOf(tasks.at(i), today, m_store->meId());
        out << QVariantMap{{QStringLiteral("title"), title},
                           {QStringLiteral("rows"), rows},
                           {QStringLiteral("count"), int(tasks.size())}};
    };
    add(QStringLiteral("Overdue"), PgTaskH::overdue(mine, today));
    add(QStringLiteral("Due today"), PgTaskH::dueToday(mine, today));
    add(QStringLiteral("Upcoming"), PgTaskH::upcoming(mine, today));
    return out;
}

QString PgTaskPage::greeting() const
{
    const QString first = m_store ? PgTaskH::firstName(m_store->meName()) : QString();
    return first.isEmpty() ? QStringLiteral("Welcome back") : QStringLiteral("Welcome back, ") + first;
}

QVariantMap PgTaskPage::computeCurrent() const
{
    if (!m_store)
        return {};
    const std::optional<PgTask> t = m_store->current();
    if (!t)
        return {};
    const bool isNew = m_store->openId() == QLatin1String("new");
    const PgTaskPerms perms = PgTaskD::permsFor(*t, m_store->meId(), isNew);
    QVariantList people, checks;
    for (const PgTaskPerson &p : t->assignees)
        people << QVariantMap{{QStringLiteral("id"), p.id},
                              {QStringLiteral("name"), p.name.isEmpty() ? p.email : p.name}};
    for (const PgTaskCheck &c : t->checklist)
        checks << QVariantMap{{QStringLiteral("text"), c.text}, {QStringLiteral("done"), c.done}};
    QVariantMap out = rowOf(*t, PgTaskK::today(), m_store->meId());
    out.insert({{QStringLiteral("isNew"), isNew},
                {QStringLiteral("status"), int(t->status)},
                {QStringLiteral("dueText"), PgTaskD::dueDate(t->due)},
                {QStringLiteral("people"), people},
                {QStringLiteral("checklist"), checks},
                {QStringLiteral("meetingTopic"), t->meetingTopic},
                {QStringLiteral("ownerName"), t->ownerName},
                {QStringLiteral("editAll"), perms.editAll},
                {QStringLiteral("editStatus"), perms.editStatus},
                {QStringLiteral("viewOnly"), perms.viewOnly}});
    return out;
}

QVariantList PgTaskPage::computePeople() const
{
    QVariantList out;
    if (!m_store)
        return out;
    for (const PgTaskPerson &p : m_store->people())
        out << QVariantMap{{QStringLiteral("id"), p.id}, {QStringLiteral("name"), p.name}};
    return out;
}

QString PgTaskPage::dueChoice(const QString &choice)
{
    const QString today = PgTaskK::today();
    if (choice == QLatin1String("today"))
        return today;
    if (choice == QLatin1String("tomorrow"))
        return PgTaskD::addDays(today, 1);
    if (choice == QLatin1String("nextWeek"))
        return PgTaskD::nextWeekMonday(today);
    return {};
}

QString PgTaskPage::deleteWords(const QString &title, bool fromRow)
{
    return QStringLiteral("\u201C") + title +
           (fromRow ? QStringLiteral("\u201D will be deleted for everyone it was assigned to. This cannot be undone.")
                    : QStringLiteral("\u201D will be deleted for everyone. You can\u2019t undo this."));
}

void PgTaskPage::setDraftLine(const QString &line)
{
    const QString cut = line.left(300);
    if (cut == m_draftLine)
        return;
    m_draftLine = cut;
    emit changed();
}

QString PgTaskPage::preview() const
{
    if (PgTaskK::trim(m_draftLine).isEmpty())
        return {};
    const PgTask t = PgTaskK::parseQuickAdd(m_draftLine, PgTaskK::today());
    QStringList parts{t.title};
    const QString due = PgTaskK::dueLabel(t, PgTaskK::today());
    if (!due.isEmpty())
        parts << QStringLiteral("Due ") + due;
    if (t.priority != PgTaskPriority::None)
        parts << PgTaskD::priorityNames.at(int(t.priority)) + QStringLiteral(" priority");
    return parts.join(QStringLiteral(" \u00B7 "));
}

void PgTaskPage::addDraftLine()
{
    if (!m_store || PgTaskK::trim(m_draftLine).isEmpty())
        return;
    m_store->quickAdd(m_draftLine);
    m_draftLine.clear();
    emit changed();
}
