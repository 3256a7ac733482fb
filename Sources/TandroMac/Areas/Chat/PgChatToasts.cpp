/*
 * Turns chat activity into spoken text, sounds, cards and desktop notifications, along two paths.
 * In the background, start() runs a timer whose poll() has the model load its list; afterList()
 * compares each conversation's last time with m_seen, and fetchAndShow() then loads messages for
 * the few it picked and shows one for each. For the open conversation, the model's polled callback
 * speaks and sounds directly. Both paths end in sound(), which applies the quiet rules again. The
 * first list after a start or a sign-out only fills m_seen and announces nothing.
 */
#include "PgChatToasts.h"
#include "NotifySettings.h"
#include "PgChatShared.h"

#include "AppState.h"
#include "PgApi.h"
#include "PgChatK.h"
#include "PgChatModel.h"
#include "PgDate.h"
#include "PgJ.h"
#include "SettingsStore.h"
#include "SystemNotifier.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

namespace {

// Not owned: setShared only stores the pointer, and shared() asserts that it was set first.
PgChatToasts *g_shared = nullptr;

using PgChatShared::ticksOf;

// Meeting ids are written with and without their blanks ("265 081 3947").
bool sameMeeting(const QString &a, const QString &b)
{
    QString x = a, y = b;
    x.remove(u' ');
    y.remove(u' ');
    // The empty check keeps two missing ids from counting as the same meeting.
    return !x.isEmpty() && x == y;
}

} // namespace

// m_since is the moment of construction in UTC ticks; afterList lets nothing from that moment or
// earlier become a notification.
PgChatToasts::PgChatToasts(PgChatModel &model, Env &env, const AppState &app, const SettingsStore &settings,
                           SystemNotifier &notifier, Announcer &announcer, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_env(env)
    , m_app(app)
    , m_settings(settings)
    , m_notifier(notifier)
    , m_a11y(announcer, settings)
    , m_since(PgDate::ticks(m_env.now().toUTC()))
{
    connect(&m_notifier, &SystemNotifier::activated, this, &PgChatToasts::onActivated);
    m_model.setOnPolled([this](const QList<PgChatMsg> &page, const QHash<QString, int> &known, bool hadMessages) {
        polled(page, known, hadMessages);
    });
}

void PgChatToasts::polled(const QList<PgChatMsg> &page, const QHash<QString, int> &known, bool hadMessages)
{
    int count = 0;
    QString name;
    bool withId = false;
    for (const PgChatMsg &m : page) {
        // One's own messages are told by author name here, so a guest who happens to carry the
        // same name is still counted.
        if (known.contains(m.id) || m.deleted || !m.systemKind.isEmpty() || m.authorKind == QLatin1String("system") ||
            (m.authorName == m_model.meName() && !m.guest))
            continue;
        ++count;
        // Ends up as the author of the last counted message on the page, spoken together with the
        // total.
        name = m.authorName;
        withId = withId || !m.id.isEmpty();
    }
    // An empty known set means there was nothing to compare the page with, so its messages are not
    // read out as new.
    if (count > 0 && m_model.visible() && !known.isEmpty())
        m_a11y.teamChat(name, count);
    if (hadMessages && withId)
        sound();
}

void PgChatToasts::sound()
{
    // Outside a meeting presence and quiet hours hold it; a screen share always does, while the
    // user keeps notifications silent when sharing.
    if ((!m_env.inMeeting() && silenced()) || silencedBySharing())
        return;
    m_env.sound();
}

bool PgChatToasts::silencedBySharing() const
{
    return m_env.sharing() && NotifySettings::read(m_settings).silenceSharing;
}

PgChatToasts &PgChatToasts::shared()
{
    Q_ASSERT_X(g_shared, "PgChatToasts::shared", "used before the app's wiring set it");
    return *g_shared;
}

void PgChatToasts::setShared(PgChatToasts *toasts)
{
    g_shared = toasts;
}

void PgChatToasts::start()
{
    // The timer doubles as the started flag, so a second call changes nothing. The first poll
    // comes one interval after this call, not at once.
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(m_intervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] { poll(); });
    m_timer->start();
}

QCoro::Task<> PgChatToasts::poll()
{
    // Signed out: forgetting the seen times and the primed flag makes the first list after the
    // next sign-in a silent baseline again.
    if (m_app.token().value_or(QString()).isEmpty()) {
        m_seen.clear();
        m_primed = false;
        co_return;
    }
    // m_busy spans the awaited loads, so a timer tick that arrives during a slow one starts no
    // second load.
    if (m_model.visible() || m_busy)
        co_return;
    m_busy = true;
    QPointer<PgChatToasts> self(this);
    if (!m_model.contextOk())
        co_await m_model.loadContext();
    if (m_model.contextOk())
        co_await m_model.loadList();
    if (!self)
        co_return;
    m_busy = false;
    // A service that does not answer is asked less often, up to a few minutes apart.
    const bool failed = !m_model.contextOk() || !m_model.lastListOk();
    // Repeated failures give 40, 80, 160 and then 320 seconds, where the cap holds; a single
    // success returns to 20.
    m_intervalMs = failed ? std::min(m_intervalMs * 2, kMaxIntervalMs) : kIntervalMs;
    // Setting the interval of a running QTimer restarts its countdown, so the next wait counts
    // from the end of this poll. The timer is null when poll() is called without start().
    if (m_timer)
        m_timer->setInterval(m_intervalMs);
}

bool PgChatToasts::dnd() const
{
    const NotifySettings prefs = NotifySettings::read(m_settings);
    if (!prefs.dnd)
        return false;
    // The window is checked in local time as minutes since midnight: 22:30 becomes 22 * 60 + 30 =
    // 1350.
    const QTime t = m_env.now().toLocalTime().time();
    return PgChatK::inDndWindow(prefs.dndFrom, prefs.dndTo, t.hour() * 60 + t.minute());
}

bool PgChatToasts::silenced() const
{
    // Presence 2 is the value that ShChrome::presenceText words as "Do not disturb".
    return m_env.presence() == 2 || dnd();
}

bool PgChatToasts::quiet() const
{
    const SettingsStore &s = m_settings;
    if (!NotifySettings::read(s).chatNew)
        return true;
    // Stricter than sound(): presence and quiet hours hold notifications inside a meeting too,
    // whereas sound() ignores them there.
    return silenced() || (m_env.inMeeting() && NotifySettings::read(s).chatHideInMeeting) ||
           silencedBySharing();
}

void PgChatToasts::afterList(PgChatModel &model)
{
    const bool isQuiet = quiet();
    const bool looking = model.appActive() && model.visible();
    const int scope = NotifySettings::read(m_settings).chatScope;
    const SettingsStore &s = m_settings;
    const QStringList keywords = PgChatK::split(NotifySettings::read(s).chatKeywords, u',');
    const QStringList contacts = PgChatK::split(NotifySettings::read(s).chatContacts, u',');
    const QHash<QString, int> exceptions =
        PgChatK::exceptions(NotifySettings::read(s).chatExceptions);
    QList<Candidate> candidates;
    QSet<QString> matchSet;
    for (const PgChatItem &it : model.items()) {
        const QString key = PgChatK::key(it.kind, it.id);
        const quint64 last = ticksOf(it.lastAt);
        const quint64 prev = m_seen.value(key, 0);
        // Baseline pass: the times are recorded without announcing, or every conversation with old
        // unread messages would raise a notification at once.
        if (!m_primed) {
            if (prev < last)
                m_seen.insert(key, last);
            continue;
        }
        if (prev >= last)
            continue;
        // Recorded before the filters below, so a message that arrives during quiet time or in the
        // conversation on screen is used up and not announced later, when the filter no longer
        // applies.
        m_seen.insert(key, last);
        if (isQuiet || it.archived || it.platform || last <= m_since)
            continue;
        if (looking && model.selKind() == it.kind && model.selId() == it.id)
            continue;
        // The chat of the meeting one is in shows in the meeting window: a card would only cover it.
        if (it.kind == 2 && !it.meetingId.isEmpty() && sameMeeting(it.meetingId, m_env.meetingId()))
            continue;
        if (model.unreadOf(it) == 0)
            continue;
        // Zero stands for no read mark. A mark at or past the last message means it has been read,
        // even if the unread count has not caught up.
        const quint64 readAt = model.readMark(key);
        if (readAt != 0 && readAt >= last)
            continue;
        // Kind 0, the direct messages, skips the scope rules. For the other two, exception mode 2
        // mutes the conversation, mode 0 follows the general scope, and any other mode lets it
        // through even under scope 1.
        if (it.kind == 1 || it.kind == 2) {
            const int mode = exceptions.value(key, 0);
            if (mode == 2)
                continue;
            if (mode == 0 && scope == 1) {
                if (keywords.isEmpty() && contacts.isEmpty())
                    continue;
                // The list has no message text to test, so the conversation is only marked here;
                // fetchAndShow checks keywords and contacts once it has the messages.
                matchSet << key;
            }
        }
        // The lower bound is the latest of the three times: with prev 100, a read mark of 140 and
        // m_since 120, only messages after 140 can be shown.
        candidates << Candidate{it.kind, it.id, it.title, std::max({prev, readAt, m_since}), last};
    }
    m_primed = true;
    if (candidates.isEmpty())
        return;
    // Conversations that are sure to notify come before those still needing a match, newest first
    // within each group, so the cut below drops unconfirmed and older ones first.
    std::stable_sort(candidates.begin(), candidates.end(), [&](const Candidate &a, const Candidate &b) {
        const bool am = matchSet.contains(PgChatK::key(a.kind, a.id));
        const bool bm = matchSet.contains(PgChatK::key(b.kind, b.id));
        if (am != bm)
            return !am;
        return a.last > b.last;
    });
    // Those cut off are already in m_seen, so they stay silent until they advance again.
    if (candidates.size() > kMaxPerList)
        candidates.resize(kMaxPerList);
    // Shown oldest first, so the newest appears last: times 50, 60, 70 and 90 are sorted to 90,
    // 70, 60 and shown as 60, 70, 90.
    std::reverse(candidates.begin(), candidates.end());
    fetchAndShow(candidates, QStringLiteral("/orgs/") + model.orgId() + QStringLiteral("/chat"), model.meId(),
                 model.meName(), matchSet, NotifySettings::read(s).chatPreview);
}

// A coroutine that outlives its caller's frame: the parameters are taken by value because
// references to afterList's locals would dangle after the first co_await.
QCoro::Task<> PgChatToasts::fetchAndShow(QList<Candidate> candidates, QString base, QString meId, QString meName,
                                         QSet<QString> matchSet, bool preview)
{
    QPointer<PgChatToasts> self(this);
    // A counter rather than a flag, since a later list can start another run while this one is
    // still awaiting. The guard lowers it on every way out, unless the object has gone.
    ++m_fetching;
    const auto done = qScopeGuard([&] {
        if (self)
            --m_fetching;
    });
    const SettingsStore &s = m_settings;
    const QStringList keywords = PgChatK::split(NotifySettings::read(s).chatKeywords, u',');
    const QStringList contacts = PgChatK::split(NotifySettings::read(s).chatContacts, u',');
    for (const Candidate &c : candidates) {
        const QString kindPath = c.kind == 0   ? QStringLiteral("/dms/")
                                 : c.kind == 1 ? QStringLiteral("/channels/")
                                               : QStringLiteral("/meeting-chats/");
        const PgEnv env =
            co_await PgApi::send(QStringLiteral("GET"), base + kindPath + c.id + QStringLiteral("/messages?limit=10"));
        // The object may have been destroyed during the request; no member may be touched before
        // this check.
        if (!self)
            co_return;
        // A failed request drops this conversation's notification and goes on with the next;
        // m_seen has already moved, so it is not retried.
        if (!env.ok)
            continue;
        const bool match = matchSet.contains(PgChatK::key(c.kind, c.id));
        QJsonObject best;
        quint64 bestAt = 0;
        for (const QJsonObject &m : PgJ::arr(env.object(), QStringLiteral("items"))) {
            const quint64 at = ticksOf(PgJ::str(m, QStringLiteral("createdAt")));
            // Comparing with bestAt finds the newest eligible message whatever order the service
            // returns them in.
            if (at <= c.from || at <= bestAt || m.value(QStringLiteral("deleted")) == QJsonValue(true) ||
                !PgJ::str(m, QStringLiteral("systemKind")).isEmpty() ||
                PgJ::str(m, QStringLiteral("authorKind")) == QLatin1String("system") ||
                PgJ::str(m, QStringLiteral("text")).isEmpty())
                continue;
            QString authorId = PgJ::str(m, QStringLiteral("authorId"));
            if (authorId.isEmpty())
                authorId = PgJ::str(PgJ::obj(m, QStringLiteral("author")), QStringLiteral("id"));
            QString authorName = PgJ::str(m, QStringLiteral("authorName"));
            if (authorName.isEmpty())
                authorName = PgJ::str(PgJ::obj(m, QStringLiteral("author")), QStringLiteral("name"));
            const bool guest = PgJ::boolean(m, QStringLiteral("guest"),
                                            PgJ::str(m, QStringLiteral("authorKind")) == QLatin1String("guest"));
            // The id decides when the message has one; the name is only a fallback, and not for
            // guests, who may share it.
            const bool own = !authorId.isEmpty() ? (!meId.isEmpty() && meId == authorId)
                                                 : (!meName.isEmpty() && !guest && authorName == meName);
            if (own)
                continue;
            if (match && !PgChatK::chatMatch(PgJ::str(m, QStringLiteral("text")), authorId, keywords, contacts))
                continue;
            best = m;
            bestAt = at;
        }
        if (bestAt == 0)
            continue;
        // Checked again after the wait, because the user may have opened the conversation while
        // its messages were loading.
        if (m_model.appActive() && m_model.visible() && m_model.selKind() == c.kind && m_model.selId() == c.id)
            continue;
        QString sender = PgJ::str(best, QStringLiteral("authorName"));
        if (sender.isEmpty())
            sender = PgJ::str(PgJ::obj(best, QStringLiteral("author")), QStringLiteral("name"));
        if (sender.isEmpty())
            sender = best.value(QStringLiteral("guest")) == QJsonValue(true) ? QStringLiteral("Guest")
                                                                             : (c.kind == 0 ? c.title : QString());
        if (sender.isEmpty())
            sender = QStringLiteral("New message");
        // With previews off, the message text stays out of the card and the desktop notification
        // alike.
        const QString text =
            preview ? PgChatK::preview(PgJ::str(best, QStringLiteral("text"))) : QStringLiteral("New message");
        // A direct message passes no title, as the sender already names the conversation.
        show(c.kind, c.id, c.kind == 0 ? QString() : c.title, sender, text);
        sound();
    }
}

void PgChatToasts::show(int kind, const QString &id, const QString &title, const QString &sender,
                        const QString &preview)
{
    emit announced(kind, id, title, sender, preview);
    if (!m_env.appHidden()) {
        m_env.card(kind, id, title, sender, preview);
        return;
    }
    // The tag carries kind and id through the notifier for onActivated to parse, so both must keep
    // the same format.
    const QString tag = QStringLiteral("pgchat:") + QString::number(kind) + u':' + id;
    // Title "Design", sender "Ana" and text "Hi" give "Design" over "Ana: Hi"; without a title it
    // is "Ana" over "Hi".
    m_notifier.show(tag, title.isEmpty() ? sender : title,
                    title.isEmpty() ? preview : sender + QStringLiteral(": ") + preview);
}

void PgChatToasts::onActivated(const QString &tag)
{
    if (!tag.startsWith(QLatin1String("pgchat:")))
        return;
    // Seven is the length of "pgchat:". From "pgchat:1:abc" this leaves "1:abc", thus kind 1 and
    // id "abc"; only the first colon splits, so an id may contain colons itself.
    const QString rest = tag.mid(7);
    const qsizetype colon = rest.indexOf(u':');
    bool ok = false;
    const int kind = rest.left(colon).toInt(&ok);
    const QString id = colon < 0 ? QString() : rest.mid(colon + 1);
    if (!ok || kind < 0 || id.isEmpty())
        return;
    m_model.open(kind, id, false);
    emit chatOpened(kind, id);
}
