/*
 * Holds the meetings page's state and turns it into a flat list of rows. Choosing a day, view or
 * scope updates the fields and starts a load for the resulting range; the reply is parsed, or
 * replaced by the home agenda on a 404, and stored by setItems(). The signals raised by these
 * changes rebuild the rows through groups() and publishRows(). Load and hint counters let late
 * replies and timers recognise that they are outdated. Card actions look the meeting up by id, and
 * a deletion asks first, then reloads the list.
 */
#include "ShMeetingsModel.h"
#include "PgDate.h"

#include "MeetingSettings.h"
#include "SettingsFields.h"
#include "ShAgendaItem.h"
#include "ShAgendaSource.h"
#include "ShApi.h"
#include "ShDates.h"
#include "ShInstalled.h"
#include "ShMain.h"
#include "TdxShot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

const QString kDelete = QStringLiteral("DELETE");

QString textOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// Stable, so meetings with the same start keep the order in which they arrived.
void sortByStart(QList<ShMtgItem> &items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const ShMtgItem &a, const ShMtgItem &b) { return a.start < b.start; });
}

} // namespace

ShMeetingsModel::ShMeetingsModel(Deps &deps, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_deps(deps)
    , m_settings(settings)
{
    m_rows = new ShRowModel<Row>(this);
    m_selected = dayStartOf(m_deps.now());
    m_sideCollapsed = MeetingSettings::read(m_settings).sidebarCollapsed;
    // These four signals cover the state that the rows are built from; scope, hint and sidebar
    // changes do not rebuild them.
    for (auto changed : {&ShMeetingsModel::itemsChanged, &ShMeetingsModel::selectedChanged,
                         &ShMeetingsModel::viewChanged, &ShMeetingsModel::stateChanged})
        connect(this, changed, this, &ShMeetingsModel::publishRows);
    publishRows();
}

void ShMeetingsModel::install(Deps &deps, SettingsStore &settings)
{
    ShInstalled<ShMeetingsModel>::install(deps, settings, nullptr);
}

ShMeetingsModel &ShMeetingsModel::shared()
{
    return ShInstalled<ShMeetingsModel>::get();
}

ShMeetingsModel *ShMeetingsModel::create(QQmlEngine *, QJSEngine *)
{
    ShMeetingsModel *m = &shared();
    QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
    return m;
}

// ---- Days in the page's zone

QDateTime ShMeetingsModel::dayStartOf(const QDateTime &when) const
{
    const QTimeZone zone = m_deps.zone();
    // Gives the first valid instant of the day, so where a clock change skips midnight the day
    // begins later, for example at 01:00.
    return when.toTimeZone(zone).date().startOfDay(zone);
}

QDateTime ShMeetingsModel::addDays(const QDateTime &dayStart, int days) const
{
    // Calendar days: a day with a clock change is still one day.
    const QTimeZone zone = m_deps.zone();
    return dayStart.toTimeZone(zone).date().addDays(days).startOfDay(zone);
}

QString ShMeetingsModel::format(const QDateTime &when, const QString &pattern) const
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(when.toTimeZone(m_deps.zone()), pattern);
}

QString ShMeetingsModel::shortTime(const QDateTime &when) const
{
    return PgDate::shortTime(when.toTimeZone(m_deps.zone()).time());
}

// The range is half-open: from is included, to is not. Seven days run from the selected day itself
// and not from the start of its week, so a selected Wednesday covers up to the end of the next
// Tuesday.
ShMeetingsModel::Range ShMeetingsModel::range() const
{
    Range r;
    r.days = m_view == 1 ? 1 : 7;
    r.from = dayStartOf(m_selected);
    r.to = addDays(r.from, r.days);
    // When the date arithmetic gives no valid end, the range becomes empty.
    if (!r.to.isValid())
        r.to = r.from;
    return r;
}

QString ShMeetingsModel::title() const
{
    return format(m_selected, m_view == 1 ? QStringLiteral("MMMM d, yyyy") : QStringLiteral("MMMM yyyy"));
}

// ---- Fields

void ShMeetingsModel::setSelected(const QDateTime &day)
{
    const QDateTime start = dayStartOf(day);
    // Another time on the selected day reduces to the same day start and counts as no change.
    if (!start.isValid() || start == m_selected)
        return;
    m_selected = start;
    emit selectedChanged();
}

void ShMeetingsModel::setView(int view)
{
    if (m_view == view)
        return;
    m_view = view;
    emit viewChanged();
    emit selectedChanged(); // the title follows the view
}

void ShMeetingsModel::setOrgScope(bool org)
{
    if (m_orgScope == org)
        return;
    m_orgScope = org;
    emit orgScopeChanged();
}

void ShMeetingsModel::setSideCollapsed(bool collapsed)
{
    if (m_sideCollapsed != collapsed) {
        m_sideCollapsed = collapsed;
        emit sideCollapsedChanged();
    }
    // Written even when the field already had this value.
    MeetingSettings::fields().write(m_settings, &MeetingSettings::sidebarCollapsed, collapsed);
}

void ShMeetingsModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit stateChanged();
}

void ShMeetingsModel::setHintText(const QString &text)
{
    if (m_hintText == text)
        return;
    m_hintText = text;
    emit hintChanged();
}

void ShMeetingsModel::setItems(const QList<ShMtgItem> &items, bool fallback, const QString &error)
{
    // Compared before the list is overwritten. The new list is in place before either signal goes
    // out, so the rows rebuilt on stateChanged already show it.
    const bool listMoved = m_items != items;
    m_items = items;
    m_fallback = fallback;
    m_errorText = error;
    emit stateChanged();
    if (listMoved)
        emit itemsChanged();
}

// ---- Loading

QList<ShMtgItem> ShMeetingsModel::parse(const QByteArray &body)
{
    // A body that is not a JSON object gives an empty list, not an error.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonObject root = doc.isObject() ? doc.object() : QJsonObject();
    QList<ShMtgItem> out;
    for (const QJsonValue &v : root.value(QLatin1String("items")).toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        ShMtgItem item;
        item.kind = textOf(o, "kind");
        item.meetingId = textOf(o, "meetingId");
        item.idFormatted = textOf(o, "meetingIdFormatted");
        item.topic = textOf(o, "topic");
        item.type = textOf(o, "type");
        item.hostId = textOf(o, "hostId");
        item.hostName = textOf(o, "hostName");
        item.status = textOf(o, "status");
        item.joinUrl = textOf(o, "joinUrl");
        item.invite = textOf(o, "invite");
        item.seriesId = textOf(o, "seriesId");
        item.passcode = textOf(o, "passcode");
        const QJsonValue canEdit = o.value(QLatin1String("canEdit"));
        item.canEdit = canEdit.isBool() && canEdit.toBool();
        const std::optional<QDateTime> start = ShDates::parseIso(textOf(o, "start"));
        // An entry without an id or a readable start is dropped, as it could be neither addressed
        // nor placed on a day.
        if (item.meetingId.isEmpty() || !start)
            continue;
        item.start = *start;
        const std::optional<QDateTime> end = ShDates::parseIso(textOf(o, "end"));
        // A missing end, or one before the start, becomes the start, so later code can rely on end
        // >= start.
        item.end = end && *end >= *start ? *end : *start;
        out.append(item);
    }
    sortByStart(out);
    return out;
}

void ShMeetingsModel::load()
{
    if (!m_deps.signedIn())
        return;
    // Each load takes a new number, which makes the replies of earlier loads outdated.
    const int gen = ++m_gen;
    const Range r = range();
    // Set directly, not through setLoading(), so that one signal covers both fields. The old list
    // stays until the reply arrives.
    m_loading = true;
    m_errorText.clear();
    emit stateChanged();
    fetch(gen, r.from, r.to, m_orgScope ? QStringLiteral("org") : QStringLiteral("mine"));
}

// The arguments are taken by value because the coroutine outlives the caller's temporaries.
QCoro::Task<void> ShMeetingsModel::fetch(int gen, QDateTime from, QDateTime to, QString scope)
{
    QPointer<ShMeetingsModel> self(this);
    const ApiReply answer = co_await ShAgendaSource::fetchScope(from, to, scope);
    if (self && gen == self->m_gen) // else a newer load or a reset owns the state
        self->loaded(answer);
}

// A 404 switches to the home agenda; any other failure empties the list and shows the error text.
void ShMeetingsModel::loaded(const ApiReply &answer)
{
    m_loading = false;
    if (answer.ok)
        setItems(parse(answer.body), false, QString());
    else if (answer.status == 404)
        fallbackFromMine();
    else
        setItems({}, false, ShApi::errorMessage(answer, kLoadFailed));
}

void ShMeetingsModel::fallbackFromMine()
{
    const Range r = range();
    const QDateTime now = m_deps.now();
    QList<ShMtgItem> out;
    for (const ShAgendaItem &a : m_deps.homeAgenda()) {
        // The start alone decides: a meeting that began before the range is left out even if it
        // runs into it.
        if (a.start < r.from || a.start >= r.to)
            continue;
        ShMtgItem item;
        item.kind = QStringLiteral("scheduled");
        item.type = QStringLiteral("scheduled");
        item.meetingId = a.meetingId;
        item.idFormatted = a.idFormatted;
        item.topic = a.topic;
        item.hostName = a.hostName;
        item.joinUrl = a.joinUrl;
        item.passcode = a.passcode;
        item.start = a.start;
        // A negative duration counts as zero. The widening comes before the multiplication, so 90
        // minutes give 5400 seconds and a huge value does not overflow an int.
        item.end = a.start.addSecs(qint64(std::max(0, a.durationMin)) * 60);
        // Both boundaries count as live: a meeting from 10:00 to 11:00 is live at exactly 10:00
        // and at exactly 11:00.
        item.status = item.end < now ? QStringLiteral("ended")
                      : now < item.start ? QStringLiteral("upcoming")
                                         : QStringLiteral("live");
        out.append(item);
    }
    sortByStart(out);
    setItems(out, true, QString());
}

void ShMeetingsModel::pageShown()
{
    // In this mode the page fills from the home agenda and sends no request.
    if (TdxShot::active()) {
        setLoading(false);
        fallbackFromMine();
        return;
    }
    load();
}

void ShMeetingsModel::step(int n)
{
    // Moves by whole ranges: n = -1 goes back one day in the day view and seven days otherwise.
    const QDateTime moved = addDays(dayStartOf(m_selected), n * range().days);
    if (!moved.isValid())
        return;
    setSelected(moved);
    load();
}

void ShMeetingsModel::goToday()
{
    // The load follows even when today is already selected, so this also refreshes the list.
    setSelected(m_deps.now());
    load();
}

void ShMeetingsModel::pickDay(const QDateTime &date)
{
    setSelected(date);
    load();
}

void ShMeetingsModel::chooseView(int view)
{
    if (m_view == view)
        return;
    // Has to precede load(), which takes its range from the view.
    setView(view);
    load();
}

void ShMeetingsModel::chooseScope(bool org)
{
    if (m_orgScope == org)
        return;
    setOrgScope(org);
    load();
}

void ShMeetingsModel::reset()
{
    // Makes any reply still on its way outdated, so it cannot fill the list again after the reset.
    ++m_gen;
    // Emptied before the setters below, whose signals rebuild the rows from this list.
    m_items.clear();
    m_errorText.clear();
    m_fallback = false;
    m_loading = false;
    setOrgScope(false);
    setView(0);
    setSelected(m_deps.now());
    setHintText(QString());
    emit stateChanged();
    emit itemsChanged();
}

// ---- The status line

void ShMeetingsModel::hint(const QString &text, bool error)
{
    m_hintIsError = error;
    // Set directly, not through setHintText(), so that repeating the same text still signals and
    // gets a full display time.
    m_hintText = text;
    emit hintChanged();
    m_deps.announce(text);
    // Only the newest hint's timer may clear the line: if B replaces A, A's timer finds a newer
    // number and leaves B standing.
    const int gen = ++m_hintGen;
    QPointer<ShMeetingsModel> self(this);
    const auto fade = [self, gen] {
        if (self && self->m_hintGen == gen)
            self->setHintText(QString());
    };
    m_deps.later(kHintMs, fade);
}

// ---- The day sections

bool ShMeetingsModel::past(const ShMtgItem &item) const
{
    if (item.status == QLatin1String("ended"))
        return true;
    // The status outranks the clock: a live meeting that overruns its end is not past yet.
    return item.status != QLatin1String("live") && item.end < m_deps.now();
}

bool ShMeetingsModel::editable(const ShMtgItem &item) const
{
    // The stand-in service and the reminders call a scheduled entry "schedule".
    const bool scheduled = item.kind == QLatin1String("scheduled") || item.kind == QLatin1String("schedule");
    // Besides the right to edit, this needs a meeting that is live or not yet over. Entries taken
    // from the home agenda are refused whatever they say.
    return item.canEdit && scheduled && item.status != QLatin1String("ended") &&
           (item.status == QLatin1String("live") || item.end >= m_deps.now()) && !m_fallback;
}

bool ShMeetingsModel::isMine(const ShMtgItem &item) const
{
    // A missing host id counts as the user's own, which covers the home agenda entries, as these
    // are built without one.
    return item.hostId.isEmpty() || item.hostId == m_deps.userId();
}

// Sorts the loaded meetings into the days of the range, with a title for each day and the place of
// the current time within today. Meetings keep the order of m_items, which is already sorted by
// start.
QList<ShMeetingsModel::DayGroup> ShMeetingsModel::groups() const
{
    const Range r = range();
    const QDateTime now = m_deps.now();
    const QDateTime today = dayStartOf(now);
    const QDateTime tomorrow = addDays(today, 1);
    QList<DayGroup> out;
    for (int i = 0; i < r.days; ++i) {
        const QDateTime start = addDays(r.from, i);
        const QDateTime end = addDays(r.from, i + 1);
        if (!start.isValid() || !end.isValid())
            continue;
        DayGroup g;
        // The offset from the first day of the range; publishRows() builds its row keys from it.
        g.id = i;
        g.isToday = start == today;
        for (const ShMtgItem &item : m_items) {
            // Filed by start alone, so a meeting that runs past midnight appears once, under its
            // first day; one starting exactly at midnight belongs to the new day.
            if (item.start >= start && item.start < end)
                g.items.append(item);
        }
        // In this view empty days are left out, except today; the day view keeps its single day
        // even when empty.
        if (g.items.isEmpty() && !g.isToday && m_view == 0)
            continue;
        g.title = g.isToday ? QStringLiteral("Today")
                  : start == tomorrow ? QStringLiteral("Tomorrow")
                                      : format(start, QStringLiteral("dddd, MMMM d"));
        if (g.isToday) {
            // The index of the first meeting that has not started, or the count when there is
            // none. At 10:30 with starts at 9:00, 10:00 and 11:00 it is 2, so the marker falls
            // before the third card.
            g.nowIndex = int(g.items.size());
            for (int k = 0; k < g.items.size(); ++k) {
                if (g.items[k].start > now) {
                    g.nowIndex = k;
                    break;
                }
            }
        }
        out.append(g);
    }
    return out;
}

// Past cards, edit rights and the time marker depend on the clock, which raises no signal here, so
// a caller can ask for a rebuild.
void ShMeetingsModel::refreshRows()
{
    publishRows();
}

// Flattens the day groups into one list: a head for each day, then either a "none" row or the
// cards, with the "now" marker among today's cards. The whole list is rebuilt and handed over on
// each call.
void ShMeetingsModel::publishRows()
{
    QList<Row> rows;
    const QList<DayGroup> all = groups();
    const QString me = m_deps.meName();
    const auto marker = [&](const char *kind, const QString &day) {
        Row row;
        // Kind and day offset make the key, for example "now-0" for the marker on the first day.
        row.rowKey = QString::fromLatin1(kind) + u'-' + day;
        row.rowKind = QString::fromLatin1(kind);
        rows.append(std::move(row));
    };
    for (const DayGroup &g : all) {
        const QString day = QString::number(g.id);
        Row head;
        head.rowKey = QStringLiteral("head-") + day;
        head.rowKind = QStringLiteral("head");
        head.title = g.title;
        head.first = g.id == all.constFirst().id;
        rows.append(std::move(head));
        if (g.items.isEmpty()) {
            marker("none", day);
            // An empty day gets no time marker, even when it is today.
            continue;
        }
        for (int k = 0; k < g.items.size(); ++k) {
            if (k == g.nowIndex)
                marker("now", day);
            const ShMtgItem &item = g.items[k];
            // Compared as days in the page's zone. A meeting from 23:00 to midnight ends at the
            // start of the next day, so it counts as two days and shows both dates.
            const bool sameDay = dayStartOf(item.start) == dayStartOf(item.end);
            Row card;
            card.rowKey = QStringLiteral("card-") + item.id();
            card.rowKind = QStringLiteral("card");
            card.item = item;
            card.topic = item.topic.isEmpty() ? QStringLiteral("Meeting") : item.topic;
            card.hostLine = QStringLiteral("Host: ") + (item.hostName.isEmpty() ? me : item.hostName);
            card.past = past(item);
            card.editable = editable(item);
            card.mine = isMine(item);
            card.timeStart = shortTime(item.start);
            card.timeEnd = shortTime(item.end);
            if (!sameDay) {
                card.dateStart = format(item.start, QStringLiteral("MMM d"));
                card.dateEnd = format(item.end, QStringLiteral("MMM d"));
            }
            card.dateLine = format(item.start, QStringLiteral("dddd, MMMM d")) + QStringLiteral("  ") +
                            card.timeStart + QStringLiteral(" - ") + (sameDay ? QString() : card.dateEnd + u' ') +
                            card.timeEnd;
            rows.append(std::move(card));
        }
        // The loop stops before this index, so a marker that belongs after the last card is added
        // here.
        if (g.nowIndex == g.items.size())
            marker("now", day);
    }
    m_rows->setRows(std::move(rows));
}

// ---- Actions

const ShMtgItem *ShMeetingsModel::find(const QString &id) const
{
    // The result points into m_items and is valid only until that list changes; a caller that
    // waits has to copy the meeting. An unknown id gives null.
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const ShMtgItem &i) { return i.id() == id; });
    return it == m_items.end() ? nullptr : &*it;
}

void ShMeetingsModel::startOrJoin(const ShMtgItem &item)
{
    // Checked before either path, since both would enter a second meeting.
    if (m_deps.meetingLive()) {
        hint(kInMeeting, true);
        return;
    }
    const QString meta =
        QStringLiteral("Meeting ID ") + (item.idFormatted.isEmpty() ? item.meetingId : item.idFormatted);
    if (isMine(item))
        m_deps.startClass(item.meetingId, item.topic, meta);
    else
        m_deps.joinMeeting(item.meetingId, item.passcode);
}

// Without a topic the greeting, topic and time are left out and the text begins at the join line;
// copyPersonalInvitation() relies on this. An empty time reads "Anytime".
QString ShMeetingsModel::buildInvite(const QString &host, const QString &topic, const QString &when,
                                     const QString &joinUrl, const QString &idf, const QString &pc)
{
    QStringList lines;
    if (!topic.isEmpty()) {
        lines << (host.isEmpty() ? QStringLiteral("Your host") : host) +
                     QStringLiteral(" is inviting you to a scheduled Tandro meeting.")
              << QString() << QStringLiteral("Topic: ") + topic
              << QStringLiteral("Time: ") + (when.isEmpty() ? QStringLiteral("Anytime") : when) << QString();
    }
    lines << QStringLiteral("Join Tandro Meeting") << joinUrl << QString() << QStringLiteral("Meeting ID: ") + idf
          << QStringLiteral("Passcode: ") + pc;
    return lines.join(u'\n');
}

void ShMeetingsModel::copyInvitation(const ShMtgItem &item)
{
    QString text = item.invite;
    // An invitation text supplied with the meeting wins; one is built only when it is empty.
    if (text.isEmpty()) {
        const QString host = item.hostName.isEmpty() ? m_deps.meName() : item.hostName;
        const QString when = format(item.start, QStringLiteral("MMM d, yyyy")) + u' ' + shortTime(item.start);
        text = buildInvite(host, item.topic, when, item.joinUrl, item.idFormatted, item.passcode);
    }
    m_deps.copy(text);
    hint(QStringLiteral("Invitation copied."), false);
}

void ShMeetingsModel::remove(const ShMtgItem &item)
{
    const QString quoted = QStringLiteral("\u201C") + item.topic + QStringLiteral("\u201D");
    // The start names the meeting of a series; the service ignores it for single meetings.
    const QString path = QStringLiteral("/meetings/") + QString::fromLatin1(QUrl::toPercentEncoding(item.meetingId)) +
                         QStringLiteral("?series=");
    const QString at = QStringLiteral("&at=") + ShDates::isoUtc(item.start);
    // The question may be answered long after this call returns, so the callbacks hold a guarded
    // pointer and copies of the strings instead of references.
    QPointer<ShMeetingsModel> self(this);
    auto send = [self, path, at](const QString &series) {
        if (!self)
            return;
        // Counts the deletions under way; deleted() takes one off for each reply, whether it
        // succeeded or not.
        ++self->m_deletes;
        self->sendDelete(path + series + at, series == QLatin1String("all"));
    };
    if (!item.seriesId.isEmpty()) {
        ask(QStringLiteral("Delete meeting"),
            quoted + QStringLiteral(" repeats every week. Which meetings do you want to delete?"),
            {QStringLiteral("This meeting only"), QStringLiteral("All meetings in the series"), QStringLiteral("Cancel")},
            [send](int chosen) {
                // The numbers are positions in the button list above: 0 deletes this meeting, 1
                // the series; Cancel, at 2, sends nothing.
                if (chosen == 0)
                    send(QStringLiteral("one"));
                else if (chosen == 1)
                    send(QStringLiteral("all"));
            });
    } else {
        ask(QStringLiteral("Delete meeting"),
            QStringLiteral("Delete ") + quoted + QStringLiteral("? People with the link will no longer be able to join it."),
            {QStringLiteral("Delete"), QStringLiteral("Cancel")}, [send](int chosen) {
                if (chosen == 0)
                    send(QStringLiteral("one"));
            });
    }
}

// Holds one question at a time: a new one replaces the callback of an unanswered one. The callback
// is stored before the signal, so a receiver may answer at once.
void ShMeetingsModel::ask(const QString &message, const QString &informative, const QStringList &buttons,
                          std::function<void(int)> then)
{
    m_answer = std::move(then);
    emit asked(message, informative, buttons);
}

void ShMeetingsModel::answer(int index)
{
    // Taken first: the answer may ask again.
    const std::function<void(int)> then = std::exchange(m_answer, {});
    if (then)
        then(index);
}

QCoro::Task<void> ShMeetingsModel::sendDelete(QString path, bool all)
{
    QPointer<ShMeetingsModel> self(this);
    const ApiReply answer = co_await ShApi::send(kDelete, path);
    if (self)
        self->deleted(answer, all);
}

void ShMeetingsModel::deleted(const ApiReply &answer, bool all)
{
    --m_deletes;
    if (answer.ok) {
        hint(all ? QStringLiteral("The meetings in the series were deleted.") : QStringLiteral("The meeting was deleted."),
             false);
        // The list is fetched again, not edited in place, since a series deletion can remove
        // several entries. After a failure it stays as it was.
        load();
        m_deps.refreshHomeAgenda();
    } else {
        hint(ShApi::errorMessage(answer, kDeleteFailed), true);
    }
    // Sent for success and failure alike, after the counter has been lowered.
    emit deleteFinished();
}

void ShMeetingsModel::startOrJoinId(const QString &id)
{
    // An id that has left the list since the row was drawn is ignored, as in the other calls by
    // id.
    if (const ShMtgItem *item = find(id))
        startOrJoin(*item);
}

void ShMeetingsModel::copyInvitationId(const QString &id)
{
    if (const ShMtgItem *item = find(id))
        copyInvitation(*item);
}

void ShMeetingsModel::removeId(const QString &id)
{
    if (const ShMtgItem *item = find(id)) {
        const ShMtgItem copy = *item; // the list may change while the question is open
        remove(copy);
    }
}

void ShMeetingsModel::copyMeetingId(const QString &id)
{
    const ShMtgItem *item = find(id);
    // Without a formatted id nothing is copied and no hint appears.
    if (!item || item->idFormatted.isEmpty())
        return;
    m_deps.copy(item->idFormatted);
    hint(QStringLiteral("Meeting ID copied."), false);
}

void ShMeetingsModel::startPersonal()
{
    const std::optional<ShPmi> pmi = m_deps.personalRoom();
    // No personal room, or one without an id, ends this silently; the check for a running meeting
    // comes after and does show a hint.
    if (!pmi || pmi->meetingId.isEmpty())
        return;
    if (m_deps.meetingLive()) {
        hint(kInMeeting, true);
        return;
    }
    m_deps.startClass(pmi->meetingId, pmi->topic.isEmpty() ? QStringLiteral("Personal meeting room") : pmi->topic,
                      QStringLiteral("Meeting ID ") + pmi->idFormatted);
}

void ShMeetingsModel::copyPersonalInvitation()
{
    const std::optional<ShPmi> pmi = m_deps.personalRoom();
    if (!pmi)
        return;
    // The room's own text is preferred. Otherwise the empty topic gives the short form, with the
    // join link, id and passcode but no greeting or time.
    const QString text = !pmi->invite.isEmpty()
                             ? pmi->invite
                             : buildInvite(m_deps.meName(), QString(), QString(), pmi->joinUrl, pmi->idFormatted,
                                           pmi->passcode);
    m_deps.copy(text);
    hint(QStringLiteral("Invitation copied."), false);
}

void ShMeetingsModel::copyPersonalId()
{
    const std::optional<ShPmi> pmi = m_deps.personalRoom();
    if (!pmi || pmi->idFormatted.isEmpty())
        return;
    m_deps.copy(pmi->idFormatted);
    hint(QStringLiteral("Meeting ID copied."), false);
}
