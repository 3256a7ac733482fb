/*
 * Keeps the task list, the open panel's text and the unsaved edits in memory and reconciles them
 * with the service. An edit changes the list at once, is noted in m_pending beside the last
 * confirmed copy, and is sent by flush() as a PATCH of the fields that differ; patchAnswered()
 * then confirms it, sends what was added meanwhile, or rolls back. Typed text joins that path
 * through commitTitle() and commitNotes(), run by an idle timer or before the panel moves on.
 * Requests are coroutines that compare a counter after each await, so an outdated answer is
 * dropped. publish() announces changes with one revision and one signal.
 */
#include "PgTasks.h"

#include "AppState.h"
#include "Pasteboard.h"
#include "PgApi.h"
#include "PgJ.h"
#include "PgShot.h"
#include "PgTaskDates.h"
#include "PgTaskDue.h"
#include "PgTaskQuickAdd.h"
#include "PgTaskRules.h"
#include "ShText.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>

namespace {

// Typed text passes through both waits: committed 800 ms after the last keystroke, then held
// another 300 ms by save(), so it leaves about 1100 ms after typing stops.
constexpr int kSaveMs = 300;
constexpr int kTypingMs = 800;
constexpr int kToastOkMs = 2500;
constexpr int kToastErrorMs = 4000;
constexpr int kFlashMs = 2000;

// The id as one path segment, so that an id holding "/", "?" or "#" cannot reach another route.
QString taskPath(const QString &id)
{
    return QStringLiteral("/tasks/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

std::optional<QJsonObject> jsonObject(const QByteArray &body)
{
    const QJsonValue v = PgJ::parse(body);
    return v.isObject() ? std::optional<QJsonObject>(v.toObject()) : std::nullopt;
}

} // namespace

PgTasks::PgTasks(AppState &app, PgTaskTimers &timers, Pasteboard &(*pasteboard)(), QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_timers(timers)
    , m_pasteboard(pasteboard)
{
    m_propertySignals.follow(this);
}

PgTasks::~PgTasks() = default;

PgTasks &PgTasks::shared()
{
    // Allocated once and never deleted, so no destructor of the store runs at exit, when the
    // static timers it refers to may already be gone.
    static PgTasks *store = new PgTasks(AppState::shared(), PgTaskTimers::system(), &Pasteboard::shared);
    return *store;
}

PgTasks *PgTasks::create(QQmlEngine *, QJSEngine *)
{
    PgTasks *s = &shared();
    // Without this the QML engine could take the object for its own and delete it, while C++ code
    // still holds the shared store.
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

void PgTasks::publish()
{
    ++m_revision;
    emit changed();
}

void PgTasks::setView(int view)
{
    if (view == m_view)
        return;
    m_view = view;
    publish();
}

void PgTasks::setSort(int sort)
{
    if (sort == m_sort)
        return;
    m_sort = sort;
    publish();
}

void PgTasks::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    publish();
}

void PgTasks::setSearchOpen(bool open)
{
    if (open == m_searchOpen)
        return;
    m_searchOpen = open;
    publish();
}

void PgTasks::askSearchFocus()
{
    // A counter instead of a flag, so that asking twice in a row is still a change each time.
    ++m_focusSearch;
    emit focusSearchChanged();
}

void PgTasks::retry()
{
    // Marks a load as under way, which keeps appear() from starting another; loadNow() clears it
    // with the answer.
    m_loadAsked = true;
    m_error.clear();
    publish();
    reload();
}

void PgTasks::dismissError()
{
    if (m_error.isEmpty())
        return;
    m_error.clear();
    publish();
}

// Only mirrors the field. The dirty mark and the idle timer come from typed(), so for an existing
// task a title set here alone is not saved.
void PgTasks::setEditTitle(const QString &text)
{
    // Typed titles hold at most 300 characters.
    const QString cut = text.left(300);
    if (cut == m_editTitle)
        return;
    m_editTitle = cut;
    publish();
}

void PgTasks::setEditNotes(const QString &text)
{
    if (text == m_editNotes)
        return;
    m_editNotes = text;
    publish();
}

// The signed-in user wins, then the PgShot user, then the id peopleNow() fetched. The result can
// be empty while none is known, and callers such as adoptCreated() allow for that.
QString PgTasks::meId() const
{
    const auto &user = m_app.user();
    if (user && !user->id.isEmpty())
        return user->id;
    if (PgShot::on())
        return PgShot::kUser;
    return m_fetchedMeId;
}

QString PgTasks::meName() const
{
    const auto &user = m_app.user();
    if (user)
        return user->name;
    if (PgShot::on() && !PgShot::taskPeople().isEmpty())
        return PgJ::str(PgShot::taskPeople().constFirst(), QStringLiteral("name"));
    return {};
}

// The position holds only until the list next changes, so code resuming after an await looks it up
// again. An empty id matches nothing, which makes a closed panel resolve to no task.
std::optional<qsizetype> PgTasks::index(const QString &id) const
{
    if (id.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks.at(i).id == id)
            return i;
    }
    return std::nullopt;
}

std::optional<PgTask> PgTasks::find(const QString &id) const
{
    const std::optional<qsizetype> at = index(id);
    return at ? std::optional<PgTask>(m_tasks.at(*at)) : std::nullopt;
}

std::optional<PgTask> PgTasks::current() const
{
    // "new" is a reserved id: the draft lives in m_draft, outside m_tasks, until the service has
    // given it a real id.
    if (m_openId == QLatin1String("new"))
        return m_draft;
    return find(m_openId);
}

QString PgTasks::failText(int status, const QByteArray &body, const QString &fallback) const
{
    if (status == 0)
        return kOffline;
    if (status == 404)
        return kGone;
    // No text for 401: showToast() ignores an empty string, so an expired sign-in raises no
    // message here.
    if (status == 401)
        return {};
    return PgApi::errorMessage(QString::fromUtf8(body), fallback);
}

// ---- loading, people, toasts

void PgTasks::appear()
{
    // With PgShot on, the store is filled once from its lists, and load() later returns without
    // asking the service.
    if (PgShot::on()) {
        if (m_loaded)
            return;
        m_tasks.clear();
        for (const QJsonObject &o : PgShot::tasks())
            m_tasks.append(PgTaskK::fromObj(o));
        m_people.clear();
        for (const QJsonObject &p : PgShot::taskPeople())
            m_people.append(PgTaskPerson{PgJ::str(p, QStringLiteral("id")), PgJ::str(p, QStringLiteral("name")), {}});
        m_error.clear();
        m_loaded = true;
        m_listed = true;
        publish();
        return;
    }
    // Any trace of an earlier load stops a second one: a finished load, listed tasks, an error or
    // a request still out. reset() clears all four, so the next appearance loads afresh.
    if (m_loaded || !m_tasks.isEmpty() || !m_error.isEmpty() || m_loadAsked)
        return;
    m_loadAsked = true;
    load();
}

void PgTasks::reload()
{
    load();
}

void PgTasks::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    publish();
    reload();
}

void PgTasks::load()
{
    if (PgShot::on()) {
        m_refreshing = false;
        publish();
        return;
    }
    loadNow();
}

QCoro::Task<void> PgTasks::loadNow()
{
    QPointer<PgTasks> self(this);
    // Only the latest load may apply its answer. If loads 1 and 2 are out and 2 answers first,
    // load 1 finds m_loadSeq at 2 and leaves the newer list alone.
    const int seq = ++m_loadSeq;
    const PgEnv answer = co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/tasks?view=all"));
    if (!self || seq != m_loadSeq)
        co_return;
    // An ok answer whose body is not a task list counts as a failure too; the tasks already held
    // stay and only the error is set.
    const std::optional<QList<PgTask>> list = answer.ok ? PgTaskK::listFromJson(answer.body) : std::nullopt;
    if (list) {
        QList<PgTask> next = *list;
        // Tasks with edits on their way keep the local copy, at the service's position.
        for (PgTask &t : next) {
            if (m_pending.contains(t.id)) {
                if (const std::optional<PgTask> mine = find(t.id))
                    t = *mine;
            }
        }
        m_tasks = next;
        m_error.clear();
        m_listed = true;
    } else {
        m_error = answer.status == 0
                      ? QStringLiteral("You're offline. Tasks will load when you're back online.")
                      : PgApi::errorMessage(answer.text(), QStringLiteral("Your tasks could not be loaded."));
    }
    // Set after a failure as well, so appear() does not repeat a failed load by itself; that is
    // left to retry() and refresh().
    m_loaded = true;
    m_loadAsked = false;
    m_refreshing = false;
    // The list may already hold the task made from the draft, before the creation's own answer.
    // Adopting comes first because syncTexts() skips the panel while its id is still "new".
    adoptCreated();
    syncTexts();
    publish();
    if (m_people.isEmpty())
        peopleLoad();
}

void PgTasks::peopleLoad()
{
    if (!m_people.isEmpty() || PgShot::on())
        return;
    // Taking a new number makes a directory request that is still out stale.
    peopleNow(++m_peopleSeq);
}

QCoro::Task<void> PgTasks::peopleNow(int seq)
{
    QPointer<PgTasks> self(this);
    // The organisation id is needed for the directory's path and the user's id for the order
    // below. A failed answer here ends the work only if the organisation is still unknown.
    if (m_orgId.isEmpty() || meId().isEmpty()) {
        const PgEnv me = co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/auth/me"));
        if (!self || seq != m_peopleSeq)
            co_return;
        if (me.ok) {
            const PgApi::Me who = PgApi::meOf(me.object());
            m_fetchedMeId = who.id;
            m_orgId = who.orgId;
        }
        if (m_orgId.isEmpty())
            co_return;
    }
    const PgEnv dir =
        co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/orgs/") + m_orgId + QStringLiteral("/directory"));
    if (!self || seq != m_peopleSeq || !dir.ok)
        co_return;
    const QString me = meId();
    QList<PgTaskPerson> people;
    bool sawMe = false;
    const QList<QJsonObject> items = dir.items();
    for (const QJsonObject &e : items) {
        // "userId" is preferred over "id"; an entry with neither is skipped, since it could not be
        // assigned. A person without a name is shown by email.
        QString id = PgJ::str(e, QStringLiteral("userId"));
        if (id.isEmpty())
            id = PgJ::str(e, QStringLiteral("id"));
        if (id.isEmpty())
            continue;
        QString name = PgJ::str(e, QStringLiteral("name"));
        const QString email = PgJ::str(e, QStringLiteral("email"));
        if (name.isEmpty())
            name = email;
        sawMe = sawMe || id == me;
        people.append(PgTaskPerson{id, name, email});
    }
    // No entries can mean two things. A bare array or an object with "items" is a directory that
    // really is empty; any other shape is not a directory, and m_people stays as it was.
    if (items.isEmpty()) {
        const QJsonValue top = dir.json();
        if (!top.isArray() && !(top.isObject() && top.toObject().contains(QStringLiteral("items"))))
            co_return;
    }
    // assign() accepts only people in this list, so the user is added when the directory leaves
    // them out.
    if (!sawMe && !me.isEmpty()) {
        const auto &user = m_app.user();
        const QString name = user && !user->name.isEmpty() ? user->name : QStringLiteral("You");
        people.append(PgTaskPerson{me, name, user ? user->email : QString()});
    }
    // The user comes first, the others follow by lowercased name in code point order. With the
    // user "Zoe" the order is Zoe, anna, Bob. Equal names keep the directory's order.
    std::stable_sort(people.begin(), people.end(), [&me](const PgTaskPerson &a, const PgTaskPerson &b) {
        const bool am = !me.isEmpty() && a.id == me, bm = !me.isEmpty() && b.id == me;
        if (am != bm)
            return am;
        return a.name.toLower().toUcs4() < b.name.toLower().toUcs4();
    });
    m_people = people;
    publish();
}

void PgTasks::showToast(const QString &text, bool ok)
{
    // Empty text is how failText() and sideAction() ask for no message.
    if (text.isEmpty())
        return;
    // The number ties each timer to its own toast. An error shown at 0 ms would expire at 4000; if
    // a success replaces it at 3000, the first timer finds another number and the success stays
    // until 5500.
    const int seq = ++m_toastSeq;
    m_toast = PgTaskToast{seq, text, ok};
    publish();
    QPointer<PgTasks> self(this);
    m_timers.after(ok ? kToastOkMs : kToastErrorMs, [self, seq] {
        if (self && self->m_toast && self->m_toast->seq == seq) {
            self->m_toast.reset();
            self->publish();
        }
    });
}

void PgTasks::reset()
{
    // Unsent edits are dropped, not sent. The timers still fire, so the work behind them has to be
    // cancelled.
    for (PgTaskPending &p : m_pending) {
        if (p.work)
            p.work->cancel();
    }
    m_pending.clear();
    m_tasks.clear();
    m_people.clear();
    m_error.clear();
    m_openId.clear();
    m_query.clear();
    m_orgId.clear();
    m_fetchedMeId.clear();
    m_loaded = false;
    m_listed = false;
    m_loadAsked = false;
    // Answers to what the previous user asked must not reach the next one's store.
    ++m_loadSeq;
    ++m_peopleSeq;
    // Creations, patches and side actions check this counter; loads and directory requests have
    // their own two above.
    ++m_epoch;
    publish();
}

// ---- editing, drafts and creation

PgTask PgTasks::newDraft() const
{
    // The id stays empty until the service gives one, and save() ignores a task without an id.
    PgTask t;
    t.ownerId = meId();
    t.ownerName = meName();
    return t;
}

void PgTasks::open(const QString &id)
{
    // Must run before m_openId changes: the commits write to the task it names, so later they
    // would put this text on the next task.
    flushPanel();
    if (id == QLatin1String("new")) {
        m_draft = newDraft();
        m_draftCommitted = false;
        m_openId = id;
        ++m_panelKey;
        m_editTitle.clear();
        m_editNotes.clear();
        m_titleDirty = m_notesDirty = false;
        ++m_focusTitle;
        publish();
        emit focusTitleChanged();
        return;
    }
    // Tested after the flush, so reopening the same task still commits what was typed but leaves
    // the panel as it is. "new" is handled above and starts a fresh draft each time.
    if (id == m_openId)
        return;
    m_openId = id;
    ++m_panelKey;
    m_titleDirty = m_notesDirty = false;
    // An id the list does not hold opens with empty texts. Once a load brings the task,
    // syncTexts() fills the fields that are neither focused nor typed in.
    const std::optional<PgTask> t = find(id);
    m_editTitle = t ? t->title : QString();
    m_editNotes = t ? t->notes : QString();
    publish();
}

void PgTasks::askNotesFocus()
{
    ++m_focusNotes;
    emit focusNotesChanged();
}

void PgTasks::typed(bool title)
{
    (title ? m_titleDirty : m_notesDirty) = true;
    // Each call restarts the wait: calls at 0, 500 and 900 ms lead to one commit, at 1700 ms.
    if (m_idleWork)
        m_idleWork->cancel();
    QPointer<PgTasks> self(this);
    m_idleWork = m_timers.schedule(kTypingMs, [self] {
        if (self) {
            // A pause in typing must not create the task from half a title, so a draft is only
            // updated here; flushPanel() is what passes true.
            self->commitTitle(false);
            self->commitNotes();
        }
    });
}

void PgTasks::commitTitle(bool createIfNew)
{
    if (m_openId.isEmpty())
        return;
    const QString t = PgTaskD::cleanTitle(m_editTitle);
    if (m_openId == QLatin1String("new")) {
        m_draft.title = t;
        m_titleDirty = false;
        // A draft is sent once, and only with a title left after cleaning. m_draftCommitted blocks
        // a second creation while the first is out.
        if (createIfNew && !m_draftCommitted && !t.isEmpty()) {
            m_draft.notes = m_editNotes;
            m_notesDirty = false;
            m_draftCommitted = true;
            // The snapshot is the draft as sent, against which adoptCreated() finds later edits.
            // The ids listed now let it recognise the new task in a loaded list as one that was
            // not there before.
            m_createdSnapshot = m_draft;
            m_preIds.clear();
            for (const PgTask &task : std::as_const(m_tasks))
                m_preIds.insert(task.id);
            create(m_draft);
            // Has to follow create(), which raises m_createSeq; read earlier, it would be the
            // number of some previous creation.
            m_draftCreate = m_createSeq;
        }
        publish();
        return;
    }
    if (!m_titleDirty)
        return;
    m_titleDirty = false;
    std::optional<PgTask> task = find(m_openId);
    if (!task)
        return;
    // An existing task cannot lose its title: if cleaning leaves nothing, the field goes back to
    // the stored one and nothing is saved.
    if (t.isEmpty()) {
        m_editTitle = task->title;
        publish();
    } else if (t != task->title) {
        task->title = t;
        save(*task);
    }
}

void PgTasks::commitNotes()
{
    if (!m_notesDirty || m_openId.isEmpty())
        return;
    m_notesDirty = false;
    const QString n = ShText::firstGraphemes(m_editNotes, 10000);
    if (m_openId == QLatin1String("new")) {
        m_draft.notes = n;
        publish();
        return;
    }
    std::optional<PgTask> task = find(m_openId);
    if (!task || n == task->notes)
        return;
    task->notes = n;
    save(*task);
}

void PgTasks::flushPanel()
{
    // Everything is committed now, so the waiting timer has nothing left to do. When the title
    // step creates the draft, it takes the notes along, and commitNotes() then finds them
    // unchanged.
    if (m_idleWork)
        m_idleWork->cancel();
    if (!m_openId.isEmpty()) {
        commitTitle(true);
        commitNotes();
    }
}

void PgTasks::setFocused(bool title, bool focused)
{
    (title ? m_titleFocused : m_notesFocused) = focused;
}

void PgTasks::syncTexts()
{
    if (m_openId.isEmpty() || m_openId == QLatin1String("new"))
        return;
    const std::optional<PgTask> t = find(m_openId);
    if (!t)
        return;
    // A field that is focused or holds uncommitted text is left alone, so a load or a rollback
    // never replaces words while they are being typed.
    if (!m_titleDirty && !m_titleFocused && m_editTitle != t->title)
        m_editTitle = t->title;
    if (!m_notesDirty && !m_notesFocused && m_editNotes != t->notes)
        m_editNotes = t->notes;
    publish();
}

// Applies a change to the open task. A draft changes only in memory; a listed task is changed as a
// copy, so that a change without effect can be recognised and sends nothing.
void PgTasks::edit(const std::function<void(PgTask &)> &change)
{
    if (m_openId == QLatin1String("new")) {
        change(m_draft);
        publish();
        return;
    }
    const std::optional<PgTask> listed = find(m_openId);
    if (!listed)
        return;
    PgTask copy = *listed;
    change(copy);
    if (!PgTaskD::sameEditable(copy, *listed))
        save(copy);
}

void PgTasks::create(const PgTask &task)
{
    QJsonObject body = PgTaskK::toPatch(task);
    // A task that does not exist yet has no version to match; that key belongs to flush(), where
    // it guards a PATCH.
    body.remove(QStringLiteral("version"));
    // In a patch an empty due has to be sent to clear a date, but a new task has none to clear.
    if (task.due.isEmpty())
        body.remove(QStringLiteral("due"));
    QString title = task.title;
    while (!title.isEmpty() && (title.front() == u' ' || title.front() == u'\t'))
        title.remove(0, 1);
    while (!title.isEmpty() && (title.back() == u' ' || title.back() == u'\t'))
        title.chop(1);
    // quickAdd() does not check what title is left after parsing, so the fallback is applied here,
    // where both ways of creating a task meet.
    body.insert(QStringLiteral("title"), ShText::drawsNothing(title) ? QStringLiteral("Untitled task") : title);
    if (!task.meetingId.isEmpty())
        body.insert(QStringLiteral("meetingId"), task.meetingId);
    if (!task.meetingTopic.isEmpty())
        body.insert(QStringLiteral("meetingTopic"), task.meetingTopic);
    createNow(body, ++m_createSeq);
}

// The body is taken by value, as are the arguments of patchNow() and sideAction(): the coroutine
// outlives the call that started it, and a reference could dangle after the await.
QCoro::Task<void> PgTasks::createNow(QJsonObject body, int createSeq)
{
    QPointer<PgTasks> self(this);
    // reset() raises the epoch. If it differs after the await, the list belongs to another session
    // and the answer is dropped.
    const int epoch = m_epoch;
    const PgEnv answer = co_await PgApi::send(QStringLiteral("POST"), QStringLiteral("/tasks"), QJsonValue(body));
    if (!self || epoch != m_epoch)
        co_return;
    const std::optional<QJsonObject> obj = answer.ok ? jsonObject(answer.body) : std::nullopt;
    const PgTask made = obj ? PgTaskK::fromObj(*obj) : PgTask();
    // An ok answer without a task id is treated as a failure too, since there is nothing to list.
    if (made.id.isEmpty()) {
        if (answer.status == 0)
            showToast(kOffline, false);
        else if (answer.status == 404)
            showToast(kGone, false);
        else if (answer.status != 401)
            showToast(PgApi::errorMessage(answer.text(), QStringLiteral("The task could not be created.")), false);
        co_return;
    }
    // A load answered in the meantime may have brought the task already; replacing it there keeps
    // it from being listed twice.
    if (const std::optional<qsizetype> at = index(made.id))
        m_tasks[*at] = made;
    else
        m_tasks.prepend(made);
    if (m_openId == QLatin1String("new")) {
        if (!m_draftCommitted) {
            m_openId = made.id;
            m_editTitle = made.title;
            m_editNotes = made.notes;
            m_titleDirty = m_notesDirty = false;
        } else if (createSeq == m_draftCreate) {
            // Only the draft's own creation takes the committed draft over.
            m_openId = made.id;
        }
    }
    // Comes after the block above because adoptCreated() reads m_openId, which may only now hold
    // the real id.
    if (createSeq == m_draftCreate)
        adoptCreated();
    publish();
    showToast(QStringLiteral("Task created"), true);
}

void PgTasks::adoptCreated()
{
    if (!m_draftCommitted)
        return;
    if (m_openId == QLatin1String("new")) {
        const QString me = meId();
        for (qsizetype i = m_tasks.size() - 1; i >= 0; --i) {
            const PgTask &t = m_tasks.at(i);
            // Finds the created task in a loaded list without the creation's answer: an id unknown
            // when the draft was sent, the title it was sent with and, if the user's id is known,
            // that user as owner.
            if (!t.id.isEmpty() && !m_preIds.contains(t.id) && t.title == m_createdSnapshot.title &&
                (me.isEmpty() || t.ownerId == me)) {
                m_openId = t.id;
                break;
            }
        }
        if (m_openId == QLatin1String("new"))
            return;
    }
    std::optional<PgTask> made = find(m_openId);
    if (!made)
        return;
    m_draftCommitted = false;
    PgTask carried = m_draft;
    if (m_titleDirty || m_notesDirty) {
        carried.title = PgTaskD::cleanTitle(m_editTitle);
        carried.notes = m_editNotes;
        m_titleDirty = m_notesDirty = false;
    }
    if (carried.title.isEmpty())
        carried.title = made->title;
    // Nothing differs from what was sent, so no PATCH is needed.
    if (PgTaskD::sameEditable(carried, m_createdSnapshot))
        return;
    made->title = carried.title;
    made->notes = carried.notes;
    made->status = carried.status;
    made->priority = carried.priority;
    made->due = carried.due;
    made->assignees = carried.assignees;
    made->checklist = carried.checklist;
    save(*made);
}

// ---- saves

void PgTasks::save(const PgTask &task)
{
    if (task.id.isEmpty())
        return;
    applyLocal(task);
    // applyLocal() has just made sure of this entry, so the lookup does not create an empty one.
    PgTaskPending &p = m_pending[task.id];
    if (p.work)
        p.work->cancel();
    QPointer<PgTasks> self(this);
    // The timer keeps the id, not the task: flush() reads the list when it runs and so sends the
    // newest state.
    const QString id = task.id;
    p.work = m_timers.schedule(kSaveMs, [self, id] {
        if (self)
            self->flush(id);
    });
}

void PgTasks::applyLocal(const PgTask &task)
{
    const std::optional<qsizetype> at = index(task.id);
    // The confirmed copy is taken before the list changes and only when no entry exists. After
    // edits from A to B to C, a refusal thus returns to A, not to B.
    if (!m_pending.contains(task.id))
        m_pending.insert(task.id, PgTaskPending{at ? m_tasks.at(*at) : task, false, false, nullptr});
    PgTaskPending &p = m_pending[task.id];
    if (at) {
        // The caller's copy may be older than the list in these three fields: the version moves
        // with answers, and star and trash change through action().
        PgTask next = task;
        next.version = m_tasks.at(*at).version;
        next.starred = m_tasks.at(*at).starred;
        next.trashed = m_tasks.at(*at).trashed;
        m_tasks[*at] = next;
    } else {
        PgTask next = task;
        next.version = p.confirmed.version;
        m_tasks.prepend(next);
    }
    p.dirty = true;
    publish();
}

void PgTasks::flush(const QString &id)
{
    auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    // flush() is also called directly, by action() and patchAnswered(), so a timer may still be
    // waiting and would only repeat the work.
    if (it->work) {
        it->work->cancel();
        it->work.reset();
    }
    // One PATCH per task at a time, because the next needs the version the first one returns. An
    // edit left waiting here stays dirty, and patchAnswered() flushes it.
    if (it->inflight || !it->dirty)
        return;
    const std::optional<PgTask> listed = find(id);
    if (!listed) {
        m_pending.erase(it);
        return;
    }
    // Only fields that differ from the confirmed copy are sent. If version 7 was confirmed with
    // priority 1 and the list now has 2, the body holds priority 2 and version 7; the other fields
    // stay out.
    const QJsonObject now = PgTaskK::toPatch(*listed);
    const QJsonObject base = PgTaskK::toPatch(it->confirmed);
    QJsonObject body;
    bool changed = false;
    for (auto k = now.constBegin(); k != now.constEnd(); ++k) {
        if (k.key() == QLatin1String("version"))
            continue;
        if (base.contains(k.key()) && base.value(k.key()) == k.value())
            continue;
        body.insert(k.key(), k.value());
        changed = true;
    }
    // The confirmed version tells the service which state the edit was based on; a 409 is read as
    // the task having changed there since.
    body.insert(QStringLiteral("version"), base.value(QStringLiteral("version")));
    // Cleared before sending, so that an edit made while the request is out sets it again and
    // patchAnswered() can tell that more is waiting.
    it->dirty = false;
    // Edits that cancel out, such as a title changed and changed back, need no request.
    if (!changed) {
        m_pending.erase(it);
        return;
    }
    it->inflight = true;
    patchNow(id, body);
}

QCoro::Task<void> PgTasks::patchNow(QString id, QJsonObject body)
{
    QPointer<PgTasks> self(this);
    const int epoch = m_epoch;
    const PgEnv answer = co_await PgApi::send(QStringLiteral("PATCH"), taskPath(id), QJsonValue(body));
    if (!self || epoch != m_epoch)
        co_return;
    patchAnswered(id, answer.status, answer.ok, answer.body);
}

void PgTasks::patchAnswered(const QString &id, int status, bool ok, const QByteArray &body)
{
    auto it = m_pending.find(id);
    // The entry is gone when the task was deleted while the PATCH was out; the answer then has
    // nothing to settle.
    if (it == m_pending.end())
        return;
    it->inflight = false;
    const std::optional<qsizetype> at = index(id);
    if (ok) {
        const std::optional<QJsonObject> obj = jsonObject(body);
        PgTask answered = obj ? PgTaskK::fromObj(*obj) : PgTask();
        const bool hasTask = !answered.id.isEmpty();
        // Success without a task in the body: the version is taken to have gone up by one, from 7
        // to 8 for example, so that the next PATCH does not carry the old one.
        if (!hasTask) {
            answered = it->confirmed;
            answered.version = it->confirmed.version + 1;
        }
        // The task was edited again while the request was out. The local fields stay, only the
        // version is taken over, and the rest is sent at once.
        if (it->dirty) {
            it->confirmed = answered;
            if (at)
                m_tasks[*at].version = answered.version;
            publish();
            flush(id);
            return;
        }
        if (at) {
            if (hasTask) {
                // Star and trash travel in their own requests, which this answer may predate, so
                // the local values are kept.
                answered.starred = m_tasks.at(*at).starred;
                answered.trashed = m_tasks.at(*at).trashed;
                m_tasks[*at] = answered;
            } else {
                m_tasks[*at].version = answered.version;
            }
        }
        m_pending.erase(it);
        publish();
        return;
    }
    // Copied out first, because erasing the entry destroys its confirmed copy.
    const PgTask confirmed = it->confirmed;
    m_pending.erase(it);
    if (status == 409) {
        std::optional<PgTask> server;
        if (const std::optional<QJsonObject> obj = jsonObject(body)) {
            // The conflicting task may come under "task" or be the body itself; whichever has an
            // id is used.
            const PgTask inner = PgTaskK::fromObj(PgJ::obj(*obj, QStringLiteral("task")));
            const PgTask whole = PgTaskK::fromObj(*obj);
            if (!inner.id.isEmpty())
                server = inner;
            else if (!whole.id.isEmpty())
                server = whole;
        }
        // On a conflict the service's copy replaces the user's edit. If the answer held none, the
        // confirmed copy stands in until the load below brings the current one.
        if (at)
            m_tasks[*at] = server.value_or(confirmed);
        showToast(kConflict, false);
        syncTexts();
        publish();
        if (!server)
            load();
        return;
    }
    // Any other failure takes the edit back, but keeps a star or trash change made in the
    // meantime.
    if (at) {
        PgTask back = confirmed;
        back.starred = m_tasks.at(*at).starred;
        back.trashed = m_tasks.at(*at).trashed;
        m_tasks[*at] = back;
    }
    if (status == 403)
        showToast(
            PgApi::errorMessage(QString::fromUtf8(body), QStringLiteral("You can't change this part of the task.")),
            false);
    else
        showToast(failText(status, body, QStringLiteral("Your changes could not be saved.")), false);
    // The panel may still show the refused text; this brings its fields back in line with the
    // list.
    syncTexts();
    publish();
}

// ---- actions

void PgTasks::action(const QString &id, const QString &verb)
{
    if (id.isEmpty() || verb.isEmpty())
        return;
    // Done and undone are ordinary field edits and take the PATCH path, flushed at once without
    // the 300 ms wait. The other verbs have requests of their own in sideAction().
    if (verb == QLatin1String("done") || verb == QLatin1String("undone")) {
        std::optional<PgTask> t = find(id);
        if (!t)
            return;
        const bool done = t->status == PgTaskStatus::Done;
        if (verb == QLatin1String("done")) {
            if (done)
                return;
            t->status = PgTaskStatus::Done;
            t->completedAt = PgTaskK::nowUtc();
        } else {
            if (!done)
                return;
            t->status = PgTaskStatus::Todo;
            t->completedAt.clear();
        }
        applyLocal(*t);
        flush(id);
        return;
    }
    static const QStringList others{QStringLiteral("star"), QStringLiteral("unstar"), QStringLiteral("trash"),
                                    QStringLiteral("restore"), QStringLiteral("delete")};
    // The last branch below deletes, so an unknown verb has to stop here.
    if (!others.contains(verb))
        return;
    const std::optional<qsizetype> at = index(id);
    if (!at)
        return;
    const PgTask prior = m_tasks.at(*at);
    if (verb == QLatin1String("star")) {
        if (prior.starred)
            return;
        m_tasks[*at].starred = true;
    } else if (verb == QLatin1String("unstar")) {
        if (!prior.starred)
            return;
        m_tasks[*at].starred = false;
    } else if (verb == QLatin1String("trash")) {
        m_tasks[*at].trashed = true;
    } else if (verb == QLatin1String("restore")) {
        m_tasks[*at].trashed = false;
    } else {
        // Unsent edits go with the task; otherwise a PATCH could follow the DELETE.
        if (auto p = m_pending.find(id); p != m_pending.end()) {
            if (p->work)
                p->work->cancel();
            m_pending.erase(p);
        }
        // Removed before the panel closes: closeOpen() commits typed text, and with the task
        // already off the list that commit finds nothing to save.
        m_tasks.removeAt(*at);
        if (m_openId == id)
            closeOpen();
    }
    publish();
    sideAction(id, verb, prior, *at);
}

// Does not publish; its callers do so once they have finished their own changes. The flush comes
// first because it needs m_openId.
void PgTasks::closeOpen()
{
    flushPanel();
    if (m_idleWork)
        m_idleWork->cancel();
    m_openId.clear();
    m_titleFocused = m_notesFocused = false;
}

void PgTasks::closePanel()
{
    closeOpen();
    publish();
}

QCoro::Task<void> PgTasks::sideAction(QString id, QString verb, PgTask prior, qsizetype at)
{
    QPointer<PgTasks> self(this);
    const int epoch = m_epoch;
    const QString path = taskPath(id);
    PgEnv answer;
    if (verb == QLatin1String("star"))
        answer =
            co_await PgApi::send(QStringLiteral("POST"), path + QStringLiteral("/star"), QJsonValue(QJsonObject()));
    else if (verb == QLatin1String("unstar"))
        answer = co_await PgApi::send(QStringLiteral("DELETE"), path + QStringLiteral("/star"));
    else if (verb == QLatin1String("trash"))
        answer =
            co_await PgApi::send(QStringLiteral("POST"), path + QStringLiteral("/trash"), QJsonValue(QJsonObject()));
    else if (verb == QLatin1String("restore"))
        answer =
            co_await PgApi::send(QStringLiteral("POST"), path + QStringLiteral("/restore"), QJsonValue(QJsonObject()));
    else
        answer = co_await PgApi::send(QStringLiteral("DELETE"), path);
    if (!self || epoch != m_epoch)
        co_return;
    // Success text first, failure text second. Starring has no success text, so it shows no toast
    // when it works.
    static const QHash<QString, QPair<QString, QString>> texts{
        {QStringLiteral("star"), {QString(), QStringLiteral("The task could not be starred.")}},
        {QStringLiteral("unstar"), {QString(), QStringLiteral("The task could not be removed from Starred.")}},
        {QStringLiteral("trash"),
         {QStringLiteral("Moved to Trash"), QStringLiteral("The task could not be moved to Trash.")}},
        {QStringLiteral("restore"),
         {QStringLiteral("Task restored"), QStringLiteral("The task could not be restored.")}},
        {QStringLiteral("delete"),
         {QStringLiteral("Task deleted permanently"), QStringLiteral("The task could not be deleted.")}}};
    const auto text = texts.value(verb);
    if (answer.ok) {
        if (verb != QLatin1String("delete")) {
            const std::optional<QJsonObject> obj = jsonObject(answer.body);
            const PgTask server = obj ? PgTaskK::fromObj(*obj) : PgTask();
            const std::optional<qsizetype> now = index(id);
            // The service's copy is taken only when no edit is pending, as it would overwrite what
            // has not been sent yet.
            if (server.id == id && !m_pending.contains(id) && now)
                m_tasks[*now] = server;
        }
        publish();
        showToast(text.first, true);
        co_return;
    }
    const std::optional<qsizetype> now = index(id);
    if (verb == QLatin1String("delete")) {
        // The task goes back to its old place unless a load has already returned it. The list may
        // have shrunk meanwhile: position 9 in a list of 6 becomes 6, the end.
        if (!now)
            m_tasks.insert(std::min(at, m_tasks.size()), prior);
    } else if (now && (verb == QLatin1String("star") || verb == QLatin1String("unstar"))) {
        // Only the field this action changed is taken back, so other edits made since then
        // survive.
        m_tasks[*now].starred = prior.starred;
    } else if (now) {
        m_tasks[*now].trashed = prior.trashed;
    }
    publish();
    showToast(failText(answer.status, answer.body, text.second), false);
}

void PgTasks::deleteForever(const QString &id)
{
    action(id, QStringLiteral("delete"));
    // action() returns early for a task the list does not hold; the panel showing it is closed
    // here.
    if (m_openId == id) {
        closeOpen();
        publish();
    }
}

void PgTasks::copyTaskText(const QString &id)
{
    const std::optional<PgTask> t = id == QLatin1String("new") ? std::optional<PgTask>(m_draft) : find(id);
    if (!t)
        return;
    m_pasteboard().setText(PgTaskD::copyText(*t, PgTaskK::dueLabel(*t, PgTaskK::today())));
    // As with toasts, only the latest timer may clear the notice: copies at 0 and 1500 ms keep it
    // up until 3500.
    const int seq = ++m_flashSeq;
    m_flash = QStringLiteral("Copied to clipboard");
    publish();
    QPointer<PgTasks> self(this);
    m_timers.after(kFlashMs, [self, seq] {
        if (self && self->m_flashSeq == seq) {
            self->m_flash.clear();
            self->publish();
        }
    });
}

// ---- what the views change

void PgTasks::quickAdd(const QString &line)
{
    if (PgTaskK::trim(line).isEmpty())
        return;
    PgTask t = PgTaskK::parseQuickAdd(line, PgTaskK::today());
    t.title = PgTaskD::cleanTitle(t.title);
    t.ownerId = meId();
    t.ownerName = meName();
    // Nothing is listed yet: the task has no id until createNow() gets the service's answer.
    create(t);
}

// Works on any listed task by id, unlike setField(), which changes the one open in the panel. The
// completion time is set and cleared together with the status.
void PgTasks::setStatus(const QString &id, int status)
{
    if (status < 0 || status > 2)
        return;
    const std::optional<PgTask> listed = find(id);
    if (!listed)
        return;
    PgTask copy = *listed;
    copy.status = PgTaskStatus(status);
    copy.completedAt = copy.status == PgTaskStatus::Done ? PgTaskK::nowUtc() : QString();
    if (!PgTaskD::sameEditable(copy, *listed))
        save(copy);
}

void PgTasks::setField(const QString &field, int value)
{
    const bool status = field == QLatin1String("status");
    if (!status && field != QLatin1String("priority"))
        return;
    // The limit depends on the field: 3 is a valid priority but is ignored as a status.
    if (value < 0 || value > (status ? 2 : 3))
        return;
    auto change = [status, value](PgTask &t) {
        if (!status) {
            t.priority = PgTaskPriority(value);
            return;
        }
        t.status = PgTaskStatus(value);
        if (t.status != PgTaskStatus::Done)
            t.completedAt.clear();
    };
    edit(change);
}

void PgTasks::setPriority(int priority)
{
    if (priority >= 0 && priority <= 3)
        edit([priority](PgTask &t) { t.priority = PgTaskPriority(priority); });
}

void PgTasks::setDue(const QString &due)
{
    // A calendar day, a time on one as the due panel writes it, or none; anything else typed
    // keeps the task as it was.
    const QString text = PgTaskK::trim(due);
    if (!PgTaskDue::saveable(text))
        return;
    edit([text](PgTask &t) { t.due = text; });
}

void PgTasks::addCheck(const QString &text)
{
    const QString clean = PgTaskD::cleanTitle(text);
    if (clean.isEmpty())
        return;
    edit([clean](PgTask &t) {
        // Checked against the task being changed. At 100 items nothing is appended, and edit()
        // then sees no difference and saves nothing.
        if (t.checklist.size() < 100)
            t.checklist.append(PgTaskCheck{clean, false});
    });
}

namespace {

// A checklist row acts only while its item is still where and what it was when drawn.
bool checkIsCurrent(const PgTask &t, int i, const QString &text)
{
    // If row 1 was drawn as "Book" and item 0 has since been removed, position 1 holds another
    // text or none, and the click does nothing.
    return i >= 0 && i < t.checklist.size() && t.checklist.at(i).text == text;
}

} // namespace

void PgTasks::setCheckDone(int i, const QString &text, bool done)
{
    edit([i, text, done](PgTask &t) {
        if (checkIsCurrent(t, i, text))
            t.checklist[i].done = done;
    });
}

void PgTasks::removeCheckAt(int i, const QString &text)
{
    edit([i, text](PgTask &t) {
        if (checkIsCurrent(t, i, text))
            t.checklist.removeAt(i);
    });
}

void PgTasks::renameCheck(int i, const QString &text, const QString &typed)
{
    const QString clean = PgTaskD::cleanTitle(typed);
    if (clean == text)
        return;
    edit([i, text, clean](PgTask &t) {
        if (!checkIsCurrent(t, i, text))
            return;
        // Clearing an item's text removes the item, so no blank row stays behind.
        if (clean.isEmpty())
            t.checklist.removeAt(i);
        else
            t.checklist[i].text = clean;
    });
}

void PgTasks::assign(const QString &userId)
{
    // An id that is not in the loaded directory is ignored, because the name and email come from
    // there.
    const auto person =
        std::find_if(m_people.cbegin(), m_people.cend(), [&userId](const PgTaskPerson &p) { return p.id == userId; });
    if (person == m_people.cend())
        return;
    const PgTaskPerson p = *person;
    edit([p](PgTask &t) {
        const bool already =
            std::any_of(t.assignees.cbegin(), t.assignees.cend(), [&p](const PgTaskPerson &a) { return a.id == p.id; });
        // Assigning someone twice changes nothing, and neither does a 51st person.
        if (!already && t.assignees.size() < 50)
            t.assignees.append(p);
    });
}

void PgTasks::unassign(const QString &userId)
{
    // Removing someone who is not assigned leaves the copy equal to the listed task, so nothing is
    // sent.
    edit([userId](PgTask &t) { t.assignees.removeIf([&userId](const PgTaskPerson &a) { return a.id == userId; }); });
}
