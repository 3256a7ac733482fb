/*
 * Holds the state of the in-meeting task panel and turns it, with the store's tasks, into row
 * models and texts. Setters and store changes lead to refresh, which rebuilds both models and then
 * signals. User actions go the other way, through add and tick into the store, whose changed
 * signal brings the result back to the rows. Without a store there are no tasks and the actions do
 * nothing.
 */
#include "PgTaskMeetingModel.h"

#include "PgTaskDates.h"
#include "PgTaskQuickAdd.h"
#include "PgTaskRules.h"
#include "PgTasks.h"
#include "ShText.h"

#include <QVariantMap>

#include <algorithm>

namespace {

// The add message spells out this number as text, so both must change together.
constexpr qsizetype kMostAssignees = 50;

} // namespace

PgTaskMeetingModel::PgTaskMeetingModel(QObject *parent)
    : QObject(parent)
    , m_rows(new ShRowModel<TaskRow>(this))
    , m_assignRows(new ShRowModel<AssignRow>(this))
{
    m_propertySignals.follow(this);
}

PgTasks *PgTaskMeetingModel::store() const
{
    return m_store;
}

void PgTaskMeetingModel::setStore(PgTasks *store)
{
    const bool other = m_store != store;
    // Dropping the old connection first also covers setting the same store again, which would
    // otherwise run refresh twice per change.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store)
        connect(m_store, &PgTasks::changed, this, &PgTaskMeetingModel::refresh);
    if (other)
        emit storeChanged();
    refresh();
}

void PgTaskMeetingModel::refresh()
{
    m_rows->setRows(computeRows());
    m_assignRows->setRows(computeAssignRows());
    // Sent after both models are filled, so a listener that reads the rows finds the new ones.
    emit changed();
}

void PgTaskMeetingModel::setMeetingId(const QString &id)
{
    m_meetingId = id;
    refresh();
}

void PgTaskMeetingModel::setCanCreate(bool can)
{
    m_canCreate = can;
    refresh();
}

QString PgTaskMeetingModel::me() const
{
    return m_store ? m_store->meId() : QString();
}

void PgTaskMeetingModel::setSeats(const QList<PgTaskMeetingSeat> &seats)
{
    m_seats = seats;
    refresh();
}

void PgTaskMeetingModel::setText(const QString &text)
{
    // Comparing the cut text means typing past the limit signals nothing. The rows do not depend
    // on the text, so they are not rebuilt.
    const QString cut = text.left(300);
    if (cut == m_text)
        return;
    m_text = cut;
    emit changed();
}

PgTaskMeetingPeople PgTaskMeetingModel::people() const
{
    return PgTaskM::peopleFromIdentities(m_seats, me());
}

QList<PgTask> PgTaskMeetingModel::shownTasks() const
{
    return m_store ? PgTaskM::meetingTasks(m_store->tasks(), m_meetingId, me(), m_canCreate) : QList<PgTask>();
}

QList<PgTaskMeetingModel::TaskRow> PgTaskMeetingModel::computeRows() const
{
    // Read once, so that all rows are judged against the same day even around midnight.
    const QString today = PgTaskK::today();
    QList<TaskRow> out;
    for (const PgTask &t : shownTasks()) {
        const bool done = t.status == PgTaskStatus::Done;
        // tick looks the task up by id, so a row without one cannot be offered for ticking.
        const bool can = PgTaskM::canCheck(t, me()) && !t.id.isEmpty();
        out << TaskRow{t.id,
                       t.title,
                       done,
                       PgTaskM::metaLine(t, today, m_canCreate),
                       PgTaskM::overdue(t, today),
                       can,
                       !can   ? QStringLiteral("Only the person who made it or its assignees can tick it")
                       : done ? QStringLiteral("Mark as not done")
                              : QStringLiteral("Mark complete")};
    }
    return out;
}

QList<PgTaskMeetingModel::AssignRow> PgTaskMeetingModel::computeAssignRows() const
{
    const PgTaskMeetingPeople p = people();
    // The first row stands for everyone and carries an empty id; passing that id to choose selects
    // everyone again.
    QList<AssignRow> out{
        {QString(), QStringLiteral("Everyone in the meeting (") + QString::number(p.people.size()) + u')',
         m_chosen.isEmpty()}};
    for (const PgTaskPerson &person : p.people)
        out << AssignRow{person.id, person.name, m_chosen == person.id};
    return out;
}

QString PgTaskMeetingModel::chosenLabel() const
{
    const PgTaskMeetingPeople p = people();
    for (const PgTaskPerson &person : p.people) {
        if (!m_chosen.isEmpty() && person.id == m_chosen)
            return person.name;
    }
    // Also reached when the chosen person has left the room. m_chosen stays set, so the name
    // returns if they do; until then add assigns to everyone too, in line with this label.
    return QStringLiteral("Everyone in the meeting (") + QString::number(p.people.size()) + u')';
}

QString PgTaskMeetingModel::noteText() const
{
    QString note = m_flash;
    // Learners see only the message of the last action; the notes on joining and guests concern
    // handing out tasks.
    if (!m_canCreate)
        return note;
    const PgTaskMeetingPeople p = people();
    auto append = [&note](const QString &line) {
        if (!note.isEmpty())
            note += u'\n';
        note += line;
    };
    if (p.people.isEmpty())
        append(QStringLiteral("Nobody signed in has joined yet, so a task added now is assigned to nobody. You can "
                              "assign it later in Tasks."));
    if (p.guests >= 1)
        append(QString::number(p.guests) +
               (p.guests == 1 ? QStringLiteral(" guest is") : QStringLiteral(" guests are")) +
               QStringLiteral(" not signed in and can't receive tasks."));
    return note;
}

QString PgTaskMeetingModel::areaText() const
{
    if (!m_store)
        return {};
    const bool any = !shownTasks().isEmpty();
    // A load error takes the area only when no tasks are shown, so a failed reload leaves visible
    // rows alone. areaError tests the same condition and has to stay in step with this.
    if (!m_store->error().isEmpty() && !any)
        return m_store->error();
    if (any)
        return {};
    if (m_store->loaded())
        return m_canCreate
                   ? QStringLiteral("No tasks for this class yet. Add one above.")
                   : QStringLiteral("You're all caught up. Tasks your teacher gives you in this class show here.");
    return QStringLiteral("Loading tasks\u2026");
}

bool PgTaskMeetingModel::areaError() const
{
    return m_store && !m_store->error().isEmpty() && shownTasks().isEmpty();
}

void PgTaskMeetingModel::shown()
{
    // Each opening starts again from the prefilled person and without the old message. The rows
    // are refreshed from what the store already holds before the reload is asked for.
    m_chosen = m_prefill;
    m_flash.clear();
    refresh();
    if (m_store)
        m_store->reload();
}

void PgTaskMeetingModel::add()
{
    if (!m_canCreate || !m_store)
        return;
    const QString line = PgTaskK::trim(m_text);
    if (line.isEmpty())
        return;
    PgTask task = PgTaskK::parseQuickAdd(line, PgTaskK::today());
    // A line that leaves no title after parsing is kept whole as the title, so the task is not
    // nameless.
    if (task.title.isEmpty())
        task.title = line;
    task.title = ShText::fitUtf8(task.title, 300);
    task.meetingId = m_meetingId;
    task.meetingTopic = m_topic;
    task.ownerId = m_store->meId();
    task.ownerName = m_store->meName();
    // The people are worked out anew here, so someone who left since being chosen is not found and
    // the everyone branch applies.
    const PgTaskMeetingPeople p = people();
    QString label;
    bool capped = false;
    const auto chosen = std::find_if(p.people.cbegin(), p.people.cend(), [this](const PgTaskPerson &person) {
        return !m_chosen.isEmpty() && person.id == m_chosen;
    });
    if (chosen != p.people.cend()) {
        task.assignees = {*chosen};
        label = chosen->name;
    } else if (!p.people.isEmpty()) {
        task.assignees = p.people.mid(0, kMostAssignees);
        // Counts those really assigned: with 60 people present it says "everyone (50)", and capped
        // adds the explanation.
        label = QStringLiteral("everyone (") + QString::number(task.assignees.size()) + u')';
        capped = p.people.size() > kMostAssignees;
    } else {
        label = QStringLiteral("nobody yet");
    }
    m_store->create(task);
    // Only the text is emptied; m_chosen stays, so several tasks in a row can go to the same
    // person.
    m_text.clear();
    m_flash = QStringLiteral("Task added, assigned to ") + label + u'.';
    if (capped)
        m_flash += QStringLiteral(" (The first 50 people - a task holds 50 at most.)");
    emit changed();
}

void PgTaskMeetingModel::choose(const QString &userId)
{
    m_chosen = userId;
    m_flash.clear();
    refresh();
}

void PgTaskMeetingModel::tick(const QString &taskId)
{
    if (!m_store)
        return;
    const std::optional<PgTask> t = m_store->find(taskId);
    // Checked again on the store's current task, because the row that was clicked may be older
    // than the latest change.
    if (!t || !PgTaskM::canCheck(*t, me()))
        return;
    // The direction comes from the stored status, not from what the row showed: a done task is
    // reopened, any other is completed.
    m_store->action(taskId, t->status == PgTaskStatus::Done ? QStringLiteral("undone") : QStringLiteral("done"));
}
