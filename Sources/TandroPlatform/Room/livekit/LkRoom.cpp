#include "LkRoom.h"

#include "LkSignalClient.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>

#include <algorithm>
#include <cmath>

namespace tandro::livekit {

namespace {
// livekit-client gives a peer connection this long to come up after the join.
constexpr int kPeerTimeoutMs = 15000;
// A first join that is not up by then fails, from connectTo() on: the user is told why within 15 s.
constexpr int kFirstJoinTimeoutMs = 14000;

// TANDRO_FIRST_JOIN_MS gives the first join longer on a test machine loaded far past its cores.
int firstJoinTimeoutMs()
{
    static const int ms = [] {
        bool ok = false;
        const int v = qEnvironmentVariableIntValue("TANDRO_FIRST_JOIN_MS", &ok);
        return ok && v > 0 ? v : kFirstJoinTimeoutMs;
    }();
    return ms;
}
constexpr int kClientProtocol = 16;
// A publisher offer the server has not answered by then is made again.
constexpr int kAnswerWaitMs = 8000;
// How often the local addresses are compared with those the session came up on.
constexpr int kAddressWatchMs = 1000;
// What the room relays from one sender each second, and the burst it allows on top. Past what
// it lets wait, the room asks the sender to rejoin and what waited is lost: this side keeps
// within the budget (its bursts a little short of the room's), and holds the backlog itself.
constexpr double kPacketsPerS = 50;
constexpr double kPacketBurst = 150;
constexpr double kBytesPerS = 1 << 20;
constexpr double kByteBurst = 3 << 19;
constexpr double kDeliveriesPerS = 4000;
constexpr double kDeliveryBurst = 6000;
// Reliable messages this side holds back, at most (about forty seconds of the room's pace);
// past it a send is refused, so its caller knows.
constexpr qsizetype kReliableQueued = 2000;
constexpr qsizetype kReliableQueuedBytes = 8 << 20;

// Every address but loopback and link-local ones, sorted.
QStringList localAddresses()
{
    QStringList out;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (!a.isLoopback() && !a.isLinkLocal())
            out << a.toString();
    out.sort();
    return out;
}

QString str(const std::string &s)
{
    return QString::fromStdString(s);
}
} // namespace

LkRoom::LkRoom(QObject *parent)
    : QObject(parent)
{
    m_retry.setSingleShot(true);
    m_retry.callOnTimeout(this, [this] { startAttempt(false); });
    m_addressWatch.setInterval(kAddressWatchMs);
    m_addressWatch.callOnTimeout(this, &LkRoom::checkAddresses);
    m_pace.setSingleShot(true);
    m_pace.callOnTimeout(this, &LkRoom::pumpReliable);
    m_answerWait.setSingleShot(true);
    m_answerWait.callOnTimeout(this, [this] {
        if (!m_offerOut || !m_publisher || !m_signalJoined)
            return;
        qWarning("livekit: the publisher offer %u had no answer in %d ms: offering again", m_publisherOfferId,
                 kAnswerWaitMs);
        m_offerOut = false;
        m_offerAgain = false;
        renegotiate();
    });
    m_tokens.packets = kPacketBurst;
    m_tokens.bytes = kByteBurst;
    m_tokens.deliveries = kDeliveryBurst;
    m_budgetClock.start();
    m_joinDeadline.setSingleShot(true);
    m_joinDeadline.callOnTimeout(this, [this] {
        if (m_state != State::Connecting) {
            qInfo("livekit: a rejoin got no further in %d ms (%s, join answer %s): trying again", kPeerTimeoutMs,
                  qUtf8Printable(peersText()), m_signalJoined ? "came" : "missing");
            scheduleRejoin();
            return;
        }
        // Without a join answer the server (or the way to it) is silent.
        if (!m_signalJoined) {
            failFirstJoin(ErrorCode::Timeout, noAnswerText());
            return;
        }
        if (m_joinWaitsForChannels) {
            qWarning("livekit: the data channels did not open (%s)", qUtf8Printable(peersText()));
            failFirstJoin(ErrorCode::Timeout, noChannelsText());
            return;
        }
        // Media that is up found its path (the user may hear the others already): a loaded machine
        // is slow to open the data channels, which get a peer's own time on top.
        if (mediaConnected()) {
            qInfo("livekit: media is up but the data channels are not open yet (%s): waiting %d ms more",
                  qUtf8Printable(peersText()), kPeerTimeoutMs);
            m_joinWaitsForChannels = true;
            m_joinDeadline.start(kPeerTimeoutMs);
            return;
        }
        // A join answer and no media: it found no way.
        failFirstJoin(ErrorCode::Network, noPathText());
    });
}

LkRoom::~LkRoom()
{
    teardown();
    dropReliable();
}

void LkRoom::connectTo(const QUrl &url, const QString &token)
{
    teardown();
    dropReliable();
    m_url = url;
    m_token = token;
    m_state = State::Connecting;
    m_attempt = 0;
    m_leaveReason = ::livekit::UNKNOWN_REASON;
    m_serverWentAway = false;
    m_remotes.clear();
    m_localSid.clear();
    m_clock.start();
    m_joinWaitsForChannels = false;
    // One deadline for the whole first join, whatever its attempts do meanwhile.
    m_joinDeadline.start(firstJoinTimeoutMs());
    startAttempt(false);
}

void LkRoom::disconnectFrom()
{
    if (m_signal && m_signal->isOpen())
        m_signal->sendLeave();
    teardown();
    m_state = State::Idle;
    dropReliable();
}

void LkRoom::startAttempt(bool resume)
{
    m_resuming = resume;
    if (resume) {
        m_joinDeadline.start(kPeerTimeoutMs);
        openSignal(QString(), true);
        return;
    }
    // teardown() stops the deadline: a rejoin's own starts after it. The first join's runs on.
    const int firstJoinLeft = m_state == State::Connecting && m_joinDeadline.isActive()
        ? m_joinDeadline.remainingTime() : -1;
    teardown();
    m_joinDeadline.start(firstJoinLeft >= 0 ? firstJoinLeft : kPeerTimeoutMs);
    makePublisher();
}

QString LkRoom::noAnswerText()
{
    return tr("The meeting server did not answer.");
}

QString LkRoom::noPathText()
{
    return tr("No network path to the meeting.");
}

QString LkRoom::noChannelsText()
{
    return tr("The meeting's data connection did not open.");
}

QString LkRoom::peersText() const
{
    QStringList out;
    for (const LkPeer *peer : {m_publisher, m_subscriber})
        if (peer)
            out << peer->stateText();
    return out.join(QStringLiteral("; "));
}

bool LkRoom::mediaConnected() const
{
    return (m_publisher && m_publisher->transportConnected()) || (m_subscriber && m_subscriber->transportConnected());
}

void LkRoom::failFirstJoin(ErrorCode code, const QString &text)
{
    // The server gave this client a seat: it frees it now rather than at its own timeout.
    if (m_signal && m_signal->isOpen())
        m_signal->sendLeave();
    teardown();
    m_state = State::Idle;
    dropReliable();
    Q_EMIT failed(code, text);
}

// The publisher peer opens the data channels; its first offer rides in the join request.
void LkRoom::makePublisher()
{
    m_publisher = new LkPeer(QStringLiteral("publisher"), this);
    if (!m_publisher->isValid()) {
        const QString why = m_publisher->errorString();
        teardown();
        m_state = State::Idle;
        Q_EMIT failed(ErrorCode::Media, why);
        return;
    }
    connect(m_publisher, &LkPeer::localDescription, this, [this](const QString &type, const QString &sdp) {
        if (type != QLatin1String("offer"))
            return;
        // A later offer renegotiates the tracks on the open session.
        if (m_signal && m_signalJoined && !m_publisherOffer.isEmpty()) {
            ::livekit::SignalRequest offer;
            offer.mutable_offer()->set_type("offer");
            offer.mutable_offer()->set_sdp(sdp.toStdString());
            offer.mutable_offer()->set_id(++m_publisherOfferId);
            m_signal->send(offer);
            m_answerWait.start(kAnswerWaitMs);
            return;
        }
        m_publisherOffer = sdp;
        m_publisherOfferId = 1;
        // A renegotiation waits for the join offer's answer: one offer out at a time.
        m_offerOut = true;
        openSignal(sdp, false);
    });
    connect(m_publisher, &LkPeer::localCandidate, this, [this](int mline, const QString &mid, const QString &c) {
        sendTrickle(::livekit::PUBLISHER, mline, mid, c);
    });
    connect(m_publisher, &LkPeer::dataReceived, this, &LkRoom::onData);
    connect(m_publisher, &LkPeer::channelsOpened, this, &LkRoom::checkReady);
    connect(m_publisher, &LkPeer::connectionFailed, this, [this] {
        // A first join whose media cannot connect fails: only a joined room tries again.
        if (m_state == State::Connecting)
            failFirstJoin(ErrorCode::Network, noPathText());
        else
            scheduleRejoin();
    });
    if (m_incoming)
        m_publisher->setIncoming(m_incoming);
    m_publisher->createDataChannels(false);
    Q_EMIT publisherReplaced();
    // Its offer rides in the join request, but gathering waits for the ICE servers of the answer.
    m_publisher->holdOffers();
    m_publisher->createOffer();
}

void LkRoom::openSignal(const QString &offerSdp, bool resume)
{
    if (m_signal)
        m_signal->deleteLater();
    m_signal = new LkSignalClient([this] { return m_token; }, this);
    m_signalJoined = false;
    connect(m_signal, &LkSignalClient::joined, this, &LkRoom::onJoined);
    connect(m_signal, &LkSignalClient::message, this, &LkRoom::onMessage);
    connect(m_signal, &LkSignalClient::failed, this,
            [this](LkSignalClient::Error e, const QString &text) { onSignalFailed(int(e), text); });
    connect(m_signal, &LkSignalClient::closed, this, &LkRoom::onSignalClosed);
    ::livekit::JoinRequest request;
    request.mutable_client_info()->set_sdk(::livekit::ClientInfo::CPP);
    request.mutable_client_info()->set_version("2.0.0");
    request.mutable_client_info()->set_protocol(kClientProtocol);
    request.mutable_connection_settings()->set_auto_subscribe(true);
    if (!offerSdp.isEmpty()) {
        auto *offer = request.mutable_publisher_offer();
        offer->set_type("offer");
        offer->set_sdp(offerSdp.toStdString());
        offer->set_id(1);
    }
    // A full rejoin names the seat it replaces: after an address change the server may not have
    // seen the old socket close, and takes the same grant only from that seat's own client.
    if (!m_localSid.isEmpty())
        request.set_participant_sid(m_localSid.toStdString());
    if (resume) {
        request.set_reconnect(true);
        request.set_reconnect_reason(::livekit::RR_SIGNAL_DISCONNECTED);
    }
    m_signal->connectTo(m_url, request, m_tryV1);
}

void LkRoom::onJoined(const ::livekit::JoinResponse &join)
{
    m_signalJoined = true;
    m_v1 = m_signal->usesV1();
    m_localSid = str(join.participant().sid());
    m_localIdentity = str(join.participant().identity());
    m_iceServers.clear();
    for (const auto &server : join.ice_servers()) {
        LkPeer::IceServer s{{}, str(server.username()), str(server.credential())};
        for (const auto &url : server.urls())
            s.urls << str(url);
        m_iceServers << s;
    }
    m_serverRelayOnly = join.client_configuration().force_relay() == ::livekit::ENABLED;
    if (m_publisher) {
        m_publisher->setIceServers(m_iceServers, relayOnly());
        m_publisher->release();
    }
    applyParticipants(join.other_participants(), true);
    Q_EMIT joinResponse(join);
    // Whoever heard the join may have left already.
    if (!m_signal)
        return;
    for (const auto &t : std::as_const(m_pendingTrickle))
        m_signal->send(t);
    m_pendingTrickle.clear();
    if (!m_v1) {
        // /rtc ignores the offer in the join request: send it on its own.
        ::livekit::SignalRequest offer;
        offer.mutable_offer()->set_type("offer");
        offer.mutable_offer()->set_sdp(m_publisherOffer.toStdString());
        offer.mutable_offer()->set_id(1);
        m_signal->send(offer);
    }
}

void LkRoom::onMessage(const ::livekit::SignalResponse &r)
{
    if (r.has_answer() && m_publisher) {
        // The answer to an offer made again meanwhile is late: the newer one's answer follows.
        if (r.answer().id() != 0 && r.answer().id() < m_publisherOfferId) {
            qInfo("livekit: dropping the late answer to offer %u (offer %u is out)", r.answer().id(),
                  m_publisherOfferId);
            return;
        }
        m_answerWait.stop();
        for (const auto &[mid, track] : r.answer().mid_to_track_id())
            m_offeredTracks.insert(str(track));
        m_publisher->setRemoteDescription(QStringLiteral("answer"), str(r.answer().sdp()));
        if (std::exchange(m_offerOut, false) && std::exchange(m_offerAgain, false))
            renegotiate();
        Q_EMIT publisherAnswered(r.answer().id());
    } else if (r.has_offer()) {
        if (!m_subscriber) {
            m_subscriber = new LkPeer(QStringLiteral("subscriber"), this);
            connect(m_subscriber, &LkPeer::localDescription, this, [this](const QString &type, const QString &sdp) {
                if (type != QLatin1String("answer") || !m_signal)
                    return;
                ::livekit::SignalRequest answer;
                answer.mutable_answer()->set_type("answer");
                answer.mutable_answer()->set_sdp(sdp.toStdString());
                answer.mutable_answer()->set_id(m_subscriberOfferId);
                m_signal->send(answer);
            });
            connect(m_subscriber, &LkPeer::localCandidate, this,
                    [this](int mline, const QString &mid, const QString &c) {
                        sendTrickle(::livekit::SUBSCRIBER, mline, mid, c);
                    });
            connect(m_subscriber, &LkPeer::dataReceived, this, &LkRoom::onData);
            connect(m_subscriber, &LkPeer::channelsOpened, this, &LkRoom::checkReady);
            // Every track comes on this connection: one that can take nothing more takes new peers.
            connect(m_subscriber, &LkPeer::connectionFailed, this, [this] {
                if (m_state == State::Connecting)
                    failFirstJoin(ErrorCode::Network, noPathText());
                else
                    scheduleRejoin();
            });
            if (m_incoming)
                m_subscriber->setIncoming(m_incoming);
            m_subscriber->setIceServers(m_iceServers, relayOnly());
        }
        m_subscriberOfferId = r.offer().id();
        // "a=msid:<stream> <track>" names what a section sends.
        for (const QString &line : str(r.offer().sdp()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("a=msid:")))
                m_offeredTracks.insert(line.trimmed().section(QLatin1Char(' '), 1, 1));
        m_subscriber->setRemoteDescription(QStringLiteral("offer"), str(r.offer().sdp()));
    } else if (r.has_trickle()) {
        const QJsonObject init =
            QJsonDocument::fromJson(QByteArray::fromStdString(r.trickle().candidateinit())).object();
        LkPeer *peer = r.trickle().target() == ::livekit::SUBSCRIBER ? m_subscriber : m_publisher;
        if (peer)
            peer->addRemoteCandidate(init.value(QLatin1String("sdpMLineIndex")).toInt(),
                                     init.value(QLatin1String("candidate")).toString());
    } else if (r.has_update()) {
        applyParticipants(r.update().participants(), false);
        Q_EMIT roomNews(r);
    } else if (r.has_media_sections_requirement()) {
        // The single connection receives on sections of its own offers: the join offer carries none
        // (it is made before the server says which path it speaks), so the server asks for them.
        const auto &need = r.media_sections_requirement();
        if (m_v1 && m_publisher && (need.num_audios() > 0 || need.num_videos() > 0)) {
            m_publisher->addReceiveSections(int(std::min(need.num_audios(), 16u)), int(std::min(need.num_videos(), 16u)));
            renegotiate();
        }
    } else if (r.has_track_published()) {
        Q_EMIT trackPublished(str(r.track_published().cid()), r.track_published().track());
    } else if (r.has_room_update() || r.has_speakers_changed() || r.has_connection_quality() || r.has_mute() ||
               r.has_subscribed_quality_update()) {
        Q_EMIT roomNews(r);
    } else if (r.has_leave()) {
        const auto &leave = r.leave();
        const bool joined = m_state == State::Joined || m_state == State::Reconnecting;
        // A server that shuts down is going away, not ending the meeting: a joined room rides it
        // out as a loss, whatever action an older server gives with it.
        const bool shutdown = joined && leave.reason() == ::livekit::SERVER_SHUTDOWN;
        if (leave.action() == ::livekit::LeaveRequest::RESUME && m_state == State::Joined && !shutdown) {
            beginLoss(true);
            m_signal->close();
            startAttempt(true);
            return;
        }
        if (shutdown || leave.action() == ::livekit::LeaveRequest::RECONNECT ||
            (leave.can_reconnect() && leave.action() != ::livekit::LeaveRequest::DISCONNECT)) {
            if (leave.reason() != ::livekit::UNKNOWN_REASON)
                qInfo("livekit: the server asks to reconnect (%s)",
                      ::livekit::DisconnectReason_Name(leave.reason()).c_str());
            beginLoss(true);
            m_signal->close();
            scheduleRejoin();
            return;
        }
        m_leaveReason = leave.reason();
        const QString reason = str(::livekit::DisconnectReason_Name(leave.reason()));
        const bool wasJoined = m_state == State::Joined;
        teardown();
        m_state = State::Idle;
        if (wasJoined)
            Q_EMIT disconnected(reason);
        else
            Q_EMIT failed(ErrorCode::Removed, tr("The room closed the connection (%1).").arg(reason));
    } else if (r.has_reconnect()) {
        // Resumed: the peers never went away, only the socket did.
        m_resuming = false;
        m_joinDeadline.stop();
        m_attempt = 0;
        m_state = State::Joined;
        watchAddresses();
        Q_EMIT reconnected();
    }
}

void LkRoom::onSignalFailed(int code, const QString &text)
{
    if (m_state == State::Connecting) {
        const auto e = LkSignalClient::Error(code);
        failFirstJoin(e == LkSignalClient::Error::Unauthorized ? ErrorCode::Unauthorized
                      : e == LkSignalClient::Error::Refused    ? ErrorCode::Refused
                      : e == LkSignalClient::Error::Timeout    ? ErrorCode::Timeout
                                                               : ErrorCode::Network,
                      text);
        return;
    }
    scheduleRejoin();
}

void LkRoom::onSignalClosed()
{
    if (m_state == State::Connecting) {
        failFirstJoin(ErrorCode::Network, tr("The meeting server closed the connection while joining."));
        return;
    }
    if (m_state != State::Joined) {
        scheduleRejoin();
        return;
    }
    // The server closed the socket with this side's addresses all still here: it went away (a
    // restart, a crash), the network did not.
    const QStringList now = localAddresses();
    beginLoss(std::all_of(m_addresses.begin(), m_addresses.end(), [&](const QString &a) { return now.contains(a); }));
    startAttempt(true);
}

void LkRoom::applyParticipants(const google::protobuf::RepeatedPtrField<::livekit::ParticipantInfo> &infos, bool full)
{
    if (full) {
        QList<Participant> fresh;
        for (const auto &i : infos)
            if (str(i.sid()) != m_localSid)
                fresh.append({str(i.sid()), str(i.identity()), str(i.name()), i});
        // After a rejoin: one that came back under a new sid is a new participant too.
        const QList<Participant> old = std::exchange(m_remotes, fresh);
        auto has = [](const QList<Participant> &list, const QString &sid) {
            return std::any_of(list.begin(), list.end(), [&](const Participant &p) { return p.sid == sid; });
        };
        for (const auto &p : old)
            if (!has(fresh, p.sid))
                Q_EMIT participantLeft(p);
        for (const auto &p : fresh)
            if (!has(old, p.sid))
                Q_EMIT participantJoined(p);
        return;
    }
    for (const auto &i : infos) {
        const QString sid = str(i.sid());
        if (sid == m_localSid)
            continue;
        auto it = std::find_if(m_remotes.begin(), m_remotes.end(), [&](const Participant &p) { return p.sid == sid; });
        if (i.state() == ::livekit::ParticipantInfo::DISCONNECTED) {
            if (it != m_remotes.end()) {
                const Participant gone = *it;
                m_remotes.erase(it);
                Q_EMIT participantLeft(gone);
            }
            continue;
        }
        if (it != m_remotes.end()) {
            it->name = str(i.name());
            it->info = i;
            continue;
        }
        const Participant p{sid, str(i.identity()), str(i.name()), i};
        auto same = std::find_if(m_remotes.begin(), m_remotes.end(),
                                 [&](const Participant &o) { return o.identity == p.identity; });
        if (same != m_remotes.end()) {
            const Participant gone = *same;
            m_remotes.erase(same);
            Q_EMIT participantLeft(gone);
        }
        m_remotes.append(p);
        Q_EMIT participantJoined(p);
    }
}

void LkRoom::onData(LkPeer::Channel channel, const QByteArray &bytes)
{
    ::livekit::DataPacket packet;
    if (!packet.ParseFromArray(bytes.constData(), int(bytes.size())) || !packet.has_user())
        return;
    const auto &user = packet.user();
    Q_EMIT dataReceived(str(packet.participant_identity()), str(user.topic()),
                        QByteArray::fromStdString(user.payload()), channel == LkPeer::Channel::Reliable);
}

bool LkRoom::publishData(const QByteArray &payload, const QString &topic, const QStringList &destinations,
                         bool reliable, std::function<void()> undelivered)
{
    if (m_state != State::Joined || !m_publisher)
        return false;
    if (reliable && (qsizetype(m_reliableOut.size()) >= kReliableQueued ||
                     m_reliableOutBytes + payload.size() > kReliableQueuedBytes))
        return false;
    ::livekit::DataPacket packet;
    packet.set_kind(reliable ? ::livekit::DataPacket::RELIABLE : ::livekit::DataPacket::LOSSY);
    auto *user = packet.mutable_user();
    user->set_payload(payload.toStdString());
    user->set_topic(topic.toStdString());
    for (const QString &d : destinations) {
        packet.add_destination_identities(d.toStdString());
        user->add_destination_identities(d.toStdString());
    }
    QByteArray bytes = QByteArray::fromStdString(packet.SerializeAsString());
    const int audience = std::max(1, int(destinations.isEmpty() ? m_remotes.size() : destinations.size()));
    if (!reliable) {
        // The room drops lossy data past the budget; sent within it, it takes its share.
        spend(bytes.size(), audience);
        return m_publisher->send(LkPeer::Channel::Lossy, bytes);
    }
    m_reliableOutBytes += bytes.size();
    m_reliableOut.push_back({std::move(bytes), audience, std::move(undelivered)});
    pumpReliable();
    return true;
}

bool LkRoom::spend(qsizetype bytes, int audience)
{
    const double s = m_budgetClock.restart() / 1000.0;
    m_tokens.packets = std::min(kPacketBurst, m_tokens.packets + s * kPacketsPerS);
    m_tokens.bytes = std::min(kByteBurst, m_tokens.bytes + s * kBytesPerS);
    m_tokens.deliveries = std::min(kDeliveryBurst, m_tokens.deliveries + s * kDeliveriesPerS);
    // A packet bigger than a burst still goes, once the budget is full.
    const double b = std::min(double(bytes), kByteBurst);
    const double d = std::min(double(audience), kDeliveryBurst);
    if (m_tokens.packets < 1 || m_tokens.bytes < b || m_tokens.deliveries < d)
        return false;
    m_tokens.packets -= 1;
    m_tokens.bytes -= b;
    m_tokens.deliveries -= d;
    return true;
}

void LkRoom::pumpReliable()
{
    while (!m_reliableOut.empty() && m_state == State::Joined && m_publisher) {
        const Outgoing &next = m_reliableOut.front();
        if (!spend(next.packet.size(), next.audience)) {
            // Back when the budget holds the next packet.
            const double b = std::min(double(next.packet.size()), kByteBurst);
            const double d = std::min(double(next.audience), kDeliveryBurst);
            const double wait = std::max({(1 - m_tokens.packets) / kPacketsPerS, (b - m_tokens.bytes) / kBytesPerS,
                                          (d - m_tokens.deliveries) / kDeliveriesPerS});
            m_pace.start(std::max(1, int(std::ceil(wait * 1000))));
            return;
        }
        // A channel that cannot take it now keeps it for the next turn (or the rejoin).
        if (!m_publisher->send(LkPeer::Channel::Reliable, next.packet)) {
            m_pace.start(100);
            return;
        }
        m_reliableOutBytes -= next.packet.size();
        m_reliableOut.pop_front();
    }
}

void LkRoom::dropReliable()
{
    m_pace.stop();
    const std::deque<Outgoing> dropped = std::exchange(m_reliableOut, {});
    m_reliableOutBytes = 0;
    if (dropped.empty())
        return;
    Q_EMIT reliableDropped(int(dropped.size()));
    // Their senders hear of it on a later turn, which runs outside this teardown even when the
    // room object is gone by then.
    for (const Outgoing &o : dropped)
        if (o.undelivered)
            QMetaObject::invokeMethod(QCoreApplication::instance(), o.undelivered, Qt::QueuedConnection);
}

void LkRoom::setIncoming(LkPeer::Incoming incoming)
{
    m_incoming = std::move(incoming);
    for (LkPeer *peer : {m_publisher, m_subscriber})
        if (peer)
            peer->setIncoming(m_incoming);
}

bool LkRoom::send(const ::livekit::SignalRequest &request)
{
    if (!m_signal || !m_signalJoined)
        return false;
    m_signal->send(request);
    return true;
}

void LkRoom::renegotiate()
{
    if (!m_publisher || !m_signalJoined)
        return;
    if (m_offerOut) {
        m_offerAgain = true;
        return;
    }
    m_offerOut = true;
    m_publisher->createOffer();
}

void LkRoom::requestReceiveSections(int audios, int videos)
{
    if (!m_v1 || !m_publisher || !m_signalJoined || (audios <= 0 && videos <= 0))
        return;
    m_publisher->addReceiveSections(std::min(audios, 16), std::min(videos, 16));
    renegotiate();
}

void LkRoom::simulate(const ::livekit::SimulateScenario &scenario)
{
    if (!m_signal)
        return;
    ::livekit::SignalRequest r;
    *r.mutable_simulate() = scenario;
    m_signal->send(r);
}

void LkRoom::sendTrickle(::livekit::SignalTarget target, int mline, const QString &mid, const QString &candidate)
{
    ::livekit::SignalRequest r;
    const QJsonObject init{{QStringLiteral("candidate"), candidate},
                           {QStringLiteral("sdpMid"), mid},
                           {QStringLiteral("sdpMLineIndex"), mline}};
    r.mutable_trickle()->set_candidateinit(QJsonDocument(init).toJson(QJsonDocument::Compact).toStdString());
    r.mutable_trickle()->set_target(target);
    if (m_signal && m_signalJoined)
        m_signal->send(r);
    else
        m_pendingTrickle.append(r);
}

void LkRoom::checkReady()
{
    if (m_state == State::Joined || m_state == State::Idle || !m_signalJoined || !m_publisher ||
        !m_publisher->channelsOpen())
        return;
    if (!m_v1 && (!m_subscriber || !m_subscriber->channelsOpen()))
        return;
    const bool first = m_state == State::Connecting;
    m_state = State::Joined;
    m_joinDeadline.stop();
    m_attempt = 0;
    watchAddresses();
    if (first) {
        m_joinMs = m_clock.elapsed();
        Q_EMIT joined();
    } else {
        qInfo("livekit: back in the meeting %lld ms after the connection was lost", m_lossClock.elapsed());
        Q_EMIT reconnected();
    }
    pumpReliable();
}

void LkRoom::scheduleRejoin()
{
    if (m_state == State::Idle || m_retry.isActive())
        return;
    beginLoss(false);
    if (m_attempt >= m_delays.size()) {
        teardown();
        m_state = State::Idle;
        dropReliable();
        Q_EMIT failed(ErrorCode::Network, tr("Lost the connection to the meeting."));
        return;
    }
    m_retry.start(m_delays.at(m_attempt++));
}

void LkRoom::beginLoss(bool server)
{
    if (m_state != State::Joined)
        return;
    m_state = State::Reconnecting;
    m_serverWentAway = server;
    m_lossClock.start();
    Q_EMIT reconnecting();
}

void LkRoom::rejoinAfresh()
{
    if (m_state != State::Joined)
        return;
    scheduleRejoin();
}

void LkRoom::watchAddresses()
{
    // With the loopback setting nothing else is used.
    if (LkPeer::loopbackOnlyByDefault())
        return;
    m_addresses = localAddresses();
    m_addressWatch.start();
}

// webrtcbin cannot restart ICE on a live connection, so a lost address means new peers: the
// rejoin gathers on the addresses there are now, well before ICE would find its pairs dead.
void LkRoom::checkAddresses()
{
    if (m_state != State::Joined) {
        m_addressWatch.stop();
        return;
    }
    const QStringList now = localAddresses();
    for (const QString &a : std::as_const(m_addresses)) {
        if (!now.contains(a)) {
            qInfo("livekit: the local address %s went away: joining again on the new network", qUtf8Printable(a));
            m_addressWatch.stop();
            scheduleRejoin();
            return;
        }
    }
    m_addresses = now;
}

void LkRoom::teardown()
{
    m_addressWatch.stop();
    m_joinDeadline.stop();
    m_retry.stop();
    if (m_signal) {
        m_signal->disconnect(this);
        m_signal->close();
        m_signal->deleteLater();
        m_signal = nullptr;
    }
    for (LkPeer **peer : {&m_publisher, &m_subscriber}) {
        if (*peer) {
            (*peer)->disconnect(this);
            (*peer)->deleteLater();
            *peer = nullptr;
        }
    }
    m_signalJoined = false;
    m_offerOut = false;
    m_offerAgain = false;
    m_answerWait.stop();
    m_offeredTracks.clear();
    m_pendingTrickle.clear();
}

} // namespace tandro::livekit
