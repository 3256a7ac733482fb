/*
 * Loads a user's schedules, booking pages and booked events from the service and turns them into
 * value types and rows for QML. load settles the identity first, since the role decides which
 * pages are asked for, then fetches schedules and pages, and the events last when their tab is
 * showing. Each coroutine checks after a wait that the model still exists and that m_gen is
 * unchanged; reset raises m_gen, so answers for an earlier user are dropped. Signals go out once
 * the fields they cover are set, and bookingsChanged also rebuilds the row model. The checklist
 * flags live in a JSON state file under the user's id, so they are read only once that id is
 * known.
 */
#include "PgSchedModel.h"

#include "AppState.h"
#include "Pasteboard.h"
#include "PgApi.h"
#include "PgDate.h"
#include "PgJ.h"
#include "PgShot.h"
#include "PgWeb.h"
#include "SettingsStore.h"
#include "TdxLog.h"
#include "TdxPaths.h"
#include "Workspace.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QJsonDocument>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>

namespace {

const QString kGet = QStringLiteral("GET");
const QString kAvailability = QStringLiteral("/scheduler/availability");

// Pairs each range's minutes with its clock text, so 545 comes with "9:05 AM". Order and
// duplicates stay as stored, so a row's index is also the index of its range.
QList<PgSchedRangeView> rangeViews(const QList<PgSchedRange> &ranges)
{
    QList<PgSchedRangeView> out;
    for (const PgSchedRange &r : ranges)
        out.append({r.from, r.to, PgSchedK::clock(r.from), PgSchedK::clock(r.to)});
    return out;
}

PgSchedView scheduleView(const PgSchedSchedule &s)
{
    QList<PgSchedDayView> days;
    QList<PgSchedOverrideView> overrides;
    // value(i) gives an empty list past the end, so a schedule with fewer than seven days still
    // yields seven rows.
    for (int i = 0; i < 7; ++i)
        days.append({PgSchedK::dayName.at(i), rangeViews(s.days.value(i)), PgSchedK::rangeError(s.days.value(i))});
    for (const PgSchedOverride &o : s.overrides)
        overrides.append({o.date, PgSchedK::dayLabel(o.date), rangeViews(o.ranges), o.ranges.isEmpty(),
                          PgSchedK::rangeError(o.ranges)});
    // A stored zone the table lacks is offered first, so it can stay chosen; none shows UTC.
    QStringList zoneList = PgSchedK::zones;
    if (!s.timezone.isEmpty() && !zoneList.contains(s.timezone))
        zoneList.prepend(s.timezone);
    // Looked up after the possible prepend, because a zone put in front moves the others down by
    // one.
    const int shown = int(zoneList.indexOf(s.timezone));
    // The two counts can disagree, so the larger is shown: activeOn 0 with two page ids reads "2
    // booking pages". The view's activeOn field keeps the stored number.
    const int pages = std::max(s.activeOn, int(s.pageIds.size()));
    return {.valid = true,
            .id = s.id,
            .name = s.name,
            .timezone = s.timezone,
            .pageIds = s.pageIds,
            .zoneList = zoneList,
            .zoneIndex = shown >= 0 ? shown : int(zoneList.indexOf(QStringLiteral("UTC"))),
            .isDefault = s.isDefault,
            .activeOn = s.activeOn,
            .activeLabel = QString::number(pages) +
                           (pages == 1 ? QStringLiteral(" booking page") : QStringLiteral(" booking pages")),
            .days = days,
            .overrides = overrides};
}

} // namespace

PgSchedModel::PgSchedModel(AppState &app, SettingsStore &settings, Desk desk, std::unique_ptr<PgSchedTimer> timer,
                           QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_settings(settings)
    , m_desk(desk)
    , m_timer(timer ? std::move(timer) : std::make_unique<PgSchedQtTimer>())
    , m_bookingModel(new ShRowModel<BookingRow>(this))
{
    // Code that changes m_bookings has to emit bookingsChanged, or the rows shown stay as they
    // were. The connection is made in the constructor, before outside listeners can connect, so
    // their direct slots find the rows already rebuilt.
    connect(this, &PgSchedModel::bookingsChanged, this, &PgSchedModel::publishBookings);
}

PgSchedModel &PgSchedModel::shared()
{
    static PgSchedModel model(AppState::shared(), SettingsStore::shared(), {&Workspace::shared, &Pasteboard::shared},
                              nullptr);
    return model;
}

PgSchedModel *PgSchedModel::create(QQmlEngine *, QJSEngine *)
{
    PgSchedModel *m = &shared();
    // The model is a function-local static, so the QML engine must not take ownership and delete
    // it.
    QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
    return m;
}

bool PgSchedModel::isAdmin() const
{
    return PgApi::isAdminRole(m_role);
}

QString PgSchedModel::bookPrefix() const
{
    // A local portal's port is part of the link the guest types, so it stays.
    const QUrl web(PgWeb::base());
    const QString port = web.port() > 0 ? QStringLiteral(":%1").arg(web.port()) : QString();
    return web.host() + port + QStringLiteral("/book/");
}

QString PgSchedModel::meName() const
{
    return m_app.userName();
}

std::optional<PgSchedSchedule> PgSchedModel::current() const
{
    if (m_schedules.isEmpty())
        return std::nullopt;
    // An index outside the list falls back to the first schedule. The result is a copy, so
    // changing it leaves m_schedules untouched.
    return m_sel >= 0 && m_sel < m_schedules.size() ? m_schedules.at(m_sel) : m_schedules.first();
}

void PgSchedModel::setInfoOpen(bool open)
{
    if (m_infoOpen == open)
        return;
    m_infoOpen = open;
    emit infoChanged();
}

QList<PgSchedView> PgSchedModel::scheduleViews() const
{
    QList<PgSchedView> out;
    for (const PgSchedSchedule &s : m_schedules)
        out.append(scheduleView(s));
    return out;
}

// Without a schedule this is the default view, whose valid is false and whose zoneIndex is -1.
PgSchedView PgSchedModel::currentView() const
{
    const std::optional<PgSchedSchedule> c = current();
    return c ? scheduleView(*c) : PgSchedView();
}

// Rebuilds the rows from m_bookings in the order held there. The header appears where the day
// differs from the row before, so two bookings on one day and a third on the next give header,
// blank, header. Bookings that are not grouped by day would repeat a header.
void PgSchedModel::publishBookings()
{
    QList<BookingRow> out;
    QString lastDay;
    for (const PgSchedBooking &b : m_bookings) {
        const std::optional<QDateTime> start = PgDate::parseIso(b.startsAt);
        const std::optional<QDateTime> end = PgDate::parseIso(b.endsAt);
        const QDateTime localStart = start ? start->toLocalTime() : QDateTime();
        const QString day = start ? PgDate::format(*start, QStringLiteral("EEEE, MMMM d")) : QString();
        // Both spellings of the status count as cancelled.
        const bool cancelled = b.status == QLatin1String("canceled") || b.status == QLatin1String("cancelled");
        // Converts to local time before counting minutes, so 14:05 local becomes 845. A time that
        // can't be parsed gives empty text, which leaves the dash with one side blank.
        auto clockOf = [](const std::optional<QDateTime> &t) {
            if (!t)
                return QString();
            const QTime local = t->toLocalTime().time();
            return PgSchedK::clock(local.hour() * 60 + local.minute());
        };
        // The values fill BookingRow by position, so their order must follow the order of its
        // fields.
        out.append({b.id, day != lastDay ? day : QString(),
                    b.pageTitle.isEmpty() ? QStringLiteral("Booked class") : b.pageTitle, b.guestName, b.guestContact,
                    clockOf(start) + QStringLiteral(" \u2013 ") + clockOf(end), cancelled, b.meetingId});
        // A booking without a readable start leaves this empty, so the next dated row shows its
        // header again even if the day was already named above.
        lastDay = day;
    }
    m_bookingModel->setRows(std::move(out));
}

// Emits even when the text is the same, so a notice that was closed opens again when the same
// thing happens twice.
void PgSchedModel::info(const QString &text, bool error)
{
    m_infoMsg = text;
    m_infoError = error;
    m_infoOpen = true;
    emit infoChanged();
}

void PgSchedModel::fail(const QString &body, const QString &fallback)
{
    info(PgApi::errorMessage(body, fallback), true);
}

void PgSchedModel::onShow()
{
    if (PgShot::on()) {
        // The sample is filled in once; showing the page again keeps the state it has, provided
        // the sample marked itself loaded.
        if (!m_loaded)
            fillShot(PgShot::scheduler());
        return;
    }
    // The returned task is dropped on purpose: the coroutine carries on by itself, and load turns
    // away a second call while one is running.
    load();
}

// Sets the same fields as a real load, without requests. The shared parsers run first, then the
// values the sample keeps under its own keys are written over their results.
void PgSchedModel::fillShot(const QJsonObject &sample)
{
    m_userId = PgJ::str(sample, QStringLiteral("userId"));
    m_orgId = PgJ::str(sample, QStringLiteral("orgId"));
    m_role = PgJ::str(sample, QStringLiteral("role"));
    m_schedules.clear();
    // The sample holds its hours as {from, to} minutes per day.
    auto ranges = [](const QJsonValue &v) {
        QList<PgSchedRange> out;
        for (const QJsonValue &r : v.toArray())
            out.append({r[QStringLiteral("from")].toInt(), r[QStringLiteral("to")].toInt()});
        return out;
    };
    for (const QJsonObject &o : PgJ::arr(sample, QStringLiteral("schedules"))) {
        PgSchedSchedule s = PgSchedK::parseSchedule(o);
        s.timezone = PgJ::str(o, QStringLiteral("timeZone"));
        s.activeOn = int(PgJ::num(o, QStringLiteral("activeOn"), 0));
        const QJsonArray days = o.value(QStringLiteral("days")).toArray();
        // Bounded by both the week and the sample, so days the sample leaves out keep what
        // parseSchedule gave them.
        for (int i = 0; i < 7 && i < days.size(); ++i)
            s.days[i] = ranges(days.at(i));
        m_schedules.append(s);
    }
    m_sel = int(PgJ::num(sample, QStringLiteral("selectedSchedule"), 0));
    m_pages.clear();
    for (const QJsonObject &o : PgJ::arr(sample, QStringLiteral("pages"))) {
        PgSchedPage p = PgSchedK::parsePage(o);
        p.durationMin = int(PgJ::num(o, QStringLiteral("duration"), 30));
        p.hostName = PgJ::str(o, QStringLiteral("hostName"));
        p.timezone = PgJ::str(o, QStringLiteral("timeZone"));
        m_pages.append(p);
    }
    m_bookings.clear();
    for (const QJsonObject &o : PgJ::arr(sample, QStringLiteral("bookings"))) {
        PgSchedBooking b = PgSchedK::parseBooking(o);
        b.pageId = PgJ::str(o, QStringLiteral("pageId"));
        b.pageTitle = PgJ::str(o, QStringLiteral("pageTitle"));
        b.guestContact = PgJ::str(o, QStringLiteral("guestEmail"));
        m_bookings.append(b);
    }
    m_loaded = PgJ::boolean(sample, QStringLiteral("loaded"), true);
    m_evLoaded = PgJ::boolean(sample, QStringLiteral("evLoaded"), true);
    // Sent after the whole sample is in place, so a listener to one signal can read the other
    // fields without seeing a half-filled model.
    emit identityChanged();
    emit schedulesChanged();
    emit pagesChanged();
    emit bookingsChanged();
    emit loadedChanged();
    emit stepsChanged();
}

QCoro::Task<void> PgSchedModel::load()
{
    // One load at a time; a call during a running load returns at once and is not queued.
    if (m_loading || PgShot::on())
        co_return;
    // The model may be destroyed while a request is pending, so this guard is checked after each
    // wait before a member is touched.
    QPointer<PgSchedModel> self(this);
    m_loading = true;
    const quint64 g = m_gen;
    // The identity is asked for only while an id is missing. If it stays missing, the load still
    // goes on, and the next one asks again.
    if (m_orgId.isEmpty() || m_userId.isEmpty()) {
        const PgEnv me = co_await PgApi::send(kGet, QStringLiteral("/auth/me"));
        if (!self)
            co_return;
        if (m_gen != g) {
            m_loading = false;
            co_return;
        }
        if (PgApi::takeMe(me, m_userId, m_orgId, m_role)) {
            emit identityChanged();
            // Needs m_userId, which picks the user's entry in the state file, so it follows
            // takeMe.
            applyPrefs();
        }
    }
    const PgEnv av = co_await PgApi::send(kGet, kAvailability);
    if (!self)
        co_return;
    // Chosen after the identity step because isAdmin reads m_role, which is empty until then.
    const QString pagesPath =
        isAdmin() ? QStringLiteral("/scheduler/pages?scope=org") : QStringLiteral("/scheduler/pages?scope=mine");
    const PgEnv pg = co_await PgApi::send(kGet, pagesPath);
    if (!self)
        co_return;
    m_loading = false;
    if (m_gen != g)
        co_return;
    QString error;
    const bool failedBefore = m_loadFailed;
    m_loadFailed = !av.ok;
    if (av.ok) {
        // With edits unsaved or a save under way, the local schedules are newer than this answer,
        // so replacing them would undo the user's changes.
        if (!m_saveDirty && !m_saving) {
            // The selection is remembered by id, since an index could point at another schedule
            // once the list is replaced.
            const QString keep = m_sel >= 0 && m_sel < m_schedules.size() ? m_schedules.at(m_sel).id : QString();
            m_schedules.clear();
            for (const QJsonObject &o : PgSchedK::listOf(av.text()))
                m_schedules.append(PgSchedK::parseSchedule(o));
            m_sel = 0;
            for (int i = 0; i < m_schedules.size(); ++i) {
                // With an id to keep, the first match wins: "b" in a, b, c selects 1, and a
                // vanished id leaves 0. Without one the default schedule is chosen; there is no
                // break then, so the last of several defaults wins.
                if (keep.isEmpty() ? m_schedules.at(i).isDefault : m_schedules.at(i).id == keep) {
                    m_sel = i;
                    if (!keep.isEmpty())
                        break;
                }
            }
            emit schedulesChanged();
        }
    } else {
        error = PgApi::errorMessage(av.text(), QStringLiteral("Your availability could not be loaded."));
    }
    if (pg.ok) {
        m_pages.clear();
        for (const QJsonObject &o : PgSchedK::listOf(pg.text()))
            m_pages.append(PgSchedK::parsePage(o));
        // When a request fails its old list stays in place. The notice has room for one message,
        // so the schedules' error goes before the pages' error.
        emit pagesChanged();
    } else if (error.isEmpty()) {
        error = PgApi::errorMessage(pg.text(), QStringLiteral("Your booking pages could not be loaded."));
    }
    // loadedChanged also announces loadFailed, so it is sent on the first load and whenever
    // failure turns to success or back.
    if (!m_loaded || failedBefore != m_loadFailed) {
        m_loaded = true;
        emit loadedChanged();
    }
    emit stepsChanged();
    if (!error.isEmpty())
        info(error, true);
    if (m_tab == 1)
        co_await loadEvents();
}

void PgSchedModel::showTab(int index)
{
    const int t = index >= 0 && index <= 2 ? index : 0;
    // Leaving a tab sends pending edits now instead of waiting for the delayed save.
    if (m_saveDirty && t != m_tab)
        saveNow();
    if (t != m_tab) {
        m_tab = t;
        emit tabChanged();
        savePrefs();
    }
    // Before the first load has finished nothing is asked here, because load fetches the events
    // itself at its end when this tab is open.
    if (m_tab == 1 && m_loaded && !m_evLoaded)
        loadEvents();
}

QCoro::Task<void> PgSchedModel::loadEvents()
{
    if (PgShot::on())
        co_return;
    QPointer<PgSchedModel> self(this);
    const quint64 g = m_gen;
    const QString path = eventsPath();
    const PgEnv answer = co_await PgApi::send(kGet, path);
    if (!self || m_gen != g)
        co_return;
    // Cleared on failure too, so the list goes empty beside the error notice.
    m_bookings.clear();
    if (answer.ok) {
        for (const QJsonObject &o : PgSchedK::listOf(answer.text()))
            m_bookings.append(PgSchedK::parseBooking(o));
    } else {
        fail(answer.text(), QStringLiteral("Your scheduled events could not be loaded."));
    }
    // Set after a failure as well, so switching tabs does not ask again; reloadEvents clears it to
    // force another try.
    m_evLoaded = true;
    emit bookingsChanged();
}

// Past events with cancelled ones, no page filter, for an admin:
// "/scheduler/bookings?when=past&includeCancelled=1&scope=org". An evWhen other than 1 or 2 means
// upcoming.
QString PgSchedModel::eventsPath() const
{
    QString path = QStringLiteral("/scheduler/bookings?when=") +
                   (m_evWhen == 1 ? QStringLiteral("past") : m_evWhen == 2 ? QStringLiteral("all") : QStringLiteral("upcoming"));
    if (m_evCancelled)
        path += QStringLiteral("&includeCancelled=1");
    // A page filter names the page, which already says whose events they are.
    if (!m_evPage.isEmpty())
        path += QStringLiteral("&pageId=") + QString::fromLatin1(QUrl::toPercentEncoding(m_evPage));
    else if (isAdmin())
        path += QStringLiteral("&scope=org");
    return path;
}

void PgSchedModel::reloadEvents()
{
    m_evLoaded = false;
    // Announces evLoaded as false before the request starts; the old bookings stay in the list
    // until the answer comes.
    emit bookingsChanged();
    loadEvents();
}

int PgSchedModel::stepsDone() const
{
    // For an admin any page counts. For others it must have no host or be hosted by the user.
    const bool page = isAdmin() ? !m_pages.isEmpty() : std::any_of(m_pages.begin(), m_pages.end(), [this](const PgSchedPage &p) {
        return p.hostId.isEmpty() || p.hostId == m_userId;
    });
    // Either side is enough: a page naming a schedule, or a schedule reporting pages.
    const bool inUse =
        std::any_of(m_pages.begin(), m_pages.end(), [](const PgSchedPage &p) { return !p.availabilityId.isEmpty(); }) ||
        std::any_of(m_schedules.begin(), m_schedules.end(),
                    [](const PgSchedSchedule &s) { return s.activeOn > 0 || !s.pageIds.isEmpty(); });
    return int(m_flagHours) + int(page) + int(inUse) + int(m_flagCopied) + int(m_flagPreview);
}

// ---- The state file

QJsonObject PgSchedModel::readPrefs()
{
    QFile file(PgSchedK::prefsPath());
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // An empty file or a top-level array is no object either, so both are treated as unreadable.
    if (doc.isObject())
        return doc.object();
    // Kept aside rather than overwritten, so whatever it held can still be looked at.
    const QString aside = PgSchedK::prefsPath() + QStringLiteral(".unreadable-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Once moved, the file is gone from its usual path, so the next read starts from defaults
    // without a second notice.
    if (QFile::rename(PgSchedK::prefsPath(), aside)) {
        TdxLog::line(QStringLiteral("scheduler: unreadable state file moved to ") + aside);
        info(QStringLiteral("Your scheduler settings could not be read, so the defaults are used. The old file was "
                            "kept as ") + QFileInfo(aside).fileName() + QStringLiteral("."),
             true);
    }
    return {};
}

void PgSchedModel::applyPrefs()
{
    const QJsonObject mine = PgJ::obj(PgJ::obj(readPrefs(), QStringLiteral("users")), m_userId);
    m_flagHours = PgJ::boolean(mine, QStringLiteral("hours"), false);
    m_flagCopied = PgJ::boolean(mine, QStringLiteral("copied"), false);
    m_flagPreview = PgJ::boolean(mine, QStringLiteral("preview"), false);
    emit stepsChanged();
}

void PgSchedModel::savePrefs()
{
    // Read first and then changed, so other users' flags and unrelated keys survive the write.
    QJsonObject root = readPrefs();
    root.insert(QStringLiteral("tab"), m_tab);
    // Before the user is known just the tab is stored, so no entry is made under an empty id.
    if (!m_userId.isEmpty()) {
        QJsonObject users = PgJ::obj(root, QStringLiteral("users"));
        users.insert(m_userId, QJsonObject{{QStringLiteral("hours"), m_flagHours},
                                           {QStringLiteral("copied"), m_flagCopied},
                                           {QStringLiteral("preview"), m_flagPreview}});
        root.insert(QStringLiteral("users"), users);
    }
    TdxPaths::ensureDir(QFileInfo(PgSchedK::prefsPath()).absolutePath());
    // QSaveFile replaces the old file at commit, so an interrupted write leaves the previous state
    // whole.
    QSaveFile file(PgSchedK::prefsPath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
        file.commit();
    }
}

void PgSchedModel::reset()
{
    // Makes answers still on their way belong to an old generation, so they can't fill the cleared
    // model.
    ++m_gen;
    // Stops the delayed save from firing after sign-out; edits not yet sent are dropped with the
    // flags below.
    m_timer->stop();
    m_orgId.clear();
    m_userId.clear();
    m_role.clear();
    m_schedules.clear();
    m_pages.clear();
    m_bookings.clear();
    m_sel = 0;
    m_loaded = m_loading = m_evLoaded = m_loadFailed = false;
    m_saveDirty = m_saving = false;
    m_flagHours = m_flagCopied = m_flagPreview = false;
    m_infoOpen = false;
    m_saveNote.clear();
    // Sent after the clearing is complete, so listeners never see a mix of old and empty data.
    // bookingsChanged empties the row model too.
    emit identityChanged();
    emit schedulesChanged();
    emit pagesChanged();
    emit bookingsChanged();
    emit loadedChanged();
    emit infoChanged();
    emit saveNoteChanged();
    emit stepsChanged();
}
