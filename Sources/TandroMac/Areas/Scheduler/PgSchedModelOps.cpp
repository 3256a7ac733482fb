// PgSchedModel: editing a schedule with its delayed save, and the operations on schedules,
// booking pages and booked events.
#include "PgSchedModel.h"

#include "JoinSettings.h"
#include "Pasteboard.h"
#include "PgApi.h"
#include "PgJ.h"
#include "PgKit.h"
#include "PgOpen.h"
#include "PgStartWatch.h"
#include "SettingsStore.h"
#include "AppState.h"

#include <QPointer>

namespace {

// Ends in a slash because a schedule id is appended directly, as in "/scheduler/availability/" +
// id. createSchedule has no id yet and spells out its own path without the slash.
const QString kAvailabilityPath = QStringLiteral("/scheduler/availability/");

} // namespace

// Emits only on a real change, so repeated edits that leave the note as it is cause no extra
// notifications.
void PgSchedModel::setSaveNote(const QString &note)
{
    if (m_saveNote == note)
        return;
    m_saveNote = note;
    emit saveNoteChanged();
}

// The hour, override and time zone setters below all pass through here: the mutation changes the
// selected schedule in place, then changed() decides whether a save is due. The mutation runs
// before this returns, so a lambda may capture by reference. One that returns early without
// touching the schedule still counts as an edit, with its signal and its delayed save.
void PgSchedModel::edit(const std::function<void(PgSchedSchedule &)> &mutation)
{
    if (m_sel < 0 || m_sel >= m_schedules.size())
        return;
    mutation(m_schedules[m_sel]);
    emit schedulesChanged();
    changed();
}

// Restarts the delay on each edit, so a burst of edits ends in one save after the last of them.
// Invalid hours stay dirty with no timer running; the next edit that makes them valid arms the
// save again.
void PgSchedModel::changed()
{
    m_saveDirty = true;
    // Stopped before the check, so a save armed by an earlier valid edit can't fire while the
    // hours are invalid.
    m_timer->stop();
    if (validate()) {
        setSaveNote(QString());
        armSave();
    } else {
        setSaveNote(QStringLiteral("Fix the times in red to save."));
    }
}

// Covers the seven weekdays and the date overrides of the selected schedule. With no schedule
// selected the result is false, which also keeps changed() and saveNow() from saving.
bool PgSchedModel::validate() const
{
    const std::optional<PgSchedSchedule> c = current();
    if (!c)
        return false;
    for (const QList<PgSchedRange> &day : c->days) {
        if (!PgSchedK::rangeError(day).isEmpty())
            return false;
    }
    for (const PgSchedOverride &o : c->overrides) {
        if (!PgSchedK::rangeError(o.ranges).isEmpty())
            return false;
    }
    return true;
}

// One number addresses both kinds of range list: 0 to 6 is a weekday, 100 and up is an override by
// position. So 2 reads days[2] and 102 reads the third override, while 7 to 99 and positions past
// the end give an empty string.
QString PgSchedModel::errorFor(int list) const
{
    const std::optional<PgSchedSchedule> c = current();
    if (!c)
        return {};
    if (list >= 0 && list < 7)
        return PgSchedK::rangeError(c->days.value(list));
    if (list >= 100 && list - 100 < c->overrides.size())
        return PgSchedK::rangeError(c->overrides.at(list - 100).ranges);
    return {};
}

// The QPointer turns the callback into a no-op if the model is destroyed before the delay runs
// out.
void PgSchedModel::armSave()
{
    QPointer<PgSchedModel> self(this);
    m_timer->start(kSaveDelayMs, [self] {
        if (self)
            self->saveNow();
    });
}

// Sends the selected schedule's hours with at most one such request in flight. What must survive
// the wait (the schedule copy, the body, the generation) is taken before co_await, because the
// selection, the list and even the model may change meanwhile.
QCoro::Task<void> PgSchedModel::saveNow()
{
    // A call during a running save is put off by another delay instead of sending a second request
    // that could overtake the first.
    if (m_saving) {
        armSave();
        co_return;
    }
    const std::optional<PgSchedSchedule> c = current();
    if (!c || !validate())
        co_return;
    QPointer<PgSchedModel> self(this);
    m_timer->stop();
    // Cleared before the request goes out, not after: an edit made while waiting sets it again,
    // and that is how the code after the wait knows newer changes are still unsaved.
    m_saveDirty = false;
    m_saving = true;
    setSaveNote(QStringLiteral("Saving\u2026"));
    // Remembered to recognise an answer that belongs to an earlier generation of the model's data;
    // such an answer is dropped below.
    const quint64 g = m_gen;
    const QJsonValue body(PgSchedK::hoursBody(*c));
    const QString path = kAvailabilityPath + c->id;
    const PgEnv answer = co_await PgApi::send(QStringLiteral("PATCH"), path, body);
    if (!self)
        co_return;
    // Reset ahead of the generation check. If the early return came first, m_saving would stay
    // true and later saves would be put off again and again.
    m_saving = false;
    if (m_gen != g)
        co_return;
    if (answer.ok) {
        // If edits arrived during the request, the note set by changed() stays, since what is on
        // screen is not what was just saved.
        if (!m_saveDirty)
            setSaveNote(QStringLiteral("All changes saved"));
        // The first successful save ticks off the "Set your available hours" step. The flag is
        // stored with the preferences, and this block is skipped on later saves.
        if (!m_flagHours) {
            m_flagHours = true;
            savePrefs();
            emit stepsChanged();
        }
        const QJsonObject o = answer.object();
        if (!o.isEmpty()) {
            const PgSchedSchedule saved = PgSchedK::parseSchedule(o);
            // Only the page links are taken from the answer. Copying the whole schedule would
            // overwrite hours edited while the request was running. The match is by id because the
            // selection may have moved.
            for (PgSchedSchedule &s : m_schedules) {
                if (s.id == c->id) {
                    s.activeOn = saved.activeOn;
                    s.pageIds = saved.pageIds;
                }
            }
            emit schedulesChanged();
        }
    } else {
        // The hours sent were not stored, so they count as unsaved again.
        m_saveDirty = true;
        setSaveNote(QStringLiteral("Not saved"));
        fail(answer.text(), QStringLiteral("Your hours could not be saved."));
    }
    // Reached with unsaved changes in two cases: edits made during the request, and a failed save,
    // which is thus tried again after the delay.
    if (m_saveDirty && validate())
        armSave();
}

namespace {

// The next free hour after the last range, else the usual working day.
void appendRange(QList<PgSchedRange> &ranges)
{
    // Values are minutes of the day. An empty list gets 540 to 1020, which is 09:00 to 17:00.
    // After a range ending at 1020 the new one is 1080 to 1140, leaving an hour's gap. Near
    // midnight both ends are capped: after 1350 it is 1380 to 1439, so the range stays within the
    // day.
    const int from = ranges.isEmpty() ? 540 : std::min(ranges.last().to + 60, 1380);
    ranges.append({from, ranges.isEmpty() ? 1020 : std::min(from + 60, 1439)});
}

} // namespace

void PgSchedModel::addRange(int day)
{
    edit([day](PgSchedSchedule &s) {
        if (day >= 0 && day < 7)
            appendRange(s.days[day]);
    });
}

// Switching a day off empties its list; an empty list is what "off" means here. Switching it on
// clears first too, so appendRange sees an empty list and gives the working day rather than adding
// to old ranges.
void PgSchedModel::setDayOn(int day, bool on)
{
    edit([=](PgSchedSchedule &s) {
        if (day < 0 || day >= 7)
            return;
        s.days[day].clear();
        if (on)
            appendRange(s.days[day]);
    });
}

// The times are stored as given, even if they don't fit together. changed() then validates them,
// holds back the save and leaves the user's input in place to be corrected, with errorFor()
// supplying the message.
void PgSchedModel::setRange(int day, int index, int from, int to)
{
    edit([=](PgSchedSchedule &s) {
        if (day >= 0 && day < 7 && index >= 0 && index < s.days[day].size())
            s.days[day][index] = {from, to};
    });
}

// Removing the last range leaves the day empty, the same state as setDayOn(day, false).
void PgSchedModel::removeRange(int day, int index)
{
    edit([=](PgSchedSchedule &s) {
        if (day >= 0 && day < 7 && index >= 0 && index < s.days[day].size())
            s.days[day].removeAt(index);
    });
}

// The list holds one boolean per weekday, in the order of days. With day 0 and {false, true,
// false, true}, days 1 and 3 get day 0's ranges and days 4 to 6 are left alone because the list
// ends. Target days lose the ranges they had.
void PgSchedModel::copyHours(int day, const QVariantList &to)
{
    edit([&](PgSchedSchedule &s) {
        if (day < 0 || day >= 7)
            return;
        const QList<PgSchedRange> source = s.days[day];
        for (int w = 0; w < 7 && w < to.size(); ++w) {
            if (w != day && to.at(w).toBool())
                s.days[w] = source;
        }
    });
}

void PgSchedModel::setTimezone(const QString &zone)
{
    // Only the offered zones; a name the list lacks never reaches the service from here. The
    // stored zone, offered first when the list lacks it, stays as it is.
    const std::optional<PgSchedSchedule> c = current();
    if (!PgSchedK::zones.contains(zone) || (c && c->timezone == zone))
        return;
    edit([zone](PgSchedSchedule &s) { s.timezone = zone; });
}

// Adds a date with its own hours, starting at 09:00 to 17:00. A date that is already listed keeps
// its ranges, so there is one entry per date. Strings that are not real ISO dates, such as
// 2025-02-30, are turned away before any edit is recorded.
void PgSchedModel::addOverride(const QString &date)
{
    if (!QDate::fromString(date, Qt::ISODate).isValid())
        return;
    edit([date](PgSchedSchedule &s) {
        for (const PgSchedOverride &o : s.overrides) {
            if (o.date == date)
                return;
        }
        s.overrides.append({date, {{540, 1020}}});
        // Comparing the strings gives calendar order because ISO dates are zero-padded with the
        // year first: "2025-09-30" sorts before "2025-10-01". Sorting can shift positions, so an
        // override index held from before an add may point to another date afterwards.
        std::stable_sort(s.overrides.begin(), s.overrides.end(),
                         [](const PgSchedOverride &a, const PgSchedOverride &b) { return a.date < b.date; });
    });
}

// The zero padding is needed both for the ISO parse and for the string sort in addOverride: 2025,
// 3, 7 becomes "2025-03-07". An impossible day is rejected there.
void PgSchedModel::addOverrideDay(int year, int month, int day)
{
    addOverride(QString::asprintf("%04d-%02d-%02d", year, month, day));
}

// Replaces the whole list with this one range. setOverrideRangeAt changes a single range and keeps
// the others.
void PgSchedModel::setOverrideRange(int index, int from, int to)
{
    edit([=](PgSchedSchedule &s) {
        if (index >= 0 && index < s.overrides.size())
            s.overrides[index].ranges = {{from, to}};
    });
}

void PgSchedModel::addOverrideRange(int index)
{
    edit([=](PgSchedSchedule &s) {
        if (index >= 0 && index < s.overrides.size())
            appendRange(s.overrides[index].ranges);
    });
}

void PgSchedModel::setOverrideRangeAt(int index, int at, int from, int to)
{
    edit([=](PgSchedSchedule &s) {
        if (index >= 0 && index < s.overrides.size() && at >= 0 && at < s.overrides[index].ranges.size())
            s.overrides[index].ranges[at] = {from, to};
    });
}

// Taking out the last range leaves the date listed with no hours, the same state as
// setOverrideUnavailable(index, true). removeOverride drops the date itself.
void PgSchedModel::removeOverrideRange(int index, int at)
{
    edit([=](PgSchedSchedule &s) {
        if (index >= 0 && index < s.overrides.size() && at >= 0 && at < s.overrides[index].ranges.size())
            s.overrides[index].ranges.removeAt(at);
    });
}

// An override with an empty list means no hours on that date. Going back to available starts from
// 09:00 to 17:00; the earlier ranges are not kept.
void PgSchedModel::setOverrideUnavailable(int index, bool unavailable)
{
    edit([=](PgSchedSchedule &s) {
        if (index >= 0 && index < s.overrides.size())
            s.overrides[index].ranges = unavailable ? QList<PgSchedRange>() : QList<PgSchedRange>{{540, 1020}};
    });
}

void PgSchedModel::removeOverride(int index)
{
    edit([=](PgSchedSchedule &s) {
        if (index >= 0 && index < s.overrides.size())
            s.overrides.removeAt(index);
    });
}

void PgSchedModel::selectSchedule(int index)
{
    // Must come before m_sel moves. saveNow() picks the schedule through current() before its
    // first wait, so a call after the change would read the newly selected one.
    if (m_saveDirty)
        saveNow();
    m_sel = index;
    emit schedulesChanged();
}

// Lets a pending save go first. The result says whether the model still exists after the wait, not
// whether the service accepted the hours; callers must stop on false and touch no member.
QCoro::Task<bool> PgSchedModel::savedFirst()
{
    QPointer<PgSchedModel> self(this);
    if (m_saveDirty)
        co_await saveNow();
    co_return !self.isNull();
}

// Gives the schedule that was selected when the call was made, even if the selection moves during
// the save. An empty result covers both "nothing selected" and "model gone", so callers need just
// the one check before using members.
QCoro::Task<std::optional<PgSchedSchedule>> PgSchedModel::savedCurrent()
{
    const std::optional<PgSchedSchedule> c = current();
    if (!c || !co_await savedFirst())
        co_return std::nullopt;
    co_return c;
}

// A schedule the service made: it is listed last and shown.
void PgSchedModel::appendSelected(const QJsonObject &schedule)
{
    m_schedules.append(PgSchedK::parseSchedule(schedule));
    m_sel = int(m_schedules.size()) - 1;
    emit schedulesChanged();
}

// The name is taken by value because the coroutine outlives the caller's statement; a reference
// could dangle once it is suspended. The same holds for the string parameters of the other
// coroutines here.
QCoro::Task<void> PgSchedModel::createSchedule(QString name)
{
    QPointer<PgSchedModel> self(this);
    if (!co_await savedFirst())
        co_return;
    const QJsonValue body(QJsonObject{{QStringLiteral("name"), name}});
    const PgEnv answer = co_await PgApi::send(QStringLiteral("POST"), QStringLiteral("/scheduler/availability"), body);
    if (!self)
        co_return;
    const QJsonObject o = answer.object();
    // A success without a schedule object is treated as a failure too, since there would be
    // nothing to list or select.
    if (!answer.ok || o.isEmpty()) {
        fail(answer.text(), QStringLiteral("The schedule could not be created."));
        co_return;
    }
    appendSelected(o);
    if (m_tab != 2)
        showTab(2);
}

// The local page changes only after the service agrees, and an answer from an earlier generation
// is dropped without touching the list.
QCoro::Task<void> PgSchedModel::togglePage(QString pageId, bool active)
{
    QPointer<PgSchedModel> self(this);
    const quint64 g = m_gen;
    const QJsonValue body(QJsonObject{{QStringLiteral("active"), active}});
    const QString path = QStringLiteral("/scheduler/pages/") + pageId;
    const PgEnv answer = co_await PgApi::send(QStringLiteral("PATCH"), path, body);
    if (!self || m_gen != g)
        co_return;
    if (answer.ok) {
        for (PgSchedPage &p : m_pages) {
            if (p.id == pageId)
                p.active = active;
        }
    } else {
        fail(answer.text(), QStringLiteral("The booking page could not be changed."));
    }
    // Also on failure: a switch the user flipped springs back.
    emit pagesChanged();
}

QCoro::Task<void> PgSchedModel::deletePage(QString pageId)
{
    QPointer<PgSchedModel> self(this);
    const quint64 g = m_gen;
    const QString path = QStringLiteral("/scheduler/pages/") + pageId;
    const PgEnv answer = co_await PgApi::send(QStringLiteral("DELETE"), path);
    if (!self || m_gen != g)
        co_return;
    if (!answer.ok) {
        fail(answer.text(), QStringLiteral("The booking page could not be deleted."));
        co_return;
    }
    // Taken out locally first, so the page disappears at once instead of staying visible until
    // load() has finished.
    m_pages.removeIf([&](const PgSchedPage &p) { return p.id == pageId; });
    emit pagesChanged();
    info(QStringLiteral("Booking page deleted."), false);
    co_await load();
}

// Checks the form and reports through pageSaved: an empty string means saved, other text is the
// message to show. A pageIndex outside m_pages means a new page. Calls made while a save is
// running are ignored, without a signal.
void PgSchedModel::submitPage(int pageIndex, const QString &title, const QString &slug, int durationMin,
                              const QString &description, int availabilityIndex, int hostIndex,
                              const QStringList &hostIds)
{
    if (m_pageBusy)
        return;
    // This trimmed copy serves the length check alone, so a title of spaces fails. savePage() gets
    // the original and trims it again itself.
    QString trimmed = title;
    while (trimmed.startsWith(u' '))
        trimmed.remove(0, 1);
    while (trimmed.endsWith(u' '))
        trimmed.chop(1);
    const bool isNew = pageIndex < 0 || pageIndex >= m_pages.size();
    if (trimmed.size() < 2) {
        emit pageSaved(QStringLiteral("Give the page a title (at least 2 characters)."));
        return;
    }
    // Checked for new pages only, because savePage() sends the slug only when creating.
    if (isNew && !PgSchedK::slugValid(slug)) {
        emit pageSaved(QStringLiteral("The link needs 3\u201360 lowercase letters, digits or single hyphens."));
        return;
    }
    m_pageBusy = true;
    QPointer<PgSchedModel> self(this);
    // The lambda captures nothing on purpose. Its object is gone at the end of this statement
    // while the coroutine may still be waiting; parameters are copied into the coroutine's frame,
    // captures are not.
    [](QPointer<PgSchedModel> self, QCoro::Task<QString> task) -> QCoro::Task<void> {
        const QString error = co_await std::move(task);
        if (!self)
            co_return;
        // Cleared before the signal, so a handler that submits again straight away is not ignored.
        self->m_pageBusy = false;
        emit self->pageSaved(error);
    }(self, savePage(pageIndex, title, slug, durationMin, description, availabilityIndex, hostIndex, hostIds));
}

// Creates or changes a page and returns the error text, empty on success. For an existing page
// that gets another schedule a second request follows, which adds the page to that schedule's
// list.
QCoro::Task<QString> PgSchedModel::savePage(int pageIndex, QString title, QString slug, int durationMin,
                                            QString description, int availabilityIndex, int hostIndex,
                                            QStringList hostIds)
{
    QPointer<PgSchedModel> self(this);
    const bool isNew = pageIndex < 0 || pageIndex >= m_pages.size();
    // A copy, because m_pages may be replaced while the requests run and base.id is needed after
    // the first one.
    const PgSchedPage base = isNew ? PgSchedPage() : m_pages.at(pageIndex);
    while (title.startsWith(u' '))
        title.remove(0, 1);
    while (title.endsWith(u' '))
        title.chop(1);
    // Tells whether the page is the user's own, since m_schedules is used only for those. For a
    // new page, index 0 is the user, whom loadHosts() puts first, and a negative index means no
    // choice was made. For an existing page an empty hostId counts as own.
    const bool host = isNew ? hostIndex < 1 : base.hostId.isEmpty() || base.hostId == m_userId;
    std::optional<PgSchedSchedule> chosen;
    if (host && availabilityIndex >= 0 && availabilityIndex < m_schedules.size())
        chosen = m_schedules.at(availabilityIndex);
    // The zone comes from the chosen schedule, then from a default schedule that has one, then
    // from the page, and finally UTC. It is sent only along with a schedule, so the fallbacks
    // matter when the chosen schedule has no zone.
    QString zone = chosen ? chosen->timezone : QString();
    for (const PgSchedSchedule &s : m_schedules) {
        if (zone.isEmpty() && s.isDefault && !s.timezone.isEmpty())
            zone = s.timezone;
    }
    if (zone.isEmpty())
        zone = base.timezone.isEmpty() ? QStringLiteral("UTC") : base.timezone;
    QJsonObject body{{QStringLiteral("title"), title},
                     {QStringLiteral("durationMin"), durationMin},
                     {QStringLiteral("description"), description}};
    std::optional<PgSchedSchedule> attach;
    // An existing page whose schedule is unchanged sends no availability fields, so a change of
    // title does not resend the hours.
    if (chosen && (isNew || chosen->id != base.availabilityId)) {
        body.insert(QStringLiteral("availabilityId"), chosen->id);
        body.insert(QStringLiteral("availability"), PgSchedK::pageAvailability(chosen));
        body.insert(QStringLiteral("timezone"), zone);
        if (!isNew)
            attach = chosen;
    }
    if (isNew) {
        body.insert(QStringLiteral("slug"), slug);
        // The index refers to the id list passed in, which must be in the same order as the names
        // the user picked from. Users who are not admins send no host.
        if (isAdmin() && hostIndex >= 0 && hostIndex < hostIds.size())
            body.insert(QStringLiteral("hostId"), hostIds.at(hostIndex));
    }
    const QString method = isNew ? QStringLiteral("POST") : QStringLiteral("PATCH");
    const QString path = isNew ? QStringLiteral("/scheduler/pages") : QStringLiteral("/scheduler/pages/") + base.id;
    const PgEnv answer = co_await PgApi::send(method, path, QJsonValue(body));
    if (!self)
        co_return QString();
    if (!answer.ok) {
        // A taken link gets its own message because the user can solve it by picking another;
        // other failures go through the general error text.
        if (answer.status == 409 && PgJ::str(answer.object(), QStringLiteral("code")) == QLatin1String("SLUG_TAKEN"))
            co_return QStringLiteral("That booking link is already in use \u2014 pick another.");
        co_return PgApi::errorMessage(answer.text(), QStringLiteral("The booking page could not be saved."));
    }
    if (attach) {
        // The PUT carries the schedule's whole list of page ids, not just the new one, so the ids
        // already linked are included. The contains check avoids listing the page twice.
        QStringList ids = attach->pageIds;
        if (!ids.contains(base.id))
            ids.append(base.id);
        const QJsonValue attachBody(QJsonObject{{QStringLiteral("pageIds"), QJsonArray::fromStringList(ids)}});
        const QString attachPath = kAvailabilityPath + attach->id + QStringLiteral("/pages");
        co_await PgApi::send(QStringLiteral("PUT"), attachPath, attachBody);
        if (!self)
            co_return QString();
    }
    info(isNew ? QStringLiteral("Booking page created.") : QStringLiteral("Booking page saved."), false);
    if (m_tab != 0)
        showTab(0);
    co_await load();
    co_return QString();
}

QCoro::Task<void> PgSchedModel::cancelBooking(QString id)
{
    QPointer<PgSchedModel> self(this);
    const quint64 g = m_gen;
    const QString path = QStringLiteral("/scheduler/bookings/") + id + QStringLiteral("/cancel");
    const PgEnv answer = co_await PgApi::send(QStringLiteral("POST"), path, QJsonValue(QJsonObject()));
    if (!self || m_gen != g)
        co_return;
    if (!answer.ok) {
        fail(answer.text(), QStringLiteral("The event could not be canceled."));
        co_return;
    }
    info(QStringLiteral("Event canceled."), false);
    // The list is fetched again rather than edited here, so the canceled event shows up according
    // to the current filters.
    co_await loadEvents();
}

void PgSchedModel::copyLink(const QString &url)
{
    m_desk.pasteboard().setText(url);
    info(QStringLiteral("Booking link copied."), false);
    // The checklist step is ticked on the first copy only; later copies skip the write and the
    // signal.
    if (!m_flagCopied) {
        m_flagCopied = true;
        savePrefs();
        emit stepsChanged();
    }
}

// Finds the first active page with a link that is hosted by the user, for display with its owner.
// The owner reads "Ana (You)" when the user's name is known, else the page's host name with the
// same ending, else "You". The map is empty when nothing fits.
QVariantMap PgSchedModel::minePage() const
{
    // Without the user id check, a page with an empty hostId would match an empty m_userId and be
    // shown as the user's own.
    if (!m_loaded || m_userId.isEmpty())
        return {};
    for (const PgSchedPage &p : m_pages) {
        if (p.hostId == m_userId && p.active && !p.bookingUrl.isEmpty())
            return {{"title", p.title}, {"bookingUrl", p.bookingUrl},
                    {"owner", meName().isEmpty() ? (p.hostName.isEmpty() ? QStringLiteral("You") : p.hostName + QStringLiteral(" (You)"))
                                                 : meName() + QStringLiteral(" (You)")}};
    }
    return {};
}

void PgSchedModel::openPage(const QString &url)
{
    PgOpen::url(m_desk.workspace(), url);
    if (!m_flagPreview) {
        m_flagPreview = true;
        savePrefs();
        emit stepsChanged();
    }
}

// The three filter setters share a pattern: an unchanged value returns early, which avoids a
// needless reload; otherwise the signal goes out first and the events are fetched again.
void PgSchedModel::setEvWhen(int when)
{
    if (m_evWhen == when)
        return;
    m_evWhen = when;
    emit filtersChanged();
    reloadEvents();
}

void PgSchedModel::setEvPage(const QString &pageId)
{
    if (m_evPage == pageId)
        return;
    m_evPage = pageId;
    emit filtersChanged();
    reloadEvents();
}

void PgSchedModel::setEvCancelled(bool on)
{
    if (m_evCancelled == on)
        return;
    m_evCancelled = on;
    emit filtersChanged();
    reloadEvents();
}

// Builds the join request for a booked event. The one case with no result is that a meeting is
// already open, which joinBookingId() relies on for its message.
std::optional<MeetingJoin> PgSchedModel::joinFor(const PgSchedBooking &b) const
{
    if (m_app.route().isMeeting())
        return std::nullopt;
    QString hostId;
    for (const PgSchedPage &p : m_pages) {
        if (p.id == b.pageId)
            hostId = p.hostId;
    }
    // An empty host id counts as the user's own page, as in checklist() and activeChoices().
    const bool host = hostId.isEmpty() || hostId == m_userId;
    MeetingJoin join;
    join.id = MeetingId::parse(b.meetingId);
    join.title = b.pageTitle.isEmpty() ? QStringLiteral("Booked class") : b.pageTitle;
    // The "Guest" fallback is for guests. A host without a known name joins with an empty one.
    join.displayName = meName().isEmpty() && !host ? QStringLiteral("Guest") : meName();
    join.asHost = host;
    // Hosts start with microphone and camera on whatever their settings say; guests follow their
    // own join preferences.
    join.micOn = host || !JoinSettings::read(m_settings).joinMuted;
    join.camOn = host || PgKit::startWithVideo();
    if (!host)
        join.passcode = PgSchedK::passcode(b.joinUrl);
    return join;
}

void PgSchedModel::joinBookingId(const QString &id)
{
    const auto it = std::find_if(m_bookings.begin(), m_bookings.end(), [&](const PgSchedBooking &b) { return b.id == id; });
    if (it == m_bookings.end())
        return;
    const std::optional<MeetingJoin> join = joinFor(*it);
    if (!join) {
        info(QStringLiteral("You are already in a meeting."), true);
        return;
    }
    QPointer<PgSchedModel> self(this);
    // Started before the route changes, so the callback is in place when the meeting begins to
    // open. It holds a QPointer because the text may arrive after the model is gone.
    PgStartWatch::start([self](const QString &text) {
        if (self)
            self->info(text, true);
    });
    m_app.setRoute(AppRoute::meeting(*join));
}

// Prefers the user's own pages. The first page with a link is kept as a fallback, and each own
// page after it replaces it, so the last own page wins: with another host's A, then own B and own
// C, the result is C's link.
QString PgSchedModel::checklistLink() const
{
    QString link;
    for (const PgSchedPage &p : m_pages) {
        if (p.bookingUrl.isEmpty())
            continue;
        if (link.isEmpty() || p.hostId.isEmpty() || p.hostId == m_userId)
            link = p.bookingUrl;
    }
    return link;
}

// Builds the steps anew from the current pages, schedules and stored flags. The last field of a
// row names the action behind its button; an empty label means there is nothing to press yet, as
// with copy and preview while no page has a link.
QList<PgSchedStep> PgSchedModel::checklist() const
{
    const bool ownPage = std::any_of(m_pages.begin(), m_pages.end(),
                                     [this](const PgSchedPage &p) { return p.hostId.isEmpty() || p.hostId == m_userId; });
    // The link between page and schedule can be recorded on either side, so either one completes
    // the step.
    const bool linked =
        std::any_of(m_pages.begin(), m_pages.end(), [](const PgSchedPage &p) { return !p.availabilityId.isEmpty(); }) ||
        std::any_of(m_schedules.begin(), m_schedules.end(),
                    [](const PgSchedSchedule &s) { return s.activeOn > 0 || !s.pageIds.isEmpty(); });
    const bool haveLink = !checklistLink().isEmpty();
    auto row = [](bool done, const QString &title, const QString &subtitle, const QString &label, const QString &action) {
        return PgSchedStep{done, title, subtitle, label, action};
    };
    QList<PgSchedStep> out;
    out << row(m_flagHours, QStringLiteral("Set your available hours"), QStringLiteral("Pick the days and times you teach."),
               QStringLiteral("Set hours"), QStringLiteral("hours"));
    if (isAdmin())
        out << row(!m_pages.isEmpty(), QStringLiteral("Create a booking page"),
                   QStringLiteral("A page students use to book a class."), QStringLiteral("Create"), QStringLiteral("page"));
    else
        out << row(ownPage, QStringLiteral("Get a booking page"),
                   QStringLiteral("Your academy admin creates booking pages for you."), QString(), QString());
    out << row(linked, QStringLiteral("Use your hours on a booking page"), QStringLiteral("Availability \u203A Active on."),
               QStringLiteral("Open"), QStringLiteral("hours"));
    out << row(m_flagCopied, QStringLiteral("Copy your booking link"),
               QStringLiteral("Paste it into WhatsApp, email or your website."), haveLink ? QStringLiteral("Copy") : QString(),
               QStringLiteral("copy"));
    out << row(m_flagPreview, QStringLiteral("Preview your booking page"), QStringLiteral("See what students see."),
               haveLink ? QStringLiteral("Preview") : QString(), QStringLiteral("preview"));
    return out;
}

// Sends the name alone, so unsaved hours are neither sent nor lost and no save has to go first. An
// empty name is ignored.
QCoro::Task<void> PgSchedModel::renameSchedule(QString name)
{
    const std::optional<PgSchedSchedule> c = current();
    if (!c || name.isEmpty())
        co_return;
    QPointer<PgSchedModel> self(this);
    const QJsonValue body(QJsonObject{{QStringLiteral("name"), name}});
    const QString path = kAvailabilityPath + c->id;
    const PgEnv answer = co_await PgApi::send(QStringLiteral("PATCH"), path, body);
    if (!self)
        co_return;
    if (!answer.ok) {
        fail(answer.text(), QStringLiteral("The name could not be changed."));
        co_return;
    }
    // The list shows the new name only once the service took it.
    for (PgSchedSchedule &s : m_schedules) {
        if (s.id == c->id)
            s.name = name;
    }
    emit schedulesChanged();
}

QCoro::Task<void> PgSchedModel::duplicateSchedule()
{
    QPointer<PgSchedModel> self(this);
    // The service makes the copy from what it has stored, so pending hours are sent first;
    // otherwise the duplicate could lack the latest edits.
    const std::optional<PgSchedSchedule> c = co_await savedCurrent();
    if (!c)
        co_return;
    const QString path = kAvailabilityPath + c->id + QStringLiteral("/duplicate");
    const PgEnv answer = co_await PgApi::send(QStringLiteral("POST"), path, QJsonValue(QJsonObject()));
    if (!self)
        co_return;
    const QJsonObject o = answer.object();
    if (!answer.ok || o.isEmpty()) {
        fail(answer.text(), QStringLiteral("The schedule could not be duplicated."));
        co_return;
    }
    appendSelected(o);
}

QCoro::Task<void> PgSchedModel::setDefaultSchedule()
{
    QPointer<PgSchedModel> self(this);
    const std::optional<PgSchedSchedule> c = co_await savedCurrent();
    if (!c)
        co_return;
    const QJsonValue body(QJsonObject{{QStringLiteral("isDefault"), true}});
    const QString path = kAvailabilityPath + c->id;
    const PgEnv answer = co_await PgApi::send(QStringLiteral("PATCH"), path, body);
    if (!self)
        co_return;
    if (!answer.ok) {
        fail(answer.text(), QStringLiteral("The default could not be changed."));
        co_return;
    }
    // Sets the flag on one schedule and clears it on the rest in the same pass, so the list never
    // shows two defaults.
    for (PgSchedSchedule &s : m_schedules)
        s.isDefault = s.id == c->id;
    emit schedulesChanged();
    info(c->name + QStringLiteral(" is now your default schedule."), false);
}

// Unlike duplicating, this does not save pending hours first, as they go away with the schedule.
// The local list is touched only after the service has agreed.
QCoro::Task<void> PgSchedModel::deleteSchedule()
{
    const std::optional<PgSchedSchedule> c = current();
    if (!c)
        co_return;
    QPointer<PgSchedModel> self(this);
    const QString path = kAvailabilityPath + c->id;
    const PgEnv answer = co_await PgApi::send(QStringLiteral("DELETE"), path);
    if (!self)
        co_return;
    if (!answer.ok) {
        if (answer.status == 409 && PgJ::str(answer.object(), QStringLiteral("code")) == QLatin1String("DEFAULT_SCHEDULE"))
            info(QStringLiteral("The default schedule can't be deleted. Set another schedule as default first."), true);
        else
            fail(answer.text(), QStringLiteral("The schedule could not be deleted."));
        co_return;
    }
    m_schedules.removeIf([&](const PgSchedSchedule &s) { return s.id == c->id; });
    // Selects the default schedule, or the first one if none is marked. With an empty list m_sel
    // is 0, which edit() rejects by its range check.
    m_sel = 0;
    for (int i = 0; i < m_schedules.size(); ++i) {
        if (m_schedules.at(i).isDefault)
            m_sel = i;
    }
    // What was unsaved belonged to the schedule now gone.
    m_saveDirty = false;
    // A timer still armed would call saveNow(), which would now pick the newly selected schedule.
    m_timer->stop();
    emit schedulesChanged();
    co_await load();
}

// Returns ids and names as two parallel lists with the user at index 0; savePage() depends on that
// position. Users who are not admins, or have no organisation, get just themselves and no request
// is made.
QCoro::Task<PgSchedModel::Hosts> PgSchedModel::loadHosts()
{
    Hosts hosts{{m_userId}, {meName().isEmpty() ? QStringLiteral("You") : meName() + QStringLiteral(" (you)")}};
    if (!isAdmin() || m_orgId.isEmpty())
        co_return hosts;
    QPointer<PgSchedModel> self(this);
    const QString me = m_userId;
    const QString path = QStringLiteral("/orgs/") + m_orgId + QStringLiteral("/directory");
    const PgEnv answer = co_await PgApi::send(QStringLiteral("GET"), path);
    if (!self)
        co_return hosts;
    for (const QJsonObject &o : answer.items()) {
        const QString id = PgJ::str(o, QStringLiteral("userId"));
        // Older directories name the role only as "role".
        QString role = PgJ::str(o, QStringLiteral("roleLabel"));
        // The fallback depends on the field being absent, not empty: an entry with an empty
        // roleLabel keeps an empty role and is listed as a host.
        if (!o.contains(QStringLiteral("roleLabel")))
            role = PgJ::str(o, QStringLiteral("role"));
        role = role.toLower();
        // The role is matched in lower case and by part, so "Team Member" is left out as well. The
        // user is skipped because the list already starts with them.
        if (id.isEmpty() || id == me || role.contains(QStringLiteral("member")) || role.contains(QStringLiteral("student")))
            continue;
        hosts.ids << id;
        // Added even when empty, so that names and ids stay in step.
        hosts.names << PgJ::str(o, QStringLiteral("name"));
    }
    co_return hosts;
}

// Starts loadHosts() without waiting and delivers the lists by signal. The lambda takes parameters
// instead of captures for the same reason as in submitPage().
void PgSchedModel::askHosts()
{
    QPointer<PgSchedModel> self(this);
    [](QPointer<PgSchedModel> self, QCoro::Task<Hosts> task) -> QCoro::Task<void> {
        const Hosts hosts = co_await std::move(task);
        if (self)
            emit self->hostsLoaded(hosts.ids, hosts.names);
    }(self, loadHosts());
}

void PgSchedModel::setPageOnCurrent(const QString &pageId, bool on)
{
    const std::optional<PgSchedSchedule> c = current();
    if (!c)
        return;
    QStringList ids = c->pageIds;
    // Removing first makes both directions simple and prevents duplicates: from {a, b}, switching
    // b off gives {a}, and switching a on again gives {b, a}.
    ids.removeAll(pageId);
    if (on)
        ids.append(pageId);
    setActiveOn(c->id, ids);
}

// Offers the user's own pages, with those of other hosts left out. A page is ticked if either it
// names the schedule or the schedule lists it. With no schedule selected, nothing is ticked.
QList<PgSchedChoice> PgSchedModel::activeChoices() const
{
    QList<PgSchedChoice> out;
    const std::optional<PgSchedSchedule> c = current();
    for (const PgSchedPage &p : m_pages) {
        if (!p.hostId.isEmpty() && p.hostId != m_userId)
            continue;
        const bool on = c && (p.availabilityId == c->id || c->pageIds.contains(p.id));
        out.append({p.id, p.title, on});
    }
    return out;
}

// Keeps just the ids that activeChoices() offers, so an unknown id or another host's page is not
// sent.
void PgSchedModel::applyActiveOn(const QStringList &pageIds)
{
    const std::optional<PgSchedSchedule> c = current();
    if (!c)
        return;
    QStringList mine;
    for (const PgSchedChoice &choice : activeChoices()) {
        if (pageIds.contains(choice.id))
            mine.append(choice.id);
    }
    setActiveOn(c->id, mine);
}

// Sends the complete list for the schedule, so an empty list is how all pages are unticked. On
// success everything is loaded again, since links are held on both pages and schedules and a local
// change would have to keep the two in step.
QCoro::Task<void> PgSchedModel::setActiveOn(QString scheduleId, QStringList pageIds)
{
    QPointer<PgSchedModel> self(this);
    const QJsonValue body(QJsonObject{{QStringLiteral("pageIds"), QJsonArray::fromStringList(pageIds)}});
    const QString path = kAvailabilityPath + scheduleId + QStringLiteral("/pages");
    const PgEnv answer = co_await PgApi::send(QStringLiteral("PUT"), path, body);
    if (!self)
        co_return;
    if (!answer.ok) {
        fail(answer.text(), QStringLiteral("The booking pages could not be updated."));
        emit schedulesChanged(); // a box the user ticked springs back
        co_return;
    }
    co_await load();
}
