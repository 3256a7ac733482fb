// In-meeting chat: the service road with the chat token, the data-channel road, the echo
// bookkeeping that keeps a line from showing twice, unread lines and preview notices.
#include "MeetingSession.h"

#include "MtApi.h"
#include "MtChatApi.h"
#include "MtJson.h"

#include "AppState.h"
#include "SettingsStore.h"
#include "ShListModel.h"
#include "TdxLog.h"

#include <QRandomGenerator>
#include <QTextBoundaryFinder>

namespace {

// Upper bound on the lines kept in m_chat; appendChat drops the oldest ones beyond it.
constexpr int kChatMax = 500;
constexpr int kPendingMax = 200;
// Counted in graphemes by firstGraphemes, not in QChar units, so an emoji built from several code
// points uses up one of the 1000.
constexpr int kLineMax = 1000;

QString signedInToken()
{
    const auto &token = AppState::shared().token();
    return token ? *token : QString();
}

// The first `n` characters as a reader counts them.
QString firstGraphemes(const QString &text, int n)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype at = 0;
    while (count < n) {
        const qsizetype next = finder.toNextBoundary();
        // The finder gives -1 once it is past the end, so a text with fewer than n characters
        // comes back whole. For "abc" and n = 2 the boundaries are 1 and 2 and the result is "ab";
        // for n = 5 the fourth step gives -1 and "abc" is returned.
        if (next < 0)
            return text;
        at = next;
        ++count;
    }
    return text.left(at);
}

QString trimmedChat(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) {
        return c == u' ' || c == u'\n' || c == u'\r';
    };
    // Both loops stop where start meets end, so a text of blanks alone gives an empty string,
    // which sendChat refuses.
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString clockText(const QDateTime &at)
{
    return at.toLocalTime().toString(QStringLiteral("h:mm AP"));
}

} // namespace

// Rebuilds every row from m_chat and also emits stateChanged. The keys must match the role names
// given to ShListModel in initDataSide, which has to run first because it creates m_chatModel.
void MeetingSession::publishChat()
{
    QList<QVariantMap> rows;
    rows.reserve(m_chat.size());
    for (const MtChatMessage &m : m_chat)
        rows.append({{QStringLiteral("id"), m.id},
                     {QStringLiteral("who"), m.who},
                     {QStringLiteral("text"), m.text},
                     {QStringLiteral("mine"), m.mine},
                     {QStringLiteral("direct"), m.direct},
                     {QStringLiteral("clock"), m.clock},
                     {QStringLiteral("clientMsgId"), m.clientMsgId},
                     {QStringLiteral("notSent"), m.notSent.value_or(QString())},
                     {QStringLiteral("failed"), m.notSent.has_value()}});
    m_chatModel->setRows(std::move(rows));
    emit stateChanged();
}

// Leaves m_chatUnread alone. openChatTo and toggleChatPanel write m_panel themselves when they
// open the chat, so that the panel and the zeroed count go out in one stateChanged.
void MeetingSession::setPanel(MtPanel panel)
{
    if (m_panel == panel)
        return;
    m_panel = panel;
    emit stateChanged();
}

void MeetingSession::sendChat(const QString &raw)
{
    // The host may write even while chat is turned off for the others.
    if (!m_mtPhase.is(MtPhase::Kind::Room) || (!m_isHost && !security().allowChat))
        return;
    QString text = trimmedChat(raw);
    if (text.isEmpty())
        return;
    // Cut before either road is chosen, so the text sent and the line shown are the same.
    text = firstGraphemes(text, kLineMax);
    if (chatTrySendThroughServer(text))
        return;
    sendChatDirect(text);
    appendChat(QStringLiteral("You"), text, true, m_chatToId.isEmpty() ? QString() : m_chatToName, QString());
}

// True means the service road has taken the message, not that it was delivered: the post is still
// running, and a failure appears later as notSent on the line. False means nothing was queued or
// shown, and the caller must send directly.
bool MeetingSession::chatTrySendThroughServer(const QString &text)
{
    if (m_chatLegacy || m_meetingId.isEmpty())
        return false;
    // A signed-in host can post with the account token; everybody else needs the chat token.
    if (!((m_isHost && !signedInToken().isEmpty()) || !m_chatToken.isEmpty()))
        return false;
    if (!m_chatToId.isEmpty() && !tileShown(m_chatToId))
        return false;
    const QString id = newClientMsgId();
    // The order matters: chatRoomPost gives up on an id with no pending entry, and setChatNotSent
    // needs the line to be in m_chat before it can mark it.
    pushPending(id, {text, m_chatToId, m_chatToName, false});
    appendChat(QStringLiteral("You"), text, true, m_chatToId.isEmpty() ? QString() : m_chatToName, id);
    chatRoomPost(id);
    return true;
}

void MeetingSession::pushPending(const QString &id, ChatPending entry)
{
    m_chatPending[id] = std::move(entry);
    // Ids of one meeting sort by time: the smallest is the oldest.
    while (int(m_chatPending.size()) > kPendingMax)
        m_chatPending.erase(m_chatPending.begin());
}

void MeetingSession::sendChatDirect(const QString &text)
{
    const double ts = double(m_deps.clock->now().toMSecsSinceEpoch());
    if (!m_chatToId.isEmpty()) {
        // The addressee may have left since being picked. The notice names them, so it must come
        // before the name is cleared.
        if (!tileShown(m_chatToId)) {
            showNotice(m_chatToName + QStringLiteral(" is no longer in the meeting."), 2500,
                       noticeKind(QStringLiteral(" is no longer in the meeting.")));
            m_chatToId.clear();
            m_chatToName.clear();
            emit stateChanged();
            return;
        }
        sendRoomData(QStringLiteral("chat"),
                     {{QStringLiteral("text"), text},
                      {QStringLiteral("ts"), ts},
                      {QStringLiteral("private"), true},
                      {QStringLiteral("to"), m_chatToId}},
                     {m_chatToId});
        return;
    }
    sendRoomData(QStringLiteral("chat"), {{QStringLiteral("text"), text}, {QStringLiteral("ts"), ts}});
}

// Joins the clock in milliseconds, a running counter and a random number from 0 to 999999, for
// example "n-1700000000000-3-41" for the third id. The counter keeps two ids from the same
// millisecond apart.
QString MeetingSession::newClientMsgId()
{
    return QStringLiteral("n-") + QString::number(m_deps.clock->now().toMSecsSinceEpoch()) + u'-' +
           QString::number(++m_chatSeq) + u'-' + QString::number(QRandomGenerator::global()->bounded(1000000));
}

// Sets the failure reason on the line with this id, or clears it when given nullopt, and publishes
// only on a change. Does nothing if the line has already been trimmed from m_chat. Pass a real id:
// lines without one store an empty string and would match an empty argument.
void MeetingSession::setChatNotSent(const QString &clientMsgId, const std::optional<QString> &reason)
{
    for (MtChatMessage &m : m_chat) {
        if (m.clientMsgId == clientMsgId) {
            if (m.notSent != reason) {
                m.notSent = reason;
                publishChat();
            }
            return;
        }
    }
}

// A failed post leaves its entry in m_chatPending, so calling this again with the same id sends
// the same text again under that id. The old failure mark is cleared first.
void MeetingSession::chatRoomPost(const QString &clientMsgId)
{
    if (!m_chatPending.count(clientMsgId))
        return;
    setChatNotSent(clientMsgId, std::nullopt);
    runChatPost(clientMsgId);
}

// Posts one pending message and settles its entry. The id is taken by value because the coroutine
// outlives the caller's string.
QCoro::Task<> MeetingSession::runChatPost(QString id)
{
    QPointer<MeetingSession> self(this);
    // The entry, meeting id and tokens are copied before the first co_await, since the session may
    // change or go away while the request runs.
    const ChatPending entry = m_chatPending.at(id);
    const QString meetingId = m_meetingId;
    const QString chatToken = m_chatToken;
    const QString bearer = m_isHost ? signedInToken() : QString();
    QJsonObject body{{QStringLiteral("text"), entry.text}, {QStringLiteral("clientMsgId"), id}};
    if (!entry.to.isEmpty())
        body.insert(QStringLiteral("to"), entry.to);
    // Tests self first, so the members are not read after the session is destroyed. Leaving the
    // room or entering another meeting also makes the answer void.
    auto stillHere = [&] {
        return self && m_mtPhase.is(MtPhase::Kind::Room) && m_meetingId == meetingId;
    };
    MtApiResult result;
    if (!bearer.isEmpty()) {
        // The host's identity comes from m_chatIdentity if set, else from the user id: id "42"
        // gives "host-42-native". With neither known, /auth/me is asked once and the id is kept in
        // m_meUserId for later posts.
        QString from = m_chatIdentity;
        if (from.isEmpty() && !m_meUserId.isEmpty())
            from = QStringLiteral("host-") + m_meUserId + QStringLiteral("-native");
        if (from.isEmpty()) {
            const MtApiResult me = co_await MtApi::call(QStringLiteral("GET"), QStringLiteral("/auth/me"));
            if (!self)
                co_return;
            if (me.ok)
                m_meUserId = MtJson::str(me.object(), QStringLiteral("id"));
            if (!stillHere())
                co_return;
            if (!m_meUserId.isEmpty())
                from = QStringLiteral("host-") + m_meUserId + QStringLiteral("-native");
        }
        // If the lookup failed too, the message still goes out, just without fromIdentity.
        if (!from.isEmpty())
            body.insert(QStringLiteral("fromIdentity"), from);
        result = co_await MtApi::postChat(meetingId, body, bearer, QString());
        if (!self)
            co_return;
        // A refused account token gets one second try with the chat token, using the same body and
        // therefore the same clientMsgId.
        if (result.status == 401 && !chatToken.isEmpty() && stillHere()) {
            result = co_await MtApi::postChat(meetingId, body, QString(), chatToken);
            if (!self)
                co_return;
        }
    } else {
        result = co_await MtApi::postChat(meetingId, body, QString(), chatToken);
        if (!self)
            co_return;
    }
    if (!stillHere())
        co_return;
    // Looked up again because the map may have been trimmed or cleared during the wait.
    const auto it = m_chatPending.find(id);
    if (it == m_chatPending.end())
        co_return;
    if (result.ok) {
        const QString sid = MtJson::str(result.object(), QStringLiteral("id"));
        // Remembering the service's id makes chatHandleServerPacket skip the echo if it arrives
        // after this answer. An echo that came earlier was matched by clientMsgId.
        if (!sid.isEmpty())
            m_chatSeen.insert(sid);
        it->second.done = true;
    } else if (result.status == 404) {
        // A 404 switches to the data channel until dataOnRoomEntry resets the flag. This message
        // is sent again that way, without appendChat, because its line is already on screen.
        m_chatLegacy = true;
        set(m_chatSavedNote, false);
        it->second.done = true;
        const double ts = double(m_deps.clock->now().toMSecsSinceEpoch());
        if (!it->second.to.isEmpty())
            sendRoomData(QStringLiteral("chat"),
                         {{QStringLiteral("text"), it->second.text},
                          {QStringLiteral("ts"), ts},
                          {QStringLiteral("private"), true},
                          {QStringLiteral("to"), it->second.to}},
                         {it->second.to});
        else
            sendRoomData(QStringLiteral("chat"),
                         {{QStringLiteral("text"), it->second.text}, {QStringLiteral("ts"), ts}});
    } else {
        // The entry stays not done, so a late echo can still match it and clear the mark.
        setChatNotSent(id, result.message(QStringLiteral("The message was not sent.")));
    }
}

// Returns true when the packet is in the service's form (v of 2 or more), even if it is then
// ignored as a repeat or for having a sender. False leaves a plain chat packet to onDataMessage.
bool MeetingSession::chatHandleServerPacket(const QString &fromId, const QJsonObject &packet)
{
    const QJsonValue v = packet.value(QStringLiteral("v"));
    const bool serviceForm = v.isDouble() && v.toDouble() >= 2;
    if (!serviceForm)
        return false;
    // The service's form counts only without a sender; a participant's packet using it is
    // swallowed.
    if (!fromId.isEmpty())
        return true;
    const QString id = MtJson::str(packet, QStringLiteral("id"));
    if (!id.isEmpty() && m_chatSeen.contains(id))
        return true;
    const QString text = MtJson::str(packet, QStringLiteral("text"));
    const QString clientMsgId = MtJson::str(packet, QStringLiteral("clientMsgId"));
    const QString fromIdentity = MtJson::str(packet, QStringLiteral("fromIdentity"));
    const QString fromName = MtJson::str(packet, QStringLiteral("fromName"));
    const bool priv = MtJson::flag(packet, QStringLiteral("private")).value_or(false);
    const QString toName = MtJson::str(packet, QStringLiteral("toName"));
    const bool mine = (!m_chatIdentity.isEmpty() && fromIdentity == m_chatIdentity) ||
                      (m_isHost && !m_meUserId.isEmpty() &&
                       fromIdentity == QStringLiteral("host-") + m_meUserId + QStringLiteral("-native"));
    // A host who does not yet know their own chat identity cannot tell which host- sender is them.
    // This only permits the text match below; it never marks a line as mine.
    const bool hostEcho = m_chatIdentity.isEmpty() && m_isHost && fromIdentity.startsWith(QLatin1String("host-"));
    auto match = m_chatPending.end();
    if (!clientMsgId.isEmpty()) {
        match = m_chatPending.find(clientMsgId);
    } else if (mine || hostEcho) {
        // Takes the first unfinished entry with the same text. If "ok" was sent twice, the first
        // echo finishes one entry and the second echo finds the other.
        match = std::find_if(m_chatPending.begin(), m_chatPending.end(),
                             [&](const auto &e) { return !e.second.done && e.second.text == text; });
    }
    if (!id.isEmpty())
        m_chatSeen.insert(id);
    if (match != m_chatPending.end()) {
        // An echo shows that the service has the message, so a failure mark set by a lost answer
        // is removed and no second line is added.
        match->second.done = true;
        setChatNotSent(match->first, std::nullopt);
        return true;
    }
    if (text.isEmpty())
        return true;
    // An own message with no pending entry here has no line to match, so it is added as a new one.
    if (mine) {
        appendChat(QStringLiteral("You"), text, true, priv ? toName : QString(), QString());
    } else {
        const QString name = fromName.isEmpty() ? QStringLiteral("Guest") : fromName;
        appendChat(name, text, false, priv ? name : QString(), QString());
    }
    return true;
}

// A non-empty dmPeer makes the line private. With peer "Ana" an own line is headed "Me to Ana",
// while an incoming one from "Ana" reads "Ana to Me". Sound and announcement are for incoming
// lines only.
int MeetingSession::appendChat(const QString &name, const QString &text, bool mine, const QString &dmPeer,
                               const QString &clientMsgId)
{
    MtChatMessage line;
    line.direct = !dmPeer.isEmpty();
    if (mine) {
        line.who = dmPeer.isEmpty() ? QStringLiteral("You") : QStringLiteral("Me to ") + dmPeer;
    } else {
        chatSound();
        a11yAnnounce(
            line.direct ? QStringLiteral("chatPrivate") : QStringLiteral("chatPublic"),
            (line.direct ? QStringLiteral("Private chat message from ") : QStringLiteral("Chat message from ")) + name,
            false);
        line.who = line.direct ? name + QStringLiteral(" to Me") : name;
    }
    line.id = ++m_chatMsgSeq;
    line.text = text;
    line.mine = mine;
    line.clock = clockText(m_deps.clock->now());
    line.clientMsgId = clientMsgId;
    m_chat.append(line);
    while (m_chat.size() > kChatMax)
        m_chat.removeFirst();
    // Own lines never count as unread. The ChatSettings panel is not the chat itself, so lines
    // arriving there do count.
    if (m_panel != MtPanel::Chat && !mine) {
        ++m_chatUnread;
        if (SettingsStore::shared().boolValue(QStringLiteral("meetings.chatPreviews"), true)) {
            // A text of 100 units is previewed as its first 80 plus an ellipsis; one of exactly 80
            // is shown whole.
            const QString shown = text.size() > 80 ? text.left(80) + QStringLiteral("…") : text;
            showNotice(line.who + QStringLiteral(": ") + shown, 2500, 0);
        }
    }
    // Its stateChanged also carries the new unread count.
    publishChat();
    return line.id;
}

void MeetingSession::openChatTo(const QString &identity, const QString &name)
{
    // Both limits bind participants only, and a refusal leaves the open panel and the addressee as
    // they were.
    if (!m_isHost && !security().allowChat) {
        showNotice(QStringLiteral("Chat is turned off."), 2500, noticeKind(QStringLiteral("Chat is turned off.")));
        return;
    }
    if (!m_isHost && !security().allowPrivateChat) {
        const QString text = QStringLiteral("The host allows messages to everyone only.");
        showNotice(text, 2500, noticeKind(text));
        return;
    }
    m_chatToId = identity;
    m_chatToName = name;
    m_panel = MtPanel::Chat;
    m_chatUnread = 0;
    emit stateChanged();
    TdxLog::line(QStringLiteral("meeting: chat panel opened"));
}

// Closes from the chat or its settings, and opens from any other panel. The addressee chosen in
// openChatTo is kept.
void MeetingSession::toggleChatPanel()
{
    if (m_panel == MtPanel::Chat || m_panel == MtPanel::ChatSettings) {
        setPanel(MtPanel::None);
        return;
    }
    m_panel = MtPanel::Chat;
    m_chatUnread = 0;
    emit stateChanged();
    TdxLog::line(QStringLiteral("meeting: chat panel opened"));
}
