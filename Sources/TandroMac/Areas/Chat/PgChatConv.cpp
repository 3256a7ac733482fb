// The open conversation: loading and paging, rows, sending, stars, archiving, people, channels,
// resources and link previews.
#include "PgChatModel.h"
#include "ChatSettings.h"
#include "CaptionSettings.h"
#include "PgChatShared.h"

#include "PgApi.h"
#include "PgChatK.h"
#include "PgDate.h"
#include "MeetingIdText.h"
#include "PgJ.h"
#include "PgOpen.h"
#include "SettingsStore.h"

#include <QJsonArray>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

using PgChatShared::ticksOf;

// Turns a tick count (10,000,000 a second) into a local calendar day as one number, so 5 March
// 2024 gives 20240305. Zero means no time and stays 0, which renderMessages() treats as a day of
// its own with an empty label.
int dayOf(quint64 ticks)
{
    if (ticks == 0)
        return 0;
    const QDate d = QDateTime::fromSecsSinceEpoch(qint64(ticks / 10000000ULL) - 11644473600LL).toLocalTime().date();
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// Strips spaces, line feeds and carriage returns from both ends, while tabs and inner breaks stay.
// Text made only of these becomes empty, which send() refuses.
QString trimSend(const QString &text)
{
    qsizetype a = 0;
    qsizetype b = text.size();
    auto trims = [](QChar c) {
        return c == u' ' || c == u'\n' || c == u'\r';
    };
    while (a < b && trims(text.at(a)))
        ++a;
    while (b > a && trims(text.at(b - 1)))
        --b;
    return text.mid(a, b - a);
}

} // namespace

// The result ends in a slash so that callers append the conversation id directly. Kind 0 is a
// direct chat, 1 a channel, and any other value a meeting chat.
QString PgChatModel::convBase(int kind) const
{
    return QStringLiteral("/orgs/") + m_orgId +
           (kind == 0   ? QStringLiteral("/chat/dms/")
            : kind == 1 ? QStringLiteral("/chat/channels/")
                        : QStringLiteral("/chat/meeting-chats/"));
}

// An empty cursor asks for the first page of 50. The cursor and the search text are
// percent-encoded because they go into the query string.
QString PgChatModel::messagesPath(const QString &cursor) const
{
    QString path = m_cur.platform ? QStringLiteral("/platform/meeting-chats/") + m_selId + QStringLiteral("/messages")
                                  : convBase(m_selKind) + m_selId + QStringLiteral("/messages");
    path += QStringLiteral("?limit=50");
    if (!cursor.isEmpty())
        path += QStringLiteral("&cursor=") + PgChatK::percent(cursor);
    // Search and the private switch are sent only for an organisation's meeting chats. For the
    // other kinds the path is the same whatever m_query holds.
    if (m_selKind == 2 && !m_cur.platform) {
        if (!m_query.isEmpty())
            path += QStringLiteral("&q=") + PgChatK::percent(m_query);
        if (m_showPrivate && manages())
            path += QStringLiteral("&includePrivate=1");
    }
    return path;
}

QList<PgChatMsg> PgChatModel::parseMessages(const QJsonObject &answer)
{
    QList<PgChatMsg> out;
    for (const QJsonObject &o : PgJ::arr(answer, QStringLiteral("items"))) {
        PgChatMsg m;
        m.id = PgJ::str(o, QStringLiteral("id"));
        // Ids are the key for merging pages and for naming rows, so an entry without one cannot be
        // kept.
        if (m.id.isEmpty())
            continue;
        m.text = PgJ::str(o, QStringLiteral("text"));
        m.deleted = PgJ::boolean(o, QStringLiteral("deleted"), false);
        m.ticks = ticksOf(PgJ::str(o, QStringLiteral("createdAt")));
        m.editedAt = PgJ::str(o, QStringLiteral("editedAt"));
        m.authorKind = PgJ::str(o, QStringLiteral("authorKind"));
        if (m.authorKind.isEmpty())
            m.authorKind = QStringLiteral("staff");
        // An explicit flag wins over the author kind. With no flag and kind "guest" the message
        // counts as a guest's, and without a name it is shown as "Guest".
        m.guest = PgJ::boolean(o, QStringLiteral("guest"), m.authorKind == QLatin1String("guest"));
        m.authorName = PgJ::str(o, QStringLiteral("authorName"));
        if (m.authorName.isEmpty())
            m.authorName = PgJ::str(PgJ::obj(o, QStringLiteral("author")), QStringLiteral("name"));
        if (m.authorName.isEmpty())
            m.authorName = m.guest ? QStringLiteral("Guest") : QStringLiteral("Unknown");
        m.visibility = PgJ::str(o, QStringLiteral("visibility"));
        m.toName = PgJ::str(o, QStringLiteral("toName"));
        m.systemKind = PgJ::str(o, QStringLiteral("systemKind"));
        m.source = PgJ::str(o, QStringLiteral("source"));
        out << m;
    }
    return out;
}

// Raising m_convGen makes the requests still under way stale: they compare it after their wait and
// give up. They do so without clearing m_convBusy, so it is cleared here, and a new load can start
// at once.
void PgChatModel::resetMessages()
{
    ++m_convGen;
    m_convBusy = false;
    m_msgs.clear();
    m_olderCursor.clear();
    m_sig.clear();
    m_rows.apply({});
    m_loadError.clear();
    m_olderLoaded = false;
    emit selectionChanged();
    emit messagesChanged();
}

// A fresh load replaces the messages, reports errors and scrolls. Otherwise it is a poll that
// merges quietly and keeps the rows on failure. Calls made while one is running are dropped.
QCoro::Task<> PgChatModel::loadConversation(bool fresh)
{
    if (m_selId.isEmpty() || m_convBusy)
        co_return;
    m_convBusy = true;
    // Taken before the wait, because the user can pick another conversation or start a search
    // while the request runs.
    const quint32 gen = m_convGen;
    const QString sel = m_selId;
    QPointer<PgChatModel> self(this);
    const PgEnv env = co_await PgApi::send(QStringLiteral("GET"), messagesPath({}));
    // A stale answer leaves m_convBusy alone, since the flag may by now belong to a newer load.
    if (!self || gen != m_convGen || sel != m_selId)
        co_return;
    m_convBusy = false;
    if (!env.ok) {
        if (fresh) {
            m_rows.apply({});
            m_loadError = PgApi::errorMessage(env.text(), QStringLiteral("Messages could not be loaded."));
            // With no signature held, the next poll that succeeds rebuilds the rows even if the
            // messages are the same as before.
            m_sig.clear();
            emit messagesChanged();
        }
        co_return;
    }
    m_loadError.clear();
    const QJsonObject body = env.object();
    const QList<PgChatMsg> page = parseMessages(body);
    // Positions by id as they were before this page. They stay right during the merge because it
    // only overwrites or appends, and sorting comes afterwards.
    QHash<QString, int> index;
    for (qsizetype i = 0; i < m_msgs.size(); ++i)
        index.insert(m_msgs.at(i).id, int(i));
    const QString next = PgJ::str(body, QStringLiteral("nextCursor"));
    if (fresh) {
        m_msgs = page;
        m_olderCursor = next;
    } else {
        // Called before the merge, while `index` still tells new messages from those already held.
        // The last argument is false when nothing was held yet.
        if (m_onPolled)
            m_onPolled(page, index, !m_msgs.isEmpty());
        // Once older pages are loaded, replacing the list with one page would lose them. Known
        // messages are overwritten in place, which brings in edits and deletions, and new ones are
        // appended.
        if (m_olderLoaded) {
            for (const PgChatMsg &m : page) {
                if (index.contains(m.id))
                    m_msgs[index.value(m.id)] = m;
                else
                    m_msgs << m;
            }
        } else {
            m_msgs = page;
            if (m_olderCursor.isEmpty())
                m_olderCursor = next;
        }
    }
    // Stable, so messages with equal times keep the order they came in.
    std::stable_sort(m_msgs.begin(), m_msgs.end(),
                     [](const PgChatMsg &a, const PgChatMsg &b) { return a.ticks < b.ticks; });
    emit messagesChanged();
    // On the other tab only the data is updated. setTab() draws it when the user returns.
    if (m_tab == 0)
        renderMessages(fresh);
}

void PgChatModel::setSearchOpen(bool open)
{
    if (m_searchOpen == open)
        return;
    m_searchOpen = open;
    emit searchChanged();
}

void PgChatModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit searchChanged();
}

void PgChatModel::runSearch()
{
    // m_searchText follows the typing, while m_query is the search in force. Only this step makes
    // the typed text reach messagesPath().
    m_query = m_searchText;
    resetMessages();
    // The load starts from the event loop, after the handlers of the reset signals have run. With
    // `this` as context it is dropped if the model is destroyed first.
    QTimer::singleShot(0, this, [this] { loadConversation(true); });
}

void PgChatModel::closeSearch()
{
    m_searchOpen = false;
    m_searchText.clear();
    emit searchChanged();
    // If no search was run, the list is still the full one and needs no reload.
    if (m_query.isEmpty())
        return;
    m_query.clear();
    resetMessages();
    QTimer::singleShot(0, this, [this] { loadConversation(true); });
}

// The filter is applied by the service, so the list has to be fetched again. messagesPath() adds
// the flag only when manages() is true as well.
void PgChatModel::togglePrivate()
{
    m_showPrivate = !m_showPrivate;
    emit searchChanged();
    resetMessages();
    QTimer::singleShot(0, this, [this] { loadConversation(true); });
}

void PgChatModel::loadOlderNow()
{
    loadOlder();
}

// Adds one more page to the messages held. A failure is silent and keeps the cursor, so the same
// page can be asked for again.
QCoro::Task<> PgChatModel::loadOlder()
{
    if (m_selId.isEmpty() || m_olderCursor.isEmpty())
        co_return;
    const quint32 gen = m_convGen;
    const QString sel = m_selId;
    QPointer<PgChatModel> self(this);
    const PgEnv env = co_await PgApi::send(QStringLiteral("GET"), messagesPath(m_olderCursor));
    if (!self || gen != m_convGen || sel != m_selId || !env.ok)
        co_return;
    const QJsonObject body = env.object();
    // Collected after the wait, because a poll can change m_msgs in the meantime. This load does
    // not take m_convBusy.
    QSet<QString> held;
    for (const PgChatMsg &m : std::as_const(m_msgs))
        held << m.id;
    for (const PgChatMsg &m : parseMessages(body))
        if (!held.contains(m.id))
            m_msgs << m;
    std::stable_sort(m_msgs.begin(), m_msgs.end(),
                     [](const PgChatMsg &a, const PgChatMsg &b) { return a.ticks < b.ticks; });
    // An empty cursor ends the paging: the "older" row is no longer drawn and further calls return
    // at once.
    m_olderCursor = PgJ::str(body, QStringLiteral("nextCursor"));
    // From here on polls merge into the list instead of replacing it.
    m_olderLoaded = true;
    m_sig.clear();
    emit messagesChanged();
    if (m_tab == 0)
        renderMessages(false);
}

// Fetches the rights and meeting data of the selected conversation, using the meeting-chat route.
// On failure everything stays as it was.
QCoro::Task<> PgChatModel::loadDetail()
{
    const quint32 gen = m_convGen;
    const QString sel = m_selId;
    QPointer<PgChatModel> self(this);
    const PgEnv env = co_await PgApi::send(QStringLiteral("GET"), convBase(2) + sel);
    if (!self || gen != m_convGen || sel != m_selId || !env.ok)
        co_return;
    const QJsonObject d = env.object();
    m_detailLoaded = true;
    // A missing right counts as refused, whereas a missing archived, live, title or memberCount
    // keeps the value already held.
    m_canPost = PgJ::boolean(d, QStringLiteral("canPost"), false);
    m_canArchive = PgJ::boolean(d, QStringLiteral("canArchive"), false);
    m_cur.archived = PgJ::boolean(d, QStringLiteral("archived"), m_cur.archived);
    if (!PgJ::str(d, QStringLiteral("title")).isEmpty())
        m_cur.title = PgJ::str(d, QStringLiteral("title"));
    // Clamped while still a double, because converting one outside the range of int is undefined.
    if (PgJ::hasNum(d, QStringLiteral("memberCount")))
        m_cur.members = int(std::clamp(PgJ::num(d, QStringLiteral("memberCount"), 0), -1e9, 1e9));
    m_cur.live = PgJ::boolean(d, QStringLiteral("live"), m_cur.live);
    const QJsonObject m = PgJ::obj(d, QStringLiteral("meetingDetails"));
    if (!m.isEmpty()) {
        m_detailsMeetingId = PgJ::str(m, QStringLiteral("meetingId"));
        m_joinUrl = PgJ::str(m, QStringLiteral("joinUrl"));
        m_meetingType = PgJ::str(m, QStringLiteral("type"));
        m_scheduledAt = PgJ::str(m, QStringLiteral("scheduledAt"));
        m_passcode = PgJ::str(m, QStringLiteral("passcode"));
    }
    emit detailChanged();
    emit selectionChanged();
}

void PgChatModel::requestScroll(const QString &target, bool top)
{
    m_scrollTarget = target;
    m_scrollTopFlag = top;
    // The counter makes a repeated request for the same target differ from the one before.
    ++m_scrollTick;
    emit scrollRequested();
}

// Rebuilds the rows from the sorted messages: an optional "older" row, then day, system and group
// rows. The same pass finds the first new message and queues link previews, after which the read
// mark and the scroll position are settled. With scrollToEnd set it runs even when nothing has
// changed.
void PgChatModel::renderMessages(bool scrollToEnd)
{
    if (m_tab != 0)
        return;
    // A fingerprint of what is drawn. Messages a and b, with b deleted and older pages left, give
    // "2|1abd". Text is not part of it, so a changed text shows up only through editedAt.
    QString sig = QString::number(m_msgs.size()) + u'|' + (m_olderCursor.isEmpty() ? u'0' : u'1');
    for (const PgChatMsg &m : std::as_const(m_msgs))
        sig += m.id + (m.deleted ? QStringLiteral("d") : QString()) + m.editedAt;
    // An uneventful poll ends here and neither scrolls nor marks anything read.
    if (sig == m_sig && !scrollToEnd)
        return;
    m_sig = sig;
    bool firstUnread = false;
    // New messages pull the view down only if it was at the end already.
    bool stick = m_atEnd;
    if (scrollToEnd) {
        // Starting at the first unread message needs a known open mark, a conversation that is not
        // a direct chat, and the matching setting.
        firstUnread = m_firstUnreadPending && m_openMark != 0 && m_selKind != 0 &&
                      ChatSettings::read(m_settings).unreadStart == 0;
        // Used up by the first scrolling render even if the conditions failed, so a later one,
        // such as after sending, goes to the end.
        m_firstUnreadPending = false;
        stick = true;
    }
    QList<PgChatRow> rows;
    if (!m_olderCursor.isEmpty())
        rows << PgChatRow{QStringLiteral("older"), PgChatRow::Older, {}, {}, false};
    // Returns before the code below, which relies on there being a last message.
    if (m_msgs.isEmpty()) {
        rows << PgChatRow{QStringLiteral("none"),
                          PgChatRow::Note,
                          m_query.isEmpty() ? QStringLiteral("No messages yet.")
                                            : QStringLiteral("No messages match your search."),
                          {},
                          false};
        m_rows.apply(rows);
        return;
    }
    // The preview request goes through the organisation's route, so it needs an organisation id.
    const bool previews =
        ChatSettings::read(m_settings).linkPreview && !m_cur.platform && !m_orgId.isEmpty();
    // No day has this number, so the first message gets a day row even when its time is unknown.
    int lastDay = -1;
    // True only while the last row is a group. That is what lets the code below append to
    // rows.last(), so any new kind of row has to reset it.
    bool cont = false;
    QString gName, gKind;
    quint64 lastTicks = 0;
    QString firstUnreadId, newId;
    for (qsizetype i = 0; i < m_msgs.size(); ++i) {
        const PgChatMsg &m = m_msgs.at(i);
        const int day = dayOf(m.ticks);
        if (day != lastDay) {
            const QString text =
                m.ticks == 0 ? QString()
                             : PgDate::fmt(QDateTime::fromSecsSinceEpoch(qint64(m.ticks / 10000000ULL) - 11644473600LL,
                                                                         QTimeZone::utc()),
                                           false);
            rows << PgChatRow{
                QStringLiteral("day-") + QString::number(day) + u'-' + m.id, PgChatRow::Day, text, {}, false};
            lastDay = day;
            cont = false;
        }
        // System messages leave the loop early: they close the current group, get no preview and
        // do not count as unread.
        if (!m.systemKind.isEmpty() || m.authorKind == QLatin1String("system")) {
            rows << PgChatRow{QStringLiteral("sys-") + m.id, PgChatRow::System, {}, {m}, false};
            cont = false;
            gName.clear();
            gKind.clear();
            continue;
        }
        const bool priv = m.visibility == QLatin1String("private");
        // The gap is measured from the previous message, not from the start of the group, and must
        // be under 300 seconds. Messages at 10:00, 10:04 and 10:08 share a group, and one at 10:13
        // starts another. A private message always stands alone.
        if (cont && !rows.last().priv && !priv && m.authorName == gName && m.authorKind == gKind &&
            m.ticks >= lastTicks && m.ticks < lastTicks + 3000000000ULL) {
            rows.last().msgs << m;
        } else {
            rows << PgChatRow{QStringLiteral("g-") + m.id, PgChatRow::Group, {}, {m}, priv};
            gName = m.authorName;
            gKind = m.authorKind;
        }
        cont = true;
        lastTicks = m.ticks;
        // Only the last 30 messages are looked up: of 100, those at index 70 to 99.
        if (previews && !m.deleted && i + 30 >= m_msgs.size()) {
            const QString url = PgChatK::firstUrl(m.text);
            if (!url.isEmpty() && !m_unfurls.contains(url)) {
                // The unfinished entry goes in before the request, so that later renders do not
                // ask for the same address again. unfurl() replaces or removes it.
                m_unfurls.insert(url, PgChatUnfurl{});
                QTimer::singleShot(0, this, [this, url] { unfurl(url); });
            }
        }
        const bool own = m.authorName == m_meName && !m.guest;
        // This is the id of the whole group, so the scroll can land on a row that begins with
        // messages already read.
        if (firstUnread && firstUnreadId.isEmpty() && m.ticks > m_openMark && !own)
            firstUnreadId = rows.last().id;
        // Found on every rebuild, unlike the scroll target above, which is sought only when the
        // conversation opens.
        if (newId.isEmpty() && m_openMark != 0 && m.ticks > m_openMark && !own)
            newId = rows.last().id;
    }
    m_rows.apply(rows);
    m_keysNewAt = newId;
    // Under a search the last row is just the last match and says nothing about how far the user
    // has read.
    if (m_query.isEmpty())
        markRead(m_selKind, m_selId, m_msgs.last().ticks);
    // The jump to the first unread message takes precedence over following the end.
    if (!firstUnreadId.isEmpty()) {
        requestScroll(firstUnreadId, true);
        maybeMarkRead(false);
    } else if (stick) {
        requestScroll(QStringLiteral("pg-chat-end"), false);
        maybeMarkRead(true);
    } else {
        maybeMarkRead(false);
    }
}

void PgChatModel::setAtEnd(bool atEnd)
{
    if (m_atEnd == atEnd)
        return;
    m_atEnd = atEnd;
    emit atEndChanged();
}

void PgChatModel::setComposeText(const QString &text)
{
    if (m_composeText == text)
        return;
    m_composeText = text;
    emit composeChanged();
}

bool PgChatModel::composeFits(int replaced, const QString &inserted) const
{
    return PgChatK::composeFits(m_composeText, replaced, inserted);
}

void PgChatModel::sendNow()
{
    send();
}

// Posts the trimmed text. Success empties the box and reloads the conversation, while failure
// keeps the text for another try. One send runs at a time.
QCoro::Task<> PgChatModel::send()
{
    if (m_sending || m_selId.isEmpty())
        co_return;
    const QString text = trimSend(m_composeText);
    if (text.isEmpty())
        co_return;
    const quint32 gen = m_convGen;
    const QString sel = m_selId;
    // A retry of the same text keeps its id, so the service stores it once however often it is sent.
    if (m_pendingText != text || m_pendingClientId.isEmpty()) {
        m_pendingText = text;
        m_pendingClientId = PgChatK::clientId();
    }
    const QJsonObject body{{QStringLiteral("text"), text}, {QStringLiteral("clientMsgId"), m_pendingClientId}};
    m_sending = true;
    emit composeChanged();
    QPointer<PgChatModel> self(this);
    const QString path = convBase(m_selKind) + sel + QStringLiteral("/messages");
    const PgEnv env = co_await PgApi::send(QStringLiteral("POST"), path, body);
    if (!self)
        co_return;
    // Cleared before the stale check, since the flag belongs to the model and not to a
    // conversation. Otherwise switching chats during a send would block every later one.
    m_sending = false;
    emit composeChanged();
    // After a switch the compose box may hold text for another conversation, so neither it nor the
    // error is touched.
    if (gen != m_convGen || sel != m_selId)
        co_return;
    if (env.ok) {
        m_sendError.clear();
        m_composeText.clear();
        m_pendingText.clear();
        m_pendingClientId.clear();
        emit composeChanged();
        co_await loadConversation(true);
        co_return;
    }
    // The service's 409 is taken to mean the conversation is archived. That state is shown instead
    // of an error.
    if (env.status == 409) {
        m_cur.archived = true;
        m_sendError.clear();
        emit selectionChanged();
    } else {
        m_sendError =
            QStringLiteral("Not sent. ") + PgApi::errorMessage(env.text(), QStringLiteral("Please try again."));
    }
    emit composeChanged();
}

void PgChatModel::setArchivedNow(bool archived)
{
    setArchived(archived);
}

QCoro::Task<> PgChatModel::setArchived(bool archived)
{
    if (m_selId.isEmpty())
        co_return;
    const quint32 gen = m_convGen;
    const QString sel = m_selId;
    const int kind = m_selKind;
    QPointer<PgChatModel> self(this);
    const QJsonObject body{{QStringLiteral("archived"), archived}};
    const QString path = convBase(kind == 1 ? 1 : 2) + sel;
    const PgEnv env = co_await PgApi::send(QStringLiteral("PATCH"), path, body);
    if (!self || gen != m_convGen || sel != m_selId)
        co_return;
    if (env.ok) {
        m_cur.archived = archived;
        // The list keeps its own copy of the flag, separate from m_cur, and renderList() below
        // needs it up to date.
        for (PgChatItem &it : m_items)
            if (it.kind == kind && it.id == sel)
                it.archived = archived;
        m_sendError.clear();
    } else {
        m_sendError = PgApi::errorMessage(env.text(), QStringLiteral("That did not work. Please try again."));
    }
    emit composeChanged();
    renderList();
}

void PgChatModel::toggleStarNow()
{
    toggleStar();
}

// The star changes on screen first and is put back if the service refuses.
QCoro::Task<> PgChatModel::toggleStar()
{
    if (m_selId.isEmpty() || m_orgId.isEmpty())
        co_return;
    const QString id = m_selId;
    const bool was = m_stars.contains(id);
    if (was)
        m_stars.remove(id);
    else
        m_stars << id;
    renderList();
    const QString path = QStringLiteral("/orgs/") + m_orgId + QStringLiteral("/chat/stars/") + id;
    QPointer<PgChatModel> self(this);
    const QJsonObject empty;
    PgEnv env;
    if (was)
        env = co_await PgApi::send(QStringLiteral("DELETE"), path);
    else
        env = co_await PgApi::send(QStringLiteral("PUT"), path, empty);
    // There is no check for a changed selection: the undo uses the captured id, so it is right
    // whichever conversation is open now.
    if (!self || env.ok)
        co_return;
    if (was)
        m_stars << id;
    else
        m_stars.remove(id);
    renderList();
}

// No field of the model is read after the wait, so no guard is needed here. The caller checks its
// own pointer.
QCoro::Task<PgChatModel::Members> PgChatModel::loadMembers()
{
    const QString path = convBase(2) + m_selId + QStringLiteral("/members");
    const PgEnv env = co_await PgApi::send(QStringLiteral("GET"), path);
    Members out;
    if (!env.ok) {
        out.error = PgApi::errorMessage(env.text(), QStringLiteral("Members could not be loaded."));
        co_return out;
    }
    int i = 0;
    for (const QJsonObject &o : PgJ::arr(env.object(), QStringLiteral("items"))) {
        PgChatMember m;
        // Only a position in this answer, not a user id, so it cannot be passed to openDm().
        m.id = QString::number(i++);
        m.name = PgJ::str(o, QStringLiteral("name"));
        if (m.name.isEmpty())
            m.name = QStringLiteral("Guest");
        m.guest = o.value(QStringLiteral("guest")) == QJsonValue(true);
        m.host = PgJ::str(o, QStringLiteral("role")) == QLatin1String("host");
        out.items << m;
    }
    // The service's own total, which can differ from the number of items listed.
    out.count = int(std::clamp(PgJ::num(env.object(), QStringLiteral("count"), 0), -1e9, 1e9));
    co_return out;
}

QCoro::Task<PgChatModel::Members> PgChatModel::loadPeople()
{
    const QString path = QStringLiteral("/orgs/") + m_orgId + QStringLiteral("/chat/members");
    QPointer<PgChatModel> self(this);
    const PgEnv env = co_await PgApi::send(QStringLiteral("GET"), path);
    Members out;
    // Without the model m_meId cannot be read, so this has to return before the loop.
    if (!env.ok || !self) {
        out.error = PgApi::errorMessage(env.text(), QStringLiteral("People could not be loaded."));
        co_return out;
    }
    for (const QJsonObject &o : PgJ::arr(env.object(), QStringLiteral("items"))) {
        // The user's own entry is left out, as are people without an id, who could not be passed
        // to openDm().
        const QString id = PgJ::str(o, QStringLiteral("id"));
        if (id.isEmpty() || id == m_meId)
            continue;
        QString name = PgJ::str(o, QStringLiteral("name"));
        out.items << PgChatMember{id, name.isEmpty() ? QStringLiteral("Unnamed") : name, false, false};
    }
    co_return out;
}

namespace {
QVariantList membersList(const QList<PgChatMember> &items)
{
    QVariantList out;
    for (const PgChatMember &m : items)
        out << QVariantMap{{QStringLiteral("id"), m.id},
                           {QStringLiteral("name"), m.name},
                           {QStringLiteral("guest"), m.guest},
                           {QStringLiteral("host"), m.host}};
    return out;
}
} // namespace

void PgChatModel::askPeople()
{
    // The pointer is a parameter and not a capture: parameters are copied into the coroutine,
    // while captures would vanish with this temporary lambda at the first wait.
    [](QPointer<PgChatModel> self) -> QCoro::Task<> {
        const Members m = co_await self->loadPeople();
        if (self)
            emit self->peopleLoaded(m.error, membersList(m.items));
    }(this);
}

void PgChatModel::askMembers()
{
    [](QPointer<PgChatModel> self) -> QCoro::Task<> {
        const Members m = co_await self->loadMembers();
        if (self)
            emit self->membersLoaded(m.error, m.count, membersList(m.items));
    }(this);
}

void PgChatModel::openDmNow(const QString &userId)
{
    openDm(userId);
}

// Takes the id by value, because a reference could outlive the caller's string once the coroutine
// waits.
QCoro::Task<> PgChatModel::openDm(QString userId)
{
    QPointer<PgChatModel> self(this);
    const QJsonObject body{{QStringLiteral("userId"), userId}};
    const QString path = QStringLiteral("/orgs/") + m_orgId + QStringLiteral("/chat/dms");
    const PgEnv env = co_await PgApi::send(QStringLiteral("POST"), path, body);
    if (!self)
        co_return;
    if (!env.ok) {
        m_listError = PgApi::errorMessage(env.text(), QStringLiteral("The chat could not be opened."));
        renderList();
        co_return;
    }
    const QJsonObject o = env.object();
    const QString id = PgJ::str(o, QStringLiteral("id"));
    if (id.isEmpty())
        co_return;
    // The service can answer with a chat that is already listed, and adding it again would show it
    // twice. Only kind 0 is compared.
    const bool known = std::any_of(m_items.cbegin(), m_items.cend(),
                                   [&](const PgChatItem &it) { return it.kind == 0 && it.id == id; });
    if (!known) {
        PgChatItem it;
        it.id = id;
        it.title = PgJ::str(PgJ::obj(o, QStringLiteral("otherUser")), QStringLiteral("name"));
        it.lastAt = PgJ::str(o, QStringLiteral("lastMessageAt"));
        m_items << it;
    }
    m_listError.clear();
    open(0, id, false);
}

void PgChatModel::createChannelNow(const QString &name)
{
    [](QPointer<PgChatModel> self, QString name) -> QCoro::Task<> {
        const QString error = co_await self->createChannel(name);
        if (self)
            emit self->channelDone(error);
    }(this, name);
}

// Returns the message to show, or an empty string on success. On success the new channel is listed
// and opened before this returns.
QCoro::Task<QString> PgChatModel::createChannel(QString name)
{
    QPointer<PgChatModel> self(this);
    const QJsonObject body{{QStringLiteral("name"), name}};
    const QString path = QStringLiteral("/orgs/") + m_orgId + QStringLiteral("/chat/channels");
    const PgEnv env = co_await PgApi::send(QStringLiteral("POST"), path, body);
    if (!self)
        co_return QString();
    if (!env.ok)
        co_return PgApi::errorMessage(env.text(), QStringLiteral("The channel could not be created."));
    const QJsonObject o = env.object();
    const QString id = PgJ::str(o, QStringLiteral("id"));
    // With no id there is nothing to open, so this counts as a failure even though the request
    // succeeded.
    if (id.isEmpty())
        co_return QStringLiteral("The channel could not be created.");
    PgChatItem it;
    it.kind = 1;
    it.id = id;
    it.title = PgJ::str(o, QStringLiteral("name"));
    m_items << it;
    open(1, id, false);
    co_return QString();
}

void PgChatModel::setTab(int tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    emit tabChanged();
    if (tab == 1) {
        QTimer::singleShot(0, this, [this] { loadResources(); });
    } else {
        // Forces a rebuild from the messages already held, so the tab fills at once. The quiet
        // load that follows brings it up to date.
        m_sig.clear();
        renderMessages(true);
        QTimer::singleShot(0, this, [this] { loadConversation(false); });
    }
}

// Empties both lists before asking, so that resources of the conversation shown before do not
// linger. An answer for another conversation is dropped.
QCoro::Task<> PgChatModel::loadResources()
{
    if (m_selId.isEmpty())
        co_return;
    const quint32 gen = m_convGen;
    const QString sel = m_selId;
    m_sig.clear();
    m_resLoading = true;
    m_resError.clear();
    m_resRecordings->setRows({});
    m_resLinks->setRows({});
    emit resourcesChanged();
    QPointer<PgChatModel> self(this);
    const PgEnv env = co_await PgApi::send(QStringLiteral("GET"), convBase(2) + sel + QStringLiteral("/resources"));
    if (!self || gen != m_convGen || sel != m_selId)
        co_return;
    m_resLoading = false;
    if (!env.ok) {
        m_resError = PgApi::errorMessage(env.text(), QStringLiteral("Resources could not be loaded."));
        emit resourcesChanged();
        co_return;
    }
    const QJsonObject o = env.object();
    QList<PgChatResource> recordings, links;
    for (const QJsonObject &r : PgJ::arr(o, QStringLiteral("recordings"))) {
        const QString id = PgJ::str(r, QStringLiteral("id"));
        if (id.isEmpty())
            continue;
        const double d = PgJ::num(r, QStringLiteral("durationSec"), 0);
        QString label = QStringLiteral("Recording · ") +
                        PgDate::fmt(PgDate::parseIso(PgJ::str(r, QStringLiteral("createdAt"))), true);
        // Below a minute a fixed text is used. From there on minutes are rounded half up: 89
        // seconds give 1 and 90 give 2. A missing or zero length comes out as 0 and adds nothing.
        if (d > 0 && d < 60) {
            label += QStringLiteral(" · < 1 min");
        } else {
            const qint64 m = qint64(std::clamp(d / 60 + 0.5, -1e12, 1e12));
            if (m >= 1)
                label += QStringLiteral(" · %1 min").arg(m);
        }
        const QString status = PgJ::str(r, QStringLiteral("status"));
        // The status is shown only while it is something other than ready.
        if (!status.isEmpty() && status != QLatin1String("ready"))
            label += QStringLiteral(" · ") + status;
        recordings << PgChatResource{id, label, {}, {}};
    }
    int i = 0;
    for (const QJsonObject &l : PgJ::arr(o, QStringLiteral("links"))) {
        const QString url = PgJ::str(l, QStringLiteral("url"));
        // Counted before the filter below, so ids are positions in the service's list and can have
        // gaps, such as 0 and 2.
        const int at = i++;
        if (!url.startsWith(QLatin1String("https://")) && !url.startsWith(QLatin1String("http://")))
            continue;
        links << PgChatResource{QString::number(at), url, url,
                                PgDate::fmt(PgDate::parseIso(PgJ::str(l, QStringLiteral("createdAt"))), true)};
    }
    m_resRecordings->setRows(std::move(recordings));
    m_resLinks->setRows(std::move(links));
    emit resourcesChanged();
}

// Fetches one link preview and settles the entry that renderMessages() reserved. It watches
// m_ctxGen, which resetMessages() does not change, so a search or reload does not throw the answer
// away.
QCoro::Task<> PgChatModel::unfurl(QString url)
{
    const quint32 gen = m_ctxGen;
    QPointer<PgChatModel> self(this);
    const PgEnv env =
        co_await PgApi::send(QStringLiteral("GET"), QStringLiteral("/orgs/") + m_orgId +
                                                        QStringLiteral("/chat/unfurl?url=") + PgChatK::percent(url));
    if (!self)
        co_return;
    if (gen != m_ctxGen) {
        // Only an unfinished reservation is removed, so the address can be asked for again. A
        // finished entry stays.
        if (m_unfurls.contains(url) && !m_unfurls.value(url).done)
            m_unfurls.remove(url);
        co_return;
    }
    if (env.ok) {
        const QJsonObject o = env.object();
        PgChatUnfurl u;
        u.done = true;
        u.title = PgJ::str(o, QStringLiteral("title"));
        u.desc = PgJ::str(o, QStringLiteral("description"));
        u.site = PgJ::str(o, QStringLiteral("siteName"));
        const QString image = PgJ::str(o, QStringLiteral("image"));
        if (image.startsWith(QLatin1String("https://")) || image.startsWith(QLatin1String("http://")))
            u.image = image;
        // A preview with neither title nor description has nothing to show and counts as failed.
        u.ok = o.value(QStringLiteral("ok")) == QJsonValue(true) && (!u.title.isEmpty() || !u.desc.isEmpty());
        m_unfurls.insert(url, u);
    } else if (env.status == 429 || env.status == 0) {
        // These two are treated as passing trouble: with the entry gone, a later rebuild of the
        // rows asks again.
        m_unfurls.remove(url);
    } else {
        // Other errors are final. A finished but failed entry stops further requests for this
        // address.
        m_unfurls.insert(url, PgChatUnfurl{true, false, {}, {}, {}, {}});
    }
    ++m_unfurlTick;
    emit unfurlsChanged();
}

bool PgChatModel::animatePicture(const QString &url) const
{
    return PgChatK::isGif(url) && !A11ySettings::read(m_settings).disableGif;
}

qreal PgChatModel::messageTextSize() const
{
    return PgChatK::textSize(A11ySettings::read(m_settings).chatScale);
}

QString PgChatModel::meetingIdText() const
{
    return MeetingIdText::grouped(m_detailsMeetingId);
}

QString PgChatModel::scheduledText() const
{
    return m_scheduledAt.isEmpty() ? QString() : PgDate::fmt(PgDate::parseIso(m_scheduledAt), true);
}

void PgChatModel::copyJoinLink() const
{
    if (!m_joinUrl.isEmpty())
        m_pasteboard.setText(m_joinUrl);
}

// An unknown address gives an empty entry with ok false. The texts are filled in even when the
// preview is hidden, so the view has to go by ok.
QVariantMap PgChatModel::unfurlFor(const QString &url) const
{
    const PgChatUnfurl u = m_unfurls.value(url);
    // Switched off, even previews already loaded stay hidden.
    const bool shown = u.done && u.ok && ChatSettings::read(m_settings).linkPreview;
    return {{QStringLiteral("ok"), shown},
            {QStringLiteral("title"), u.title},
            {QStringLiteral("desc"), u.desc},
            {QStringLiteral("site"), u.site},
            {QStringLiteral("image"), u.image}};
}

// Opens web links only. Strict parsing leaves a malformed address without a scheme, so it is
// ignored, as are file: and mailto: links.
void PgChatModel::openLink(const QString &url) const
{
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        PgOpen::url(m_workspace(), url);
}
