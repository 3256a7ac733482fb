/*
 * Builds the activity list from four service replies and the stored read marks, and serves it to
 * QML as a list model. start() collects at once and then on a 60-second timer: collect() guards,
 * run() sends the requests, merge() turns the replies into items and setItems() stores them in
 * m_items. refilter() derives m_shown, the rows QML sees, from m_items and the current filters, so
 * a change to m_items has to be followed by it. Counts and filter choices are computed from
 * m_items, while rows are read from m_shown. Opening a row marks it read first, then openChecked()
 * picks the destination by kind.
 */
#include "PgActivityModel.h"

#include "NotifySettings.h"
#include "AppState.h"
#include "JoinSettings.h"
#include "PgActivityKit.h"
#include "PgApi.h"
#include "PgDate.h"
#include "PgJ.h"
#include "PgOpen.h"
#include "PgRecHub.h"
#include "PgShot.h"
#include "PgWeb.h"
#include "SettingsFields.h"
#include "StWindowController.h"
#include "TdxPaths.h"
#include "Workspace.h"

#include <QFile>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>

namespace {


QString text(const QJsonObject &o, const QString &key)
{
    return PgJ::str(o, key);
}

// Compares the time texts themselves, without parsing them. That gives time order as long as the
// texts share one ISO form, which is why taskItems() pads a bare date to a full UTC time. The
// stable sort keeps items with equal texts in the order they arrived.
void sortByAt(QList<PgActivityItem> &list, bool oldest)
{
    std::stable_sort(list.begin(), list.end(), [oldest](const PgActivityItem &a, const PgActivityItem &b) {
        return oldest ? a.at < b.at : a.at > b.at;
    });
}

// Converts to UTC and escapes the result for use in a query string, where the colons become %3A:
// 2024-05-10T00:00:00Z turns into 2024-05-10T00%3A00%3A00Z.
QString encoded(const QDateTime &t)
{
    const QString iso = t.toUTC().toString(Qt::ISODate);
    return QString::fromLatin1(QUrl::toPercentEncoding(iso));
}

// Sample rows carry their own focus and unread flags. Collected items differ: their builder sets
// focus, and merge() works out unread from the read marks.
PgActivityItem fromSample(const QJsonObject &o)
{
    PgActivityItem it;
    it.id = text(o, QStringLiteral("id"));
    it.kind = text(o, QStringLiteral("kind"));
    it.title = text(o, QStringLiteral("title"));
    it.body = text(o, QStringLiteral("body"));
    it.at = text(o, QStringLiteral("at"));
    it.product = text(o, QStringLiteral("product"));
    it.focus = PgJ::boolean(o, QStringLiteral("focus"), false);
    it.unread = PgJ::boolean(o, QStringLiteral("unread"), false);
    it.recId = text(o, QStringLiteral("recId"));
    it.noteId = text(o, QStringLiteral("noteId"));
    it.meetingId = text(o, QStringLiteral("meetingId"));
    it.topic = text(o, QStringLiteral("topic"));
    it.meta = text(o, QStringLiteral("meta"));
    it.taskId = text(o, QStringLiteral("taskId"));
    return it;
}

} // namespace

// The workspace comes in as a function rather than a reference, so it is looked up when a note is
// opened and not while the model is being built.
PgActivityModel::PgActivityModel(AppState &app, SettingsStore &settings, PgRecHub &recordings,
                                 Workspace &(*workspace)(), QObject *parent)
    : QAbstractListModel(parent)
    , m_app(app)
    , m_settings(settings)
    , m_recordings(recordings)
    , m_workspace(workspace)
{
}

// Created on the first call and then kept. qApp becomes the parent, so the application object has
// to exist before that call.
PgActivityModel &PgActivityModel::shared()
{
    static auto *model =
        new PgActivityModel(AppState::shared(), SettingsStore::shared(), PgRecHub::shared(), &Workspace::shared, qApp);
    return *model;
}

// QML may otherwise take ownership of an object returned to it and delete it with the engine. The
// C++ callers of shared() would then be left with a dangling instance.
PgActivityModel *PgActivityModel::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

void PgActivityModel::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

// An empty clock function means the system time in UTC. Passing an empty function to setClock()
// therefore goes back to real time.
QDateTime PgActivityModel::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

// The key under which read marks are stored: the user's id, or the email when the id is empty. An
// empty result means nobody is signed in or neither value is known, and callers then neither
// collect nor store marks.
QString PgActivityModel::userKey() const
{
    const auto &user = m_app.user();
    if (!user)
        return {};
    return user->id.isEmpty() ? user->email : user->id;
}

int PgActivityModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which would be a row, has no children.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant PgActivityModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const PgActivityItem &it = m_shown.at(index.row());
    switch (role) {
    case IdRole:
        return it.id;
    case KindRole:
        return it.kind;
    case TitleRole:
        return it.title.isEmpty() ? QStringLiteral("Notification") : it.title;
    case BodyRole:
        return it.body;
    case AgoRole: {
        // A meeting still to come says when it starts, not "Just now".
        const QDateTime t = now();
        // The 59-second margin leaves an item that is just about to start to ago(). With a start
        // 30 seconds ahead ago() answers, with one five minutes ahead startLabel() does.
        if (const auto at = PgActivityKit::date(it.at); at && *at > t.addSecs(59))
            return PgActivityKit::startLabel(*at, t);
        return PgActivityKit::ago(it.at, t);
    }
    case UnreadRole:
        return it.unread;
    case SymbolRole:
        return PgActivityKit::kindSymbol(it.kind);
    default:
        return {};
    }
}

// These names are what QML delegates bind to, so renaming one breaks the delegates that use it.
QHash<int, QByteArray> PgActivityModel::roleNames() const
{
    return {{IdRole, "itemId"}, {KindRole, "kind"},     {TitleRole, "title"}, {BodyRole, "body"},
            {AgoRole, "ago"},   {UnreadRole, "unread"}, {SymbolRole, "symbol"}};
}

void PgActivityModel::setTab(int tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    emit filtersChanged();
    refilter();
}

void PgActivityModel::setUnreadOnly(bool on)
{
    if (on == m_unreadOnly)
        return;
    m_unreadOnly = on;
    emit filtersChanged();
    refilter();
}

// An empty product means no filter. There is no check for an unchanged value, so setting the same
// product again still signals and filters again; setKind() works the same way.
void PgActivityModel::setProduct(const QString &product)
{
    m_product = product;
    emit filtersChanged();
    refilter();
}

void PgActivityModel::setKind(const QString &kind)
{
    m_kind = kind;
    emit filtersChanged();
    refilter();
}

void PgActivityModel::setSortOldest(bool oldest)
{
    if (oldest == m_sortOldest)
        return;
    m_sortOldest = oldest;
    emit filtersChanged();
    refilter();
}

// Counts unread items of the focus tab alone, whatever the filters are. With three unread notes
// and one unread meeting the result is 1, because notes do not have focus set.
int PgActivityModel::unreadCount() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(), [](const auto &i) { return i.focus && i.unread; }));
}

// Tells whether the unread switch is hiding something outside the focus tab. Items the product or
// kind filter already removes are passed over, so a true result means that turning the switch off
// would bring rows back.
bool PgActivityModel::readHidden() const
{
    bool read = false;
    for (const PgActivityItem &i : m_items) {
        if (i.focus)
            continue;
        if ((!m_product.isEmpty() && m_product != i.product) || (!m_kind.isEmpty() && m_kind != i.kind))
            continue;
        read = read || (m_unreadOnly && !i.unread);
    }
    return read;
}

// True when the product or kind filter removes at least one item outside the focus tab. The unread
// switch plays no part here, so this and readHidden() can both be true at once.
bool PgActivityModel::filterHidden() const
{
    for (const PgActivityItem &i : m_items) {
        if (!i.focus && ((!m_product.isEmpty() && m_product != i.product) || (!m_kind.isEmpty() && m_kind != i.kind)))
            return true;
    }
    return false;
}

// Rebuilds the visible rows from m_items. The filters combine with "and", and an empty product or
// kind lets everything through.
void PgActivityModel::refilter()
{
    QList<PgActivityItem> kept;
    for (const PgActivityItem &i : m_items) {
        // Tab 0 takes the items with focus set, and another tab number takes the rest. On tab 0
        // the left side is true, so an item with focus false is skipped; on tab 1 it is the other
        // way round.
        if ((m_tab == 0) != i.focus)
            continue;
        if (m_unreadOnly && !i.unread)
            continue;
        if (!m_product.isEmpty() && i.product != m_product)
            continue;
        if (!m_kind.isEmpty() && i.kind != m_kind)
            continue;
        kept << i;
    }
    sortByAt(kept, m_sortOldest);
    // Equal rows skip the model reset, so a periodic collection that brings nothing new does not
    // make the view rebuild its delegates. The signal is still sent because readHidden and
    // filterHidden depend on the filters and on m_items, and can change while the rows stay the
    // same.
    if (kept == m_shown) {
        emit shownChanged();
        return;
    }
    beginResetModel();
    m_shown = kept;
    endResetModel();
    emit shownChanged();
}

// Replaces the whole list. Listeners of itemsChanged run before the visible rows are rebuilt, so
// at that moment m_shown still holds the previous rows.
void PgActivityModel::setItems(QList<PgActivityItem> items)
{
    m_items = std::move(items);
    emit itemsChanged();
    refilter();
}

void PgActivityModel::badge()
{
    emit unreadCounted(unreadCount());
}

void PgActivityModel::setNotice(const QString &text)
{
    if (text == m_notice)
        return;
    m_notice = text;
    emit noticeChanged();
}

void PgActivityModel::closeNotice()
{
    setNotice(QString());
}

// In sample mode the list is filled from PgShot, with no request and no timer. Otherwise a
// repeated call collects at once but keeps the existing timer, so timers do not pile up.
void PgActivityModel::start()
{
    if (PgShot::on()) {
        QList<PgActivityItem> sample;
        for (const QJsonObject &o : PgShot::activity())
            sample << fromSample(o);
        setItems(sample);
        if (!m_loaded) {
            m_loaded = true;
            emit loadedChanged();
        }
        return;
    }
    collect();
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(kIntervalMs);
        connect(m_timer, &QTimer::timeout, this, &PgActivityModel::collect);
        m_timer->start();
    }
}

// Deleting the timer clears the QPointer, which is what lets a later start() create a new one.
// With no timer this does nothing.
void PgActivityModel::stopTimer()
{
    delete m_timer.data();
}

void PgActivityModel::signedOut()
{
    stopTimer();
    setItems({});
    setNotice(QString());
}

// A round still in progress makes this call a no-op, so a slow reply cannot lead to overlapping
// rounds. Without a token or a user key the list is emptied and a count of zero is sent out
// instead of a request.
void PgActivityModel::collect()
{
    if (m_collecting || PgShot::on())
        return;
    if (!m_app.token() || userKey().isEmpty()) {
        setItems({});
        badge();
        return;
    }
    m_collecting = true;
    run();
}

QCoro::Task<> PgActivityModel::run()
{
    // The model can be destroyed while the replies are awaited. The guarded pointer is checked
    // after the last wait, before a member is touched again.
    QPointer<PgActivityModel> self(this);
    const SettingsStore &settings = m_settings;
    const bool recsOn = NotifySettings::read(settings).activityRecordings;
    const bool notesOn = NotifySettings::read(settings).activityNotes;
    const QDateTime at = now();
    // The window is built from local midnight and then sent in UTC. On 10 May it runs from 9 May
    // 00:00 to 24 May 00:00 local time, which is wider than the 24 hours meetingItems() keeps.
    const QDateTime dayStart = QDateTime(at.toLocalTime().date(), QTime(0, 0));
    const QString from = encoded(dayStart.addDays(-1));
    const QString to = encoded(dayStart.addDays(14));

    // Stands in for a source that is switched off in the settings: it yields a default PgEnv
    // without a request, so the awaits below need no special case. It captures nothing, so its
    // coroutine does not depend on the lambda object.
    auto skipped = []() -> QCoro::Task<PgEnv> { co_return PgEnv{}; };
    // QCoro tasks start running when they are created, so the requests are under way together
    // before the first co_await. Awaiting each one right where it is created would add their
    // waiting times up.
    auto recsTask = recsOn ? PgApi::send(QStringLiteral("GET"), QStringLiteral("/recordings/mine")) : skipped();
    auto notesTask = notesOn ? PgApi::send(QStringLiteral("GET"), QStringLiteral("/notes")) : skipped();
    auto agendaTask = PgApi::send(QStringLiteral("GET"), QStringLiteral("/meetings/agenda?from=") + from + QStringLiteral("&to=") + to + QStringLiteral("&scope=mine"));
    auto tasksTask = PgApi::send(QStringLiteral("GET"), QStringLiteral("/tasks?view=all"));
    const PgEnv recs = co_await recsTask;
    const PgEnv notes = co_await notesTask;
    const PgEnv agenda = co_await agendaTask;
    const PgEnv tasks = co_await tasksTask;
    if (!self)
        co_return;
    // Cleared before the token check, so that both ways out of this function let the next
    // collection start.
    m_collecting = false;
    // The user may have signed out while the replies were on their way. Without this check the
    // late replies would fill the list again.
    if (!m_app.token()) {
        setItems({});
        badge();
        co_return;
    }
    // The clock is read again because the replies took time, and a meeting may have started since
    // the requests went out.
    setItems(merge(recs, notes, agenda, tasks, now()));
    if (!m_loaded) {
        m_loaded = true;
        emit loadedChanged();
    }
    badge();
}

// Uses at most the first 50 rows of the reply, in the order the service sent them, and skips rows
// without an id.
QList<PgActivityItem> PgActivityModel::recordingItems(const PgEnv &env) const
{
    QList<PgActivityItem> out;
    if (!env.ok)
        return out;
    const QList<QJsonObject> rows = PgActivityKit::rows(env, {QStringLiteral("items")}).mid(0, 50);
    for (const QJsonObject &r : rows) {
        const QString id = text(r, QStringLiteral("id"));
        if (id.isEmpty())
            continue;
        const QString state = PgActivityKit::recState(int(PgJ::num(r, QStringLiteral("flagCount"), 0)), text(r, QStringLiteral("status")));
        QString topic = QStringLiteral("Class recording");
        // A missing topic and an empty one are told apart: without the key the text stays "Class
        // recording", with an empty value it becomes "Meeting".
        if (r.contains(QStringLiteral("topic"))) {
            topic = text(r, QStringLiteral("topic"));
            if (topic.isEmpty())
                topic = QStringLiteral("Meeting");
        }
        PgActivityItem it;
        it.id = QStringLiteral("rec:") + id;
        it.kind = QStringLiteral("recording");
        // The title hangs on the exact wording recState() returns, so a change to the text
        // "Recording failed" there has to be made here as well.
        it.title = state == QStringLiteral("Recording failed") ? QStringLiteral("Your cloud recording could not be finished")
                                                  : QStringLiteral("Your cloud recording is ready");
        it.body = topic + QStringLiteral(" \u00B7 ") + state;
        it.at = text(r, QStringLiteral("createdAt"));
        it.product = QStringLiteral("Recordings");
        it.recId = id;
        out << it;
    }
    return out;
}

// Uses at most the first 20 rows. A note without an id still gets a row, and opening it leads to
// the plain notes page.
QList<PgActivityItem> PgActivityModel::noteItems(const PgEnv &env) const
{
    QList<PgActivityItem> out;
    if (!env.ok)
        return out;
    for (const QJsonObject &r : PgActivityKit::rows(env, {QStringLiteral("items")}).mid(0, 20)) {
        PgActivityItem it;
        it.noteId = text(r, QStringLiteral("id"));
        it.id = QStringLiteral("note:") + it.noteId;
        it.kind = QStringLiteral("note");
        it.title = QStringLiteral("Note updated");
        it.body = text(r, QStringLiteral("title")).isEmpty() ? QStringLiteral("Untitled note") : text(r, QStringLiteral("title"));
        it.at = text(r, QStringLiteral("updatedAt"));
        it.product = QStringLiteral("Notes");
        out << it;
    }
    return out;
}

QList<PgActivityItem> PgActivityModel::meetingItems(const PgEnv &env, const QDateTime &at) const
{
    QList<PgActivityItem> out;
    if (!env.ok)
        return out;
    for (const QJsonObject &r : PgActivityKit::rows(env, {QStringLiteral("items"), QStringLiteral("data"), QStringLiteral("meetings")})) {
        const QString meetingId = text(r, QStringLiteral("meetingId"));
        if (meetingId.isEmpty())
            continue;
        const QString startText = text(r, QStringLiteral("start")).isEmpty() ? text(r, QStringLiteral("scheduledAt")) : text(r, QStringLiteral("start"));
        const auto start = PgActivityKit::date(startText);
        // Keeps meetings that start between now and 24 hours from now, both ends included. At
        // 09:00 on 10 May a start at 09:00 on 11 May is kept and one at 09:01 is dropped, as is a
        // meeting that has already begun.
        if (!start || *start < at || *start > at.addSecs(86400))
            continue;
        // The start is part of the id, so two occurrences of one meeting are separate rows with
        // separate read marks. The same occurrence listed twice in the reply is dropped by the
        // check below.
        const QString id = QStringLiteral("mtg:") + meetingId + u'@' + startText;
        if (std::any_of(out.cbegin(), out.cend(), [&](const auto &i) { return i.id == id; }))
            continue;
        const QString topic = text(r, QStringLiteral("topic")).isEmpty() ? QStringLiteral("Meeting") : text(r, QStringLiteral("topic"));
        double minutes = PgJ::num(r, QStringLiteral("durationMin"), 0);
        const auto end = PgActivityKit::date(text(r, QStringLiteral("end")));
        // A valid end wins over durationMin. From 10:00:00 to 10:45:30 gives 45.5 minutes, which
        // the whole-number conversion below shows as 45 min; an end that is not after the start is
        // ignored.
        if (end && *end > *start)
            minutes = double(start->secsTo(*end)) / 60.0;
        QString meta = QStringLiteral("Meeting ID ") + text(r, QStringLiteral("meetingIdFormatted"));
        // A length past any real meeting is left out rather than overflowing.
        if (minutes >= 1 && minutes < 1e9)
            meta += QStringLiteral(" \u00B7 ") + QString::number(qint64(minutes)) + QStringLiteral(" min");
        PgActivityItem it;
        it.id = id;
        it.kind = QStringLiteral("meeting");
        it.title = QStringLiteral("Meeting starts soon");
        it.body = topic + QStringLiteral(" \u00B7 ") + PgActivityKit::startLabel(*start, at);
        it.at = startText;
        it.product = QStringLiteral("Meetings");
        it.focus = true;
        it.meetingId = meetingId;
        it.topic = topic;
        it.meta = meta;
        out << it;
    }
    return out;
}

// One task can give two rows, one for its due date and one for being newly assigned, with
// different id prefixes so that they are marked read separately. Each sort of row has its own
// limit of 50.
QList<PgActivityItem> PgActivityModel::taskItems(const PgEnv &env, const QDateTime &at) const
{
    QList<PgActivityItem> out;
    if (!env.ok)
        return out;
    const auto &user = m_app.user();
    // Tasks are matched by user id alone, without the fallback to the email that userKey() has.
    // With an empty id no task counts as owned or assigned, and the result is empty.
    const QString me = user ? user->id : QString();
    const QString today = PgDate::format(at, QStringLiteral("yyyy-MM-dd"));
    int due = 0;
    int assigned = 0;
    for (const QJsonObject &r : PgActivityKit::rows(env, {QStringLiteral("items"), QStringLiteral("tasks"), QStringLiteral("data")})) {
        const QString id = text(r, QStringLiteral("id"));
        const QJsonValue trashed = r.value(QStringLiteral("trashed"));
        // The flag is accepted both as a boolean and as a number, so true and 1 both drop the
        // task, while false, 0 and a missing value keep it.
        if (id.isEmpty() || trashed == QJsonValue(true) || (trashed.isDouble() && trashed.toDouble() != 0))
            continue;
        bool isAssigned = false;
        for (const QJsonObject &a : PgJ::arr(r, QStringLiteral("assignees")))
            isAssigned = isAssigned || (!me.isEmpty() && text(a, QStringLiteral("id")) == me);
        const bool owned = !me.isEmpty() && text(r, QStringLiteral("ownerId")) == me;
        if (!isAssigned && !owned)
            continue;
        const QString title = text(r, QStringLiteral("title")).isEmpty() ? QStringLiteral("Untitled task") : text(r, QStringLiteral("title"));
        const QString status = text(r, QStringLiteral("status"));
        if (status != QStringLiteral("done") && status != QStringLiteral("completed") && due < 50) {
            const QString dueText = text(r, QStringLiteral("due"));
            const auto dd = PgActivityKit::day(dueText);
            const auto td = PgActivityKit::day(today);
            // With today at 2024-05-10, a due date of 2024-05-10 gives "Task due today",
            // 2024-05-08 gives "Task overdue" and 2024-05-11 gives no due row. The due text is
            // part of the id, so a task moved to another date comes back as a new unread item.
            if (dd && td && *dd <= *td) {
                PgActivityItem it;
                if (*dd == *td) {
                    it.id = QStringLiteral("taskdue:") + id + u'@' + dueText;
                    it.title = QStringLiteral("Task due today");
                    it.body = title;
                } else {
                    it.id = QStringLiteral("taskover:") + id + u'@' + dueText;
                    it.title = QStringLiteral("Task overdue");
                    const QString label = PgActivityKit::dueLabel(dueText, today);
                    it.body = label.isEmpty() ? title : title + QStringLiteral(" \u00B7 Due ") + label;
                }
                // A bare date has 10 characters and is extended to midnight UTC, so 2024-05-10
                // becomes 2024-05-10T00:00:00.000Z and sorts alongside the full times of the other
                // sources.
                it.at = dueText.size() == 10 ? dueText + QStringLiteral("T00:00:00.000Z") : dueText;
                it.kind = QStringLiteral("task");
                it.product = QStringLiteral("Tasks");
                it.focus = true;
                it.taskId = id;
                out << it;
                ++due;
            }
        }
        // Tasks the user owns are left out here, so assigning a task to oneself does not produce a
        // row.
        if (isAssigned && !owned && assigned < 50) {
            const QString created = text(r, QStringLiteral("createdAt"));
            const auto when = PgActivityKit::date(created);
            // 604800 seconds are seven days: older assignments, and those without a readable
            // creation time, give no row. A due row added above for the same task stays.
            if (!when || when->addSecs(604800) < at)
                continue;
            PgActivityItem it;
            it.id = QStringLiteral("taskasg:") + id;
            const QString owner = text(r, QStringLiteral("ownerName")).isEmpty() ? QStringLiteral("Someone") : text(r, QStringLiteral("ownerName"));
            it.title = owner + QStringLiteral(" assigned you a task");
            it.body = title;
            it.at = created;
            it.kind = QStringLiteral("task");
            it.product = QStringLiteral("Tasks");
            it.taskId = id;
            out << it;
            ++assigned;
        }
    }
    return out;
}

QList<PgActivityItem> PgActivityModel::merge(const PgEnv &recs, const PgEnv &notes, const PgEnv &agenda,
                                             const PgEnv &tasks, const QDateTime &at) const
{
    QList<PgActivityItem> list = recordingItems(recs);
    list += noteItems(notes);
    list += meetingItems(agenda, at);
    list += taskItems(tasks, at);
    const QSet<QString> read = PgActivityKit::readSet(ActivitySettings::read(m_settings).marks, userKey());
    for (PgActivityItem &it : list) {
        const auto when = PgActivityKit::date(it.at);
        // 2592000 seconds are 30 days. An older item counts as read without a stored mark: on 10
        // June an item of 1 May is read even if it was not opened. An item whose time cannot be
        // parsed goes by the marks alone.
        it.unread = (when && when->addSecs(2592000) < at) ? false : !read.contains(it.id);
    }
    sortByAt(list, false);
    return list;
}

// Changes the item in memory and the stored marks separately. The settings are written just when
// the id is not marked yet, and without a user key the change lives in memory until the next
// collection replaces the list.
void PgActivityModel::markRead(const QString &id)
{
    if (id.isEmpty())
        return;
    bool changed = false;
    for (PgActivityItem &it : m_items) {
        if (it.id == id && it.unread) {
            it.unread = false;
            changed = true;
        }
    }
    const QString user = userKey();
    if (!user.isEmpty()) {
        const QString s = ActivitySettings::read(m_settings).marks;
        if (!PgActivityKit::readSet(s, user).contains(id))
            ActivitySettings::fields().write(m_settings, &ActivitySettings::marks,
                                             PgActivityKit::addRead(s, user, {id}, kReadCap));
    }
    if (changed) {
        emit itemsChanged();
        refilter();
    }
    badge();
}

// Works on m_items, so unread items hidden by the tab or the filters are marked too. The ids are
// gathered first and stored with a single settings write.
void PgActivityModel::markAllRead()
{
    QStringList ids;
    for (PgActivityItem &it : m_items) {
        if (it.unread) {
            it.unread = false;
            ids << it.id;
        }
    }
    const QString user = userKey();
    if (!user.isEmpty() && !ids.isEmpty()) {
        const QString s = ActivitySettings::read(m_settings).marks;
        ActivitySettings::fields().write(m_settings, &ActivitySettings::marks,
                                         PgActivityKit::addRead(s, user, ids, kReadCap));
    }
    if (!ids.isEmpty()) {
        emit itemsChanged();
        refilter();
    }
    badge();
}

void PgActivityModel::openRow(int row)
{
    if (row >= 0 && row < m_shown.size())
        open(m_shown.at(row));
}

void PgActivityModel::open(const PgActivityItem &item)
{
    markRead(item.id);
    // Removes the message left by an earlier open, because the check that follows may set a new
    // one.
    setNotice(QString());
    if (PgShot::on()) {
        return;
    }
    openChecked(item);
}

// An item can outlive what it points at: its source is asked again first, and an item that is
// gone leaves the list with a word instead of opening an empty window.
QCoro::Task<> PgActivityModel::openChecked(PgActivityItem item)
{
    QPointer<PgActivityModel> self(this);
    QList<PgActivityItem> fresh;
    if (item.kind == QStringLiteral("recording")) {
        fresh = recordingItems(co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/recordings/mine")));
    } else if (item.kind == QStringLiteral("task")) {
        fresh = taskItems(co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/tasks?view=all")), now());
    } else {
        // Notes and meetings are not asked for again. The item is compared with itself below and
        // so counts as present.
        fresh = {item};
    }
    if (!self)
        co_return;
    // The fresh rows come from the same builders as the list, so equal ids mean the same entry. A
    // change to an id format has to stay within those builders for this comparison to hold.
    const bool present = std::any_of(fresh.cbegin(), fresh.cend(), [&](const auto &i) { return i.id == item.id; });
    if (!present) {
        // Starts from the current m_items, which a collection may have replaced during the wait,
        // and removes the entry by id rather than by position.
        QList<PgActivityItem> kept = m_items;
        kept.removeIf([&](const PgActivityItem &i) { return i.id == item.id; });
        setItems(kept);
        setNotice(kGone);
        badge();
        co_return;
    }
    if (item.kind == QStringLiteral("recording")) {
        if (!item.recId.isEmpty())
            m_recordings.openRecording(item.recId);
    } else if (item.kind == QStringLiteral("note")) {
        PgOpen::url(m_workspace(),
                    PgWeb::base() + (item.noteId.isEmpty() ? QStringLiteral("/notes")
                                                           : QStringLiteral("/notes?id=") + item.noteId));
    } else if (item.kind == QStringLiteral("meeting")) {
        MeetingJoin join;
        join.id = MeetingId::parse(item.meetingId);
        join.title = item.topic;
        const auto &user = m_app.user();
        // The name falls back to the email when it is empty, and to an empty text when there is no
        // user.
        join.displayName = user ? (user->name.isEmpty() ? user->email : user->name) : QString();
        join.micOn = !JoinSettings::read(m_settings).joinMuted;
        join.camOn = startWithVideo();
        join.asHost = true;
        m_app.setRoute(AppRoute::meeting(join));
    } else if (item.kind == QStringLiteral("task")) {
        emit taskOpened(item.taskId);
    }
}

// Reads the file anew on each call. A missing file, invalid JSON or a value that is not a boolean
// gives false, so the camera stays off unless the file clearly says otherwise.
bool PgActivityModel::startWithVideo()
{
    QFile f(TdxPaths::appSupport() + QStringLiteral("/devices.json"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QJsonValue v = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("startWithVideo"));
    return v.isBool() && v.toBool();
}

// A kind without an entry gets its first letter in upper case, so "webinar" would read "Webinar".
// An empty kind stays empty.
QString PgActivityModel::kindTitle(const QString &kind)
{
    static const QHash<QString, QString> titles = {{QStringLiteral("recording"), QStringLiteral("Recordings")}, {QStringLiteral("note"), QStringLiteral("Notes")},
                                                   {QStringLiteral("meeting"), QStringLiteral("Meetings")},     {QStringLiteral("chat"), QStringLiteral("Chat messages")},
                                                   {QStringLiteral("system"), QStringLiteral("System")},        {QStringLiteral("task"), QStringLiteral("Tasks")}};
    if (titles.contains(kind))
        return titles.value(kind);
    return kind.isEmpty() ? kind : kind.left(1).toUpper() + kind.mid(1);
}

// Built from m_items rather than the visible rows, so choosing one product does not make the other
// choices vanish. Products appear in the order they are first met, after "All", whose empty value
// is what setProduct() takes as no filter.
QVariantList PgActivityModel::productChoices() const
{
    QVariantList out{QVariantMap{{QStringLiteral("title"), QStringLiteral("All")}, {QStringLiteral("value"), QString()}, {QStringLiteral("on"), m_product.isEmpty()}}};
    QStringList seen;
    for (const PgActivityItem &i : m_items) {
        if (i.product.isEmpty() || seen.contains(i.product))
            continue;
        seen << i.product;
        out << QVariantMap{{QStringLiteral("title"), i.product}, {QStringLiteral("value"), i.product}, {QStringLiteral("on"), i.product == m_product}};
    }
    return out;
}

// Follows productChoices(), except that the title is the readable form from kindTitle() while the
// value stays the raw kind that refilter() compares.
QVariantList PgActivityModel::kindChoices() const
{
    QVariantList out{QVariantMap{{QStringLiteral("title"), QStringLiteral("All")}, {QStringLiteral("value"), QString()}, {QStringLiteral("on"), m_kind.isEmpty()}}};
    QStringList seen;
    for (const PgActivityItem &i : m_items) {
        if (i.kind.isEmpty() || seen.contains(i.kind))
            continue;
        seen << i.kind;
        out << QVariantMap{{QStringLiteral("title"), kindTitle(i.kind)}, {QStringLiteral("value"), i.kind}, {QStringLiteral("on"), i.kind == m_kind}};
    }
    return out;
}

// Sends the request and changes nothing in the model: the items, the filters and the timer stay as
// they are.
void PgActivityModel::closeFlyout()
{
    emit closeAsked();
}

void PgActivityModel::openSettings()
{
    StWindowController::openLater(QStringLiteral("Notifications & sounds"));
}
