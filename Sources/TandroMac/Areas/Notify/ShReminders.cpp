/*
 * Turns two polled lists, the agenda and the user's recordings, into banners, floating cards and
 * spoken notices. A timer drives tick(), which expires the banner, asks for whichever list is due
 * and shows at most one meeting reminder; the answers return through coroutines to applyAgenda()
 * and applyRecordings(). Requests carry m_gen, which accountChanged() raises, so an answer for an
 * earlier account is dropped. The banner has a generation of its own, m_bannerGen, which ends the
 * pending text update of a banner that was replaced or closed.
 */
#include "ShReminders.h"
#include "NotifySettings.h"
#include "AudioSettings.h"
#include "PgDate.h"

#include "AppState.h"
#include "SettingsStore.h"
#include "ShA11y.h"
#include "ShAgendaSource.h"
#include "ShApi.h"
#include "ShDates.h"
#include "ShHomeModel.h"
#include "ShLib.h"
#include "ShLive.h"
#include "ShMain.h"
#include "ShNotifyHost.h"
#include "ShToasts.h"
#include "ShTray.h"
#include "ShWindowGuard.h"
#include "TdxJson.h"
#include "TdxLog.h"
#include "TdxShot.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QTimeZone>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

// Stands for "due at once": the present is later than the epoch, so a next-poll time set to this
// lets the next tick ask.
QDateTime distantPast()
{
    return QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());
}

QString metaLine(const QString &formatted, qint64 minutes)
{
    QString meta = QStringLiteral("Meeting ID ") + formatted;
    if (minutes > 0)
        meta += QStringLiteral(" · %1 min").arg(minutes);
    return meta;
}

// The start text, the meeting ID and the duration picked from one element; the rest is shared.
std::optional<ShReminders::Item> itemFrom(const QJsonObject &obj, const QString &startText, qint64 minutes)
{
    const QString meetingId = TdxJson::str(obj, "meetingId");
    if (startText.isEmpty() || meetingId.isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> start = ShDates::parseIso(startText);
    if (!start)
        return std::nullopt;
    // The start text is kept as received beside the parsed time, because tick() builds its
    // already-reminded key from it.
    return ShReminders::Item{startText, *start, meetingId, TdxJson::str(obj, "topic"),
                             metaLine(TdxJson::str(obj, "meetingIdFormatted"), minutes)};
}

std::optional<QJsonArray> arrayBody(const QByteArray &body)
{
    // Malformed JSON gives a null document, which is no array either, so both end as nullopt; an
    // empty array is a valid answer with nothing in it.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray())
        return std::nullopt;
    return doc.array();
}

} // namespace

namespace {

// The app's clock, its meeting window and its main window.
class AppEnv final : public ShReminders::Env
{
public:
    AppEnv(const ShLive &live, const ShWindowGuard &guard, const ShTray &tray)
        : m_live(live)
        , m_guard(guard)
        , m_tray(tray)
    {
    }
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    void later(double seconds, std::function<void()> work) override { ShMain::later(seconds, std::move(work)); }
    std::optional<QString> liveMeeting() const override
    {
        const ShLive &live = m_live;
        if (!live.live())
            return std::nullopt;
        // An empty string means a meeting is live but has no join to take an ID from. It differs
        // from nullopt: tick() compares the ID, while showReminder() and startFromBanner() ask
        // only whether there is a live meeting at all.
        return live.join() ? live.join()->id.digits() : QString();
    }
    bool appActive() const override { return QGuiApplication::applicationState() == Qt::ApplicationActive; }
    bool mainWindowUp() const override
    {
        const QWindow *window = m_guard.window();
        return !m_tray.hidden() && window && window->isVisible() && !(window->windowStates() & Qt::WindowMinimized);
    }
    void requestAttention() override
    {
        // One short alert, the counterpart of a single bounce of the dock icon.
        if (QWindow *window = m_guard.window())
            window->alert(1000);
    }

private:
    const ShLive &m_live;
    const ShWindowGuard &m_guard;
    const ShTray &m_tray;
};

} // namespace

ShReminders::ShReminders(Env &env, const AppState &app, const SettingsStore &settings, ShHomeModel &home,
                         ShToasts &toasts, ShLib &library, const ShA11y &a11y, QObject *parent)
    : QObject(parent)
    , m_env(env)
    , m_app(app)
    , m_settings(settings)
    , m_home(home)
    , m_toasts(toasts)
    , m_library(library)
    , m_a11y(a11y)
    , m_bannerShownAt(m_env.now())
    , m_nextAt(distantPast())
    , m_recNextAt(distantPast())
{
    // A floating card can come or go while the banner stays the same, so the in-page card's
    // visibility is worked out again whenever the cards change.
    connect(&m_toasts, &ShToasts::cardsChanged, this, &ShReminders::updateCardShown);
}

ShReminders::~ShReminders() = default;

ShReminders &ShReminders::shared()
{
    // Static because the instance below keeps a reference to it for as long as it exists.
    static AppEnv env(ShLive::shared(), ShWindowGuard::shared(), ShTray::shared());
    static ShReminders *instance =
        new ShReminders(env, AppState::shared(), SettingsStore::shared(), ShHomeModel::shared(), ShToasts::shared(),
                        ShLib::shared(), ShA11y::shared(), nullptr);
    return *instance;
}

ShReminders *ShReminders::create(QQmlEngine *, QJSEngine *)
{
    ShReminders *r = &shared();
    // Without this the QML engine would own the object its singleton factory returns and could
    // delete the instance C++ still uses.
    QJSEngine::setObjectOwnership(r, QJSEngine::CppOwnership);
    return r;
}

void ShReminders::start()
{
    // A repeated call keeps the running timer, and while TdxShot is active none is made.
    if (m_timer || TdxShot::active())
        return;
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::CoarseTimer);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, [self = QPointer<ShReminders>(this)] {
        // The pointer is tested inside the work itself, so work that runs after this object is
        // gone does nothing.
        ShMain::run([self] {
            if (self)
                self->tick();
        });
    });
    m_timer->start();
}

bool ShReminders::signedIn() const
{
    const AppState &app = m_app;
    return app.user().has_value() && app.token().has_value();
}

// Setting an equal banner emits nothing. A change of text, topic or meta alone keeps the
// generation, so followClock() and followRename() can pass an updated copy through here without
// stopping the clock that is running.
void ShReminders::setBanner(const std::optional<Banner> &banner)
{
    if (m_banner == banner)
        return;
    // Another reminder, or none: the clock of the one before stops.
    if (!banner || !m_banner || banner->id != m_banner->id || banner->start != m_banner->start)
        ++m_bannerGen;
    m_banner = banner;
    emit bannerChanged();
    updateCardShown();
}

// The in-page card gives way to a floating card of the same meeting, so one reminder does not
// stand in both places; the signal goes out only when the result flips.
void ShReminders::updateCardShown()
{
    bool floating = false;
    if (m_banner) {
        for (const ShToasts::Card &card : m_toasts.cards())
            floating = floating || (card.kind == ShToasts::kUpcomingMeeting && card.id == m_banner->id);
    }
    const bool shown = m_banner.has_value() && !floating;
    if (shown == m_cardShown)
        return;
    m_cardShown = shown;
    emit cardShownChanged();
}

// Rewrites the banner's text, then books its own next run for the moment that text changes again.
// The chain ends when the banner is gone, when its generation is no longer the current one, or
// when the text has reached its last form.
void ShReminders::followClock(int generation)
{
    if (!m_banner || generation != m_bannerGen)
        return;
    const qint64 ms = m_env.now().msecsTo(m_banner->start);
    Banner updated = *m_banner;
    updated.when = whenText(ms / 1000, updated.start);
    setBanner(updated);
    const std::optional<qint64> wait = nextWhenChangeMs(ms);
    if (!wait)
        return;
    m_env.later(double(*wait) / 1000.0, [self = QPointer<ShReminders>(this), generation] {
        if (self)
            self->followClock(generation);
    });
}

// Gives the wait until whenText() would read differently, so its limits must match the ones there.
// With 300000 ms left, s is 300 and next is 240, so the wait is 59001 ms; then 240999 ms remain,
// which read as 240 s and "4 minutes". Below 31 s the text is final and there is nothing to wait
// for.
std::optional<qint64> ShReminders::nextWhenChangeMs(qint64 msToStart)
{
    const qint64 s = msToStart / 1000;
    if (s < 31)
        return std::nullopt;
    // Whole minutes rounded up change at each full minute; the last minute ends at 30 s.
    const qint64 next = s <= 60 ? 30 : ((s + 59) / 60 - 1) * 60;
    // The first moment the whole seconds left read `next`.
    return std::max<qint64>(1, msToStart - (next * 1000 + 999));
}

QString ShReminders::cardLabel(const QString &topic, const QString &when)
{
    return QStringLiteral("Upcoming meeting, ") + topic + QStringLiteral(", ") + when;
}

void ShReminders::dismiss()
{
    setBanner(std::nullopt);
}

// A request already under way may bring the list from before the change, and its answer would
// overwrite m_nextAt. The stale mark makes applyAgenda() take that answer but leave the next poll
// due at once.
void ShReminders::meetingsChanged()
{
    m_nextAt = distantPast();
    if (m_loading)
        m_stale = true;
}

void ShReminders::accountChanged()
{
    // Raised before the flags are cleared: answers still under way no longer match, so they cannot
    // clear m_loading or m_recBusy while the new account's own requests hold them.
    ++m_gen;
    m_items.clear();
    m_itemsOk = false;
    m_nextAt = distantPast();
    m_loading = false;
    m_stale = false;
    m_recSeen.clear();
    m_recPrimed = false;
    m_recNextAt = distantPast();
    m_recBusy = false;
    setBanner(std::nullopt);
    if (signedIn()) {
        // Gives the new account an early tick besides the timer's; tick() checks the sign-in
        // again, as it may have ended by then.
        m_env.later(2.0, [self = QPointer<ShReminders>(this)] {
            if (self)
                self->tick();
        });
    }
}

void ShReminders::tick()
{
    const QDateTime now = m_env.now();
    if (m_banner) {
        const bool sticky = NotifySettings::read(m_settings).sticky;
        // A sticky banner outlives kBannerLifeSec, but no banner outlives the sign-in.
        if ((!sticky && now > m_bannerShownAt.addSecs(kBannerLifeSec)) || !signedIn())
            setBanner(std::nullopt);
    }
    // Comes before the check of the upcoming-meeting setting, so recordings are polled even with
    // meeting reminders turned off.
    recTick(now);
    if (!NotifySettings::read(m_settings).upcoming)
        return;
    if (!signedIn())
        return;
    if (now >= m_nextAt) {
        // Moved on before asking, so an unanswered request is not followed by another try at the
        // next tick; applyAgenda() then sets the real time.
        m_nextAt = now.addSecs(kAgendaRetrySec);
        refresh();
    }

    const qint64 lead =
        std::clamp<qint64>(NotifySettings::read(m_settings).upcomingMin, 0, kMaxLeadMin);
    QList<Item> candidates = m_items;
    // Until the first agenda answer that can be read, the home model's list stands in. A later
    // failure does not bring it back, because m_items keeps the last good list.
    if (!m_itemsOk) {
        candidates.clear();
        for (const ShAgendaItem &a : m_home.agendaItems())
            candidates.append(Item{a.iso, a.start, a.meetingId, a.topic, a.meta});
    }
    for (const Item &item : std::as_const(candidates)) {
        if (item.id.isEmpty())
            continue;
        const qint64 seconds = now.msecsTo(item.start) / 1000;
        // With a lead of 5 minutes an item qualifies from 300 s before its start down to -59 s,
        // just under a minute after it. An item beyond the lead is not marked, so later ticks look
        // at it again.
        if (seconds > lead * 60 || seconds <= -60)
            continue;
        // The start text is part of the key, so a meeting moved to another time, or another date
        // under the same ID, gets its own reminder.
        const QString key = item.id + u'|' + item.iso;
        if (m_done.contains(key))
            continue;
        // Not marked: the reminder may still come once the share ends.
        if (heldBySharing())
            continue;
        // Marked before the two checks below: a reminder passed over because its meeting is live
        // or because of quiet hours is not made up for later.
        m_done.insert(key);
        if (m_env.liveMeeting() == item.id)
            continue;
        if (silencedAt(now))
            continue;
        // One reminder for each tick. Other due items are not marked yet, so following ticks reach
        // them while they are still within the window.
        showReminder(item, seconds);
        return;
    }
}

void ShReminders::showReminder(const Item &item, qint64 seconds)
{
    const QString topic = item.topic.isEmpty() ? QStringLiteral("Meeting") : item.topic;
    const QString when = whenText(seconds, item.start);
    setBanner(Banner{item.id, topic, item.meta, when, item.start});
    m_bannerShownAt = m_env.now();
    // The generation is read after setBanner() has raised it for the new reminder; an earlier
    // value would end the clock on its first run.
    followClock(m_bannerGen);
    if (ShNotifyHost *host = m_toasts.host())
        host->playSoundCue(AudioSettings::read(m_settings).speakerId);
    m_a11y.say(QStringLiteral("Upcoming meeting. ") + topic + QStringLiteral(". ") + when);
    const bool active = m_env.appActive();
    const bool inFront = m_env.mainWindowUp() && active;
    // The floating card is for a user without the main window in front and is left out during a
    // meeting; the request for attention depends only on the app being inactive.
    if (!inFront && !m_env.liveMeeting())
        m_toasts.show(ShToasts::kUpcomingMeeting, item.id, QStringLiteral("Upcoming meeting"), topic, when);
    if (!active)
        m_env.requestAttention();
    TdxLog::line(QStringLiteral("notifications: upcoming-meeting reminder shown"));
}

void ShReminders::startFromBanner()
{
    if (!m_banner)
        return;
    // Copied first, because clearing the banner empties the member. During a live meeting the call
    // only closes the banner and starts nothing.
    const Banner banner = *m_banner;
    setBanner(std::nullopt);
    if (m_env.liveMeeting())
        return;
    m_home.startClass(banner.id, banner.topic, banner.meta, false);
}

bool ShReminders::silenced() const
{
    return silencedAt(QDateTime::currentDateTime());
}

bool ShReminders::silencedAt(const QDateTime &now) const
{
    // The do-not-disturb presence silences at any hour, whatever the quiet-hours setting says.
    if (m_home.presence() == ShHomeModel::kDoNotDisturb)
        return true;
    if (!NotifySettings::read(m_settings).dnd)
        return false;
    // The limits count half hours from midnight, so 0 to 47 covers the day and 47 stands for
    // 23:30.
    const int from = int(std::clamp<qint64>(NotifySettings::read(m_settings).dndFrom, 0, 47));
    const int to = int(std::clamp<qint64>(NotifySettings::read(m_settings).dndTo, 0, 47));
    const QTime local = now.toLocalTime().time();
    return quietHours(from, to, local.hour() * 60 + local.minute());
}

// The start is included and the end is not. From 26 to 28 is 13:00 up to 14:00, minutes 780 to
// 839. From 44 to 14 runs over midnight, so a minute counts when it is at least 1320 or below 420.
// Equal limits mean no quiet hours, not a whole day.
bool ShReminders::quietHours(int from, int to, int minuteOfDay)
{
    if (from == to)
        return false;
    if (from < to)
        return from * 30 <= minuteOfDay && minuteOfDay < to * 30;
    return minuteOfDay >= from * 30 || minuteOfDay < to * 30;
}

bool ShReminders::heldBySharing() const
{
    const ShNotifyHost *host = m_toasts.host();
    return host && host->sharingScreen() && NotifySettings::read(m_settings).silenceSharing;
}

// Minutes are rounded up: 31 to 60 s read "1 minute", 61 s reads "2 minutes", and 30 s or less, or
// a start already past, reads "Starting now". nextWhenChangeMs() repeats these limits, so change
// both together.
QString ShReminders::whenText(qint64 secondsToStart, const QDateTime &start)
{
    QString when = QStringLiteral("Starting now");
    if (secondsToStart >= 31) {
        const qint64 minutes = (secondsToStart + 59) / 60;
        when = QStringLiteral("Starts in %1 %2")
                   .arg(minutes)
                   .arg(secondsToStart <= 60 ? QStringLiteral("minute") : QStringLiteral("minutes"));
    }
    const QString time = PgDate::shortTime(start.toLocalTime().time());
    if (!time.isEmpty())
        when += QStringLiteral(" · ") + time;
    return when;
}

// A body of the wrong shape gives nullopt, which applyAgenda() treats as a failure, while an empty
// list is a good answer. Single entries that cannot be used are skipped without spoiling the rest.
std::optional<QList<ShReminders::Item>> ShReminders::readAgenda(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonValue list = doc.isObject() ? doc.object().value(QStringLiteral("items")) : QJsonValue();
    if (!list.isArray())
        return std::nullopt;
    QList<Item> items;
    for (const QJsonValue &v : list.toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject obj = v.toObject();
        if (TdxJson::str(obj, "kind") != QLatin1String("schedule") ||
            TdxJson::str(obj, "status") == QLatin1String("ended"))
            continue;
        const QString startText = TdxJson::str(obj, "start");
        qint64 minutes = 0;
        const std::optional<QDateTime> start = ShDates::parseIso(startText);
        const std::optional<QDateTime> end = ShDates::parseIso(TdxJson::str(obj, "end"));
        // A missing end, or one not after the start, leaves 0 minutes, and metaLine() then leaves
        // the duration out.
        if (start && end && *end > *start)
            minutes = start->secsTo(*end) / 60;
        if (std::optional<Item> item = itemFrom(obj, startText, minutes))
            items.append(*item);
    }
    return items;
}

// Reads the other answer shape, a bare array with the duration given in minutes; entries of type
// "personal" are skipped.
std::optional<QList<ShReminders::Item>> ShReminders::readMine(const QByteArray &body)
{
    const std::optional<QJsonArray> list = arrayBody(body);
    if (!list)
        return std::nullopt;
    QList<Item> items;
    for (const QJsonValue &v : *list) {
        if (!v.isObject())
            continue;
        const QJsonObject obj = v.toObject();
        if (TdxJson::str(obj, "type") == QLatin1String("personal"))
            continue;
        const QJsonValue duration = obj.value(QStringLiteral("durationMin"));
        const qint64 minutes = duration.isDouble() ? qint64(duration.toDouble()) : 0;
        if (std::optional<Item> item = itemFrom(obj, TdxJson::str(obj, "scheduledAt"), minutes))
            items.append(*item);
    }
    return items;
}

void ShReminders::refresh()
{
    if (m_loading || !m_app.token())
        return;
    // Set before the task is called, because a QCoro task starts running at once and applyAgenda()
    // is what clears the flag. The stale mark is cleared here too, as this request starts after
    // any change reported so far.
    m_loading = true;
    m_stale = false;
    const QDateTime now = m_env.now();
    refreshTask(m_gen, now.addSecs(-kAgendaBackSec), now.addSecs(kAgendaAheadSec));
}

QCoro::Task<void> ShReminders::refreshTask(int gen, QDateTime from, QDateTime to)
{
    // This object may be destroyed while the coroutine waits, so members are touched only after
    // the guarded pointer has been tested.
    QPointer<ShReminders> self(this);
    const std::function<bool()> current = [self, gen] {
        return self && gen == self->m_gen;
    };
    const ShAgendaAnswer got = co_await ShAgendaSource::fetch(from, to, current);
    if (self)
        applyAgenda(gen, got.answer.status, got.answer.ok, got.answer.body, got.wholeTimeline);
}

void ShReminders::applyAgenda(int gen, int status, bool ok, const QByteArray &body, bool fallback)
{
    Q_UNUSED(status);
    // The flag is left alone here, since m_loading now belongs to the current account. The signal
    // is still sent, as on each way out of this method.
    if (gen != m_gen) {
        emit agendaAnswered();
        return;
    }
    m_loading = false;
    const QDateTime now = m_env.now();
    const std::optional<QList<Item>> list = !ok ? std::nullopt : fallback ? readMine(body) : readAgenda(body);
    if (!list) {
        // A failed answer keeps the items of the last good one and only brings the next try
        // nearer.
        m_nextAt = m_stale ? distantPast() : now.addSecs(kAgendaRetrySec);
    } else {
        m_items = *list;
        m_itemsOk = true;
        m_nextAt = m_stale ? distantPast() : now.addSecs(kAgendaEverySec);
        followRename();
    }
    emit agendaAnswered();
}

void ShReminders::followRename()
{
    if (!m_banner)
        return;
    for (const Item &item : std::as_const(m_items)) {
        // Both the ID and the start must match, so the banner does not take its topic from another
        // date of the same meeting.
        if (item.id != m_banner->id || item.start != m_banner->start)
            continue;
        const QString topic = item.topic.isEmpty() ? QStringLiteral("Meeting") : item.topic;
        if (topic == m_banner->topic && item.meta == m_banner->meta)
            return;
        Banner renamed = *m_banner;
        renamed.topic = topic;
        renamed.meta = item.meta;
        setBanner(renamed);
        // A floating card of the same reminder shows the new topic too.
        const QList<ShToasts::Card> cards = m_toasts.cards();
        const bool floating = std::ranges::any_of(cards, [&](const ShToasts::Card &card) {
            return card.kind == ShToasts::kUpcomingMeeting && card.id == renamed.id;
        });
        if (floating)
            m_toasts.show(ShToasts::kUpcomingMeeting, renamed.id, QStringLiteral("Upcoming meeting"), topic,
                          renamed.when);
        return;
    }
}

void ShReminders::recTick(const QDateTime &now)
{
    if (!signedIn())
        return;
    if (!NotifySettings::read(m_settings).recordings) {
        // Turning the setting on again starts with a silent first poll.
        m_recSeen.clear();
        m_recPrimed = false;
        return;
    }
    if (now >= m_recNextAt) {
        m_recNextAt = now.addSecs(kRecEverySec);
        recPoll();
    }
}

void ShReminders::recPoll()
{
    if (m_recBusy || !m_app.token())
        return;
    // Keeps a second poll from starting while one is under way; applyRecordings() clears it.
    m_recBusy = true;
    recPollTask(m_gen, QStringLiteral("GET"), QStringLiteral("/recordings/mine"));
}

QCoro::Task<void> ShReminders::recPollTask(int gen, QString method, QString path)
{
    QPointer<ShReminders> self(this);
    const ApiReply answer = co_await ShApi::send(method, path);
    if (self)
        applyRecordings(gen, answer.ok, answer.body);
}

void ShReminders::applyRecordings(int gen, bool ok, const QByteArray &body)
{
    // An answer of an earlier account leaves the flag alone: the new account's poll owns it.
    if (gen != m_gen) {
        emit recordingsAnswered();
        return;
    }
    m_recBusy = false;
    const std::optional<QJsonArray> list = ok ? arrayBody(body) : std::nullopt;
    // The setting is read again because it may have been turned off while the request was under
    // way; leaving before m_recPrimed is set keeps the next first poll silent.
    if (!list || !NotifySettings::read(m_settings).recordings) {
        emit recordingsAnswered();
        return;
    }
    // The first good answer only fills m_recSeen, so recordings that were already there are not
    // announced as new.
    const bool primed = m_recPrimed;
    m_recPrimed = true;
    const QDateTime now = m_env.now();

    struct Kept
    {
        QString id;
        QString topic;
        qint64 minutes = 0;
    };
    QList<Kept> kept;
    bool sawNew = false;
    for (const QJsonValue &v : *list) {
        if (!v.isObject())
            continue;
        const QJsonObject obj = v.toObject();
        const QString id = TdxJson::str(obj, "id");
        const QString status = TdxJson::str(obj, "status");
        // A recording with another status is not remembered, so it still counts as new once a
        // later poll finds it ready.
        if (id.isEmpty() || (status != QLatin1String("ready") && status != QLatin1String("transcribed")) ||
            m_recSeen.contains(id))
            continue;
        m_recSeen.insert(id);
        sawNew = true;
        if (!primed)
            continue;
        const std::optional<QDateTime> created = ShDates::parseIso(TdxJson::str(obj, "createdAt"));
        // An old recording is remembered and still makes the library reload, but is not announced.
        // One without a readable creation time counts as recent.
        if (created && created->addSecs(kRecentSec) < now)
            continue;
        const QJsonValue seconds = obj.value(QStringLiteral("durationSec"));
        // Rounded up to whole minutes: 60 s gives 1, 61 s gives 2, and 0 s gives 0, which the
        // preview leaves out.
        const qint64 minutes = seconds.isDouble() ? qint64((seconds.toDouble() + 59) / 60) : 0;
        kept.append({id, TdxJson::str(obj, "topic"), minutes});
    }
    if (primed && sawNew)
        m_library.load(true);
    // Unlike a meeting reminder held by sharing, these are not announced later, because their IDs
    // are already in m_recSeen.
    if (kept.isEmpty() || silencedAt(now) || heldBySharing()) {
        emit recordingsAnswered();
        return;
    }
    // Shown last first, so the first of the answer ends up as the newest card.
    const qsizetype count = std::min<qsizetype>(kept.size(), kMaxAnnounced);
    for (qsizetype i = count - 1; i >= 0; --i) {
        const Kept &r = kept[i];
        QString preview = QStringLiteral("Ready to watch");
        if (r.minutes >= 1)
            preview += QStringLiteral(" · %1 min").arg(r.minutes);
        m_toasts.show(ShToasts::kRecordingReady, r.id, r.topic.isEmpty() ? QStringLiteral("Class recording") : r.topic,
                      QStringLiteral("New recording available"), preview);
    }
    // Spoken once, however many cards were shown.
    m_a11y.say(QStringLiteral("Your recording is ready"));
    TdxLog::line(QStringLiteral("notifications: new recording available"));
    emit recordingsAnswered();
}
