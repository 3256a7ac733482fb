// In-meeting chat: the service road with the chat token, the data-channel road, the echo
// bookkeeping that keeps a line from showing twice, unread lines and preview notices.
#include "MeetingChat.h"

#include "MeetingSettings.h"
#include "NotifySettings.h"
#include "MeetingDataChannel.h"
#include "MtApi.h"
#include "MtChatApi.h"
#include "MtClock.h"
#include "MtJson.h"
#include "MtSounds.h"

#include "AppState.h"
#include "SettingsStore.h"
#include "ShText.h"
#include "TdxLog.h"

#include <QPointer>
#include <QRandomGenerator>

namespace {

constexpr int kChatMax = 500;
constexpr int kSpokenChatMax = 160;
constexpr int kPendingMax = 200;
constexpr int kLineMax = 1000;
constexpr qint64 kChatCueGapMs = 400;

QString signedInToken(const AppState &state)
{
    const auto &token = state.token();
    return token ? *token : QString();
}

QString trimmedChat(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) {
        return c == u' ' || c == u'\n' || c == u'\r';
    };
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

MeetingChat::MeetingChat(MtClock &clock, MeetingDataChannel &data, Host &host, SettingsStore &settings, AppState &state,
                         QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_data(data)
    , m_host(host)
    , m_settings(settings)
    , m_state(state)
    , m_model(new ShRowModel<MtChatMessage>(this))
{
}

QAbstractListModel *MeetingChat::model() const
{
    return m_model;
}

void MeetingChat::setPanel(MtPanel panel)
{
    if (m_panel == panel)
        return;
    m_panel = panel;
    emit panelChanged();
}

void MeetingChat::showSample(const QList<MtChatMessage> &messages)
{
    m_model->setRows(messages);
    m_msgSeq = int(messages.size());
    setUnread(0);
    emit messagesChanged();
}

void MeetingChat::setUnread(int n)
{
    if (m_unread == n)
        return;
    m_unread = n;
    emit unreadChanged();
}

void MeetingChat::setTo(const QString &id, const QString &name)
{
    if (m_toId == id && m_toName == name)
        return;
    m_toId = id;
    m_toName = name;
    emit toChanged();
}

void MeetingChat::clearLocal()
{
    if (m_model->count() == 0)
        return;
    m_model->setRows({});
    emit messagesChanged();
}

void MeetingChat::clearTo()
{
    if (!m_toId.isEmpty())
        setTo(QString(), QString());
}

void MeetingChat::setSavedNote(bool on)
{
    if (m_savedNote == on)
        return;
    m_savedNote = on;
    emit savedNoteChanged();
}

void MeetingChat::onRoomEntry()
{
    setSavedNote(!m_host.chatToken().isEmpty());
    m_seen.clear();
    m_pending.clear();
    m_postQueue.clear();
    m_legacy = false;
    setPanel(MtPanel::None);
}

void MeetingChat::peerLeft(const QString &identity)
{
    if (!m_toId.isEmpty() && m_toId == identity)
        clearTo();
}

void MeetingChat::sendChat(const QString &raw)
{
    if (!m_host.inRoom() || (!m_host.isHost() && !m_security.allowChat))
        return;
    QString text = trimmedChat(raw);
    if (text.isEmpty())
        return;
    text = ShText::firstGraphemes(text, kLineMax);
    if (chatTrySendThroughServer(text))
        return;
    sendChatDirect(text);
    appendChat(QStringLiteral("You"), text, true, m_toId.isEmpty() ? QString() : m_toName, QString());
}

bool MeetingChat::chatTrySendThroughServer(const QString &text)
{
    if (m_legacy || m_host.meetingId().isEmpty())
        return false;
    if (!((m_host.isHost() && !signedInToken(m_state).isEmpty()) || !m_host.chatToken().isEmpty()))
        return false;
    if (!m_toId.isEmpty() && !m_data.tileShown(m_toId))
        return false;
    const QString id = newClientMsgId();
    pushPending(id, {text, m_toId, m_toName, false});
    appendChat(QStringLiteral("You"), text, true, m_toId.isEmpty() ? QString() : m_toName, id);
    chatRoomPost(id);
    return true;
}

void MeetingChat::pushPending(const QString &id, Pending entry)
{
    m_pending[id] = std::move(entry);
    // Ids of one meeting sort by time: the smallest is the oldest.
    while (int(m_pending.size()) > kPendingMax)
        m_pending.erase(m_pending.begin());
}

void MeetingChat::sendChatDirect(const QString &text)
{
    const double ts = double(m_clock.now().toMSecsSinceEpoch());
    if (!m_toId.isEmpty()) {
        if (!m_data.tileShown(m_toId)) {
            m_host.noticeFor(m_toName + QStringLiteral(" is no longer in the meeting."), 2500);
            clearTo();
            return;
        }
        m_data.sendRoomData(QStringLiteral("chat"),
                            {{QStringLiteral("text"), text},
                             {QStringLiteral("ts"), ts},
                             {QStringLiteral("private"), true},
                             {QStringLiteral("to"), m_toId}},
                            {m_toId});
        return;
    }
    m_data.sendRoomData(QStringLiteral("chat"), {{QStringLiteral("text"), text}, {QStringLiteral("ts"), ts}}, {});
}

QString MeetingChat::newClientMsgId()
{
    return QStringLiteral("n-") + QString::number(m_clock.now().toMSecsSinceEpoch()) + u'-' + QString::number(++m_seq) +
           u'-' + QString::number(QRandomGenerator::global()->bounded(1000000));
}

void MeetingChat::setChatNotSent(const QString &clientMsgId, const std::optional<QString> &reason)
{
    const QList<MtChatMessage> &lines = m_model->rows();
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].clientMsgId == clientMsgId) {
            MtChatMessage line = lines[i];
            line.notSent = reason;
            if (m_model->change(i, std::move(line)))
                emit messagesChanged();
            return;
        }
    }
}

void MeetingChat::chatRoomPost(const QString &clientMsgId)
{
    if (!m_pending.count(clientMsgId))
        return;
    setChatNotSent(clientMsgId, std::nullopt);
    // Two posts in flight may reach the service in either order, and the room would then see
    // this sender's lines swapped.
    if (!m_postQueue.contains(clientMsgId))
        m_postQueue.append(clientMsgId);
    if (!m_posting)
        pumpChatPosts();
}

QCoro::Task<> MeetingChat::pumpChatPosts()
{
    QPointer<MeetingChat> self(this);
    m_posting = true;
    while (!m_postQueue.isEmpty()) {
        const QString id = m_postQueue.takeFirst();
        if (!m_pending.count(id))
            continue;
        co_await runChatPost(id);
        if (!self)
            co_return;
    }
    m_posting = false;
}

QCoro::Task<> MeetingChat::runChatPost(QString id)
{
    QPointer<MeetingChat> self(this);
    const Pending entry = m_pending.at(id);
    const QString meetingId = m_host.meetingId();
    const QString chatToken = m_host.chatToken();
    const QString bearer = m_host.isHost() ? signedInToken(m_state) : QString();
    QJsonObject body{{QStringLiteral("text"), entry.text}, {QStringLiteral("clientMsgId"), id}};
    if (!entry.to.isEmpty())
        body.insert(QStringLiteral("to"), entry.to);
    auto stillHere = [&] {
        return self && m_host.inRoom() && m_host.meetingId() == meetingId;
    };
    MtApiResult result;
    if (!bearer.isEmpty()) {
        QString from = m_host.chatIdentity();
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
        if (!from.isEmpty())
            body.insert(QStringLiteral("fromIdentity"), from);
        result = co_await MtApi::postChat(meetingId, body, bearer, QString());
        if (!self)
            co_return;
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
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        co_return;
    if (result.ok) {
        const QString sid = MtJson::str(result.object(), QStringLiteral("id"));
        if (!sid.isEmpty())
            m_seen.insert(sid);
        it->second.done = true;
    } else if (result.status == 404) {
        m_legacy = true;
        setSavedNote(false);
        it->second.done = true;
        const double ts = double(m_clock.now().toMSecsSinceEpoch());
        if (!it->second.to.isEmpty())
            m_data.sendRoomData(QStringLiteral("chat"),
                                {{QStringLiteral("text"), it->second.text},
                                 {QStringLiteral("ts"), ts},
                                 {QStringLiteral("private"), true},
                                 {QStringLiteral("to"), it->second.to}},
                                {it->second.to});
        else
            m_data.sendRoomData(QStringLiteral("chat"),
                                {{QStringLiteral("text"), it->second.text}, {QStringLiteral("ts"), ts}}, {});
    } else {
        setChatNotSent(id, result.message(QStringLiteral("The message was not sent.")));
    }
}

void MeetingChat::receive(const QString &fromId, const QString &name, const QJsonObject &packet)
{
    if (chatHandleServerPacket(fromId, packet))
        return;
    const QString text = MtJson::str(packet, QStringLiteral("text"));
    if (text.isEmpty())
        return;
    const bool priv = MtJson::flag(packet, QStringLiteral("private")).value_or(false);
    appendChat(name, text, false, priv ? name : QString(), QString());
}

bool MeetingChat::chatHandleServerPacket(const QString &fromId, const QJsonObject &packet)
{
    const QJsonValue v = packet.value(QStringLiteral("v"));
    const bool serviceForm = v.isDouble() && v.toDouble() >= 2;
    if (!serviceForm)
        return false;
    if (!fromId.isEmpty())
        return true;
    const QString id = MtJson::str(packet, QStringLiteral("id"));
    if (!id.isEmpty() && m_seen.contains(id))
        return true;
    const QString text = MtJson::str(packet, QStringLiteral("text"));
    const QString clientMsgId = MtJson::str(packet, QStringLiteral("clientMsgId"));
    const QString fromIdentity = MtJson::str(packet, QStringLiteral("fromIdentity"));
    const QString fromName = MtJson::str(packet, QStringLiteral("fromName"));
    const bool priv = MtJson::flag(packet, QStringLiteral("private")).value_or(false);
    const QString toName = MtJson::str(packet, QStringLiteral("toName"));
    const QString chatIdentity = m_host.chatIdentity();
    const bool host = m_host.isHost();
    const bool mine = (!chatIdentity.isEmpty() && fromIdentity == chatIdentity) ||
                      (host && !m_meUserId.isEmpty() &&
                       fromIdentity == QStringLiteral("host-") + m_meUserId + QStringLiteral("-native"));
    const bool hostEcho = chatIdentity.isEmpty() && host && fromIdentity.startsWith(QLatin1String("host-"));
    auto match = m_pending.end();
    if (!clientMsgId.isEmpty()) {
        match = m_pending.find(clientMsgId);
    } else if (mine || hostEcho) {
        match = std::find_if(m_pending.begin(), m_pending.end(),
                             [&](const auto &e) { return !e.second.done && e.second.text == text; });
    }
    if (!id.isEmpty())
        m_seen.insert(id);
    if (match != m_pending.end()) {
        match->second.done = true;
        setChatNotSent(match->first, std::nullopt);
        return true;
    }
    if (text.isEmpty())
        return true;
    if (mine) {
        appendChat(QStringLiteral("You"), text, true, priv ? toName : QString(), QString());
    } else {
        const QString name = fromName.isEmpty() ? QStringLiteral("Guest") : fromName;
        appendChat(name, text, false, priv ? name : QString(), QString());
    }
    return true;
}

int MeetingChat::appendChat(const QString &name, const QString &text, bool mine, const QString &dmPeer,
                            const QString &clientMsgId)
{
    MtChatMessage line;
    line.direct = !dmPeer.isEmpty();
    if (mine) {
        line.who = dmPeer.isEmpty() ? QStringLiteral("You") : QStringLiteral("Me to ") + dmPeer;
    } else {
        chatSound();
        // The words too, so the line need not be looked for; a long one is cut short.
        const QString said = text.size() > kSpokenChatMax ? text.left(kSpokenChatMax) + QStringLiteral("…") : text;
        m_host.a11yAnnounce(
            line.direct ? QStringLiteral("chatPrivate") : QStringLiteral("chatPublic"),
            (line.direct ? QStringLiteral("Private chat message from ") : QStringLiteral("Chat message from ")) + name +
                QStringLiteral(": ") + said,
            false);
        line.who = line.direct ? name + QStringLiteral(" to Me") : name;
    }
    line.id = ++m_msgSeq;
    line.text = text;
    line.mine = mine;
    line.clock = clockText(m_clock.now());
    line.clientMsgId = clientMsgId;
    m_model->append(line);
    while (m_model->count() > kChatMax)
        m_model->remove(0);
    QString preview;
    if (!mine && MeetingSettings::read(m_settings).chatPreviews)
        preview = line.who + QStringLiteral(": ") + (text.size() > 80 ? text.left(80) + QStringLiteral("…") : text);
    if (m_panel != MtPanel::Chat && !mine) {
        setUnread(m_unread + 1);
        if (!preview.isEmpty())
            m_host.infoNotice(preview, 2500);
    }
    emit messagesChanged();
    // The share bar counts lines even with the panel open: while sharing, the panel is out of sight.
    if (!mine)
        emit lineCame(preview);
    return line.id;
}

void MeetingChat::openChatTo(const QString &identity, const QString &name)
{
    if (!m_host.isHost() && !m_security.allowChat) {
        m_host.noticeFor(QStringLiteral("Chat is turned off."), 2500);
        return;
    }
    if (!m_host.isHost() && !m_security.allowPrivateChat) {
        m_host.noticeFor(QStringLiteral("The host allows messages to everyone only."), 2500);
        return;
    }
    setTo(identity, name);
    setPanel(MtPanel::Chat);
    setUnread(0);
    TdxLog::line(QStringLiteral("meeting: chat panel opened"));
}

void MeetingChat::toggleChatPanel()
{
    if (m_panel == MtPanel::Chat || m_panel == MtPanel::ChatSettings) {
        setPanel(MtPanel::None);
        return;
    }
    setPanel(MtPanel::Chat);
    setUnread(0);
    TdxLog::line(QStringLiteral("meeting: chat panel opened"));
}

void MeetingChat::chatSound()
{
    const QDateTime now = m_clock.now();
    if (!NotifySettings::read(m_settings).chatSound)
        return;
    if (m_cueAt.isValid() && m_cueAt.msecsTo(now) < kChatCueGapMs)
        return;
    m_cueAt = now;
    m_host.playCue(MtSounds::Chat);
}
