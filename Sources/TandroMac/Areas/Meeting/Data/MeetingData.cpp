// The meeting's data side as the session's life cycle reaches it: made with the session and
// reset on room entry.
#include "MeetingSession.h"
#include "MeetingSessionState.h"

#include "MtJson.h"
#include "MtSendPlan.h"
#include "MtSounds.h"
#include "MtText.h"

#include "TdxLog.h"

#include "RemoteParticipant.h"
#include "RoomClient.h"

// The features that hold each other: made in the order they need, each given the ones it uses.
void MeetingSession::makeFeatures()
{
    MtClock &clock = *m_d->deps.clock;
    MeetingRoomInfo *room = m_d->roomInfo;
    MeetingLocalMedia *media = m_d->localMedia;
    m_d->recorder = new MeetingRecording(*m_d->dialogs, *m_d->dataChannel, clock, *m_d->hosts,
                                         {[room] { return room->recording(); }, [media] { return media->audioLeft(); }},
                                         settings(), this);
    m_d->chatFeature = new MeetingChat(clock, *m_d->dataChannel, *m_d->hosts, settings(), appState(), this);
    m_d->reactions = new MeetingReactions(*m_d->tileFeature, *m_d->dataChannel, clock, *m_d->hosts, settings(), this);
    m_d->hostTools = new MeetingHostTools(
        {*m_d->tileFeature, *m_d->dialogs, *m_d->localMedia, *m_d->chatFeature, *m_d->reactions}, clock, *m_d->hosts, this);
    // What one feature changes that another shows.
    MeetingHostTools *people = m_d->hostTools;
    connect(m_d->reactions, &MeetingReactions::participantsStale, people, &MeetingHostTools::refreshParticipants);
    connect(m_d->localMedia, &MeetingLocalMedia::participantsStale, people, &MeetingHostTools::refreshParticipants);
    connect(m_d->encryption, &MeetingEncryption::participantsStale, people, &MeetingHostTools::refreshParticipants);
    connect(m_d->roomInfo, &MeetingRoomInfo::participantsStale, people, &MeetingHostTools::refreshParticipants);
    connect(m_d->localMedia, &MeetingLocalMedia::tilesStale, m_d->tileFeature, &MeetingTiles::rebuildTiles);
    connect(m_d->encryption, &MeetingEncryption::tilesStale, m_d->tileFeature, &MeetingTiles::rebuildTiles);
    connect(m_d->localMedia, &MeetingLocalMedia::cameraPublishing, &m_d->tileFeature->sendPlan(),
            &MtSendPlan::logSendPlan);
    connect(m_d->roomInfo, &MeetingRoomInfo::recordingStarted, m_d->recorder, &MeetingRecording::recStarted);
    connect(m_d->roomInfo, &MeetingRoomInfo::recordingStopped, m_d->recorder, &MeetingRecording::recStopped);
    m_d->policy = new MeetingPolicy(
        *m_d->hosts, {*m_d->roomInfo, *m_d->recorder, *m_d->tileFeature, *m_d->reactions, *m_d->hostTools, *m_d->chatFeature},
        settings(), appState(), this);
    connect(m_d->tileFeature, &MeetingTiles::peerJoined, m_d->policy, &MeetingPolicy::dmOnPeerJoined);
    MeetingTiles *tiles = m_d->tileFeature;
    MeetingEncryption *encryption = m_d->encryption;
    m_d->dataChannel->setAnswers({[tiles]() -> const QList<MtTileModel> & { return tiles->tileList(); },
                                  [encryption] { return encryption->isE2EE(); },
                                  [encryption] { return encryption->e2eeLink(); },
                                  [encryption](const QString &why, const QString &topic) {
                                      encryption->gateDrop(why, topic);
                                  }});
    m_d->localMedia->setEncryption(*m_d->encryption);
    m_d->roomInfo->setLater({*m_d->localMedia, *m_d->tileFeature, *m_d->recorder, *m_d->hostTools});
    routeDataPackets();
}

// Each kind of packet goes to the feature that owns it; MeetingDataRights says who may send it.
void MeetingSession::routeDataPackets()
{
    using Packet = MeetingDataChannel::Packet;
    MeetingDataChannel &in = *m_d->dataChannel;
    in.route(QStringLiteral("chat"),
             [this](const Packet &p) { m_d->chatFeature->receive(p.fromId, p.name, p.body); });
    in.route(QStringLiteral("reaction"), [this](const Packet &p) {
        const QJsonValue emoji = p.body.value(QStringLiteral("emoji"));
        if (!emoji.isString() || emoji.toString().isEmpty() || emoji.toString().size() > 16)
            return;
        m_d->reactions->showReaction(emoji.toString(), p.name, p.fromId);
    });
    in.route(QStringLiteral("hand"), [this](const Packet &p) {
        m_d->reactions->handFrom(p.fromId, p.name, MtJson::flag(p.body, QStringLiteral("raised")).value_or(false));
    });
    in.route(QStringLiteral("lower_hand"), [this](const Packet &) {
        if (!m_d->isHost)
            m_d->reactions->loweredByHost();
    });
    // The room's switches and its recording, as the service announces them.
    in.route(QStringLiteral("security"), [this](const Packet &p) {
        if (const auto sec = MtJson::object(p.body, QStringLiteral("security")))
            m_d->hostTools->applySecurity(*sec);
        if (const auto rec = MtJson::object(p.body, QStringLiteral("recording")))
            m_d->recorder->recApplyMeta(*rec);
    });
    in.route(QStringLiteral("recording"), [this](const Packet &p) {
        m_d->recorder->recApplyMeta(MtJson::object(p.body, QStringLiteral("recording")).value_or(p.body));
    });
    in.route(MeetingRecording::kLocalPacket,
             [this](const Packet &p) { m_d->recorder->onPeerLocal(p.fromId, p.name, p.body); });
    in.route(
        QStringLiteral("e2ee_mode"), [this](const Packet &p) { m_d->encryption->modeOnPacket(p.body); });
    // Only the service tells, and only the meeting's hosts.
    in.route(QStringLiteral("e2ee_refused"), [this](const Packet &p) {
        const QString text = MtText::e2eeRefused(MtJson::str(p.body, QStringLiteral("name")));
        TdxLog::line(QStringLiteral("e2ee mode: the server kept out a participant whose app does not encrypt"));
        m_d->cards->noticeFor(text, 6000);
    });
    // What the host decides for this participant.
    in.route(QStringLiteral("moved_to_waiting"), [this](const Packet &p) {
        if (!m_d->isHost)
            movedToWaiting(MtJson::str(p.body, QStringLiteral("waitId")));
    });
    in.route(
        QStringLiteral("meeting_ended"),
        [this](const Packet &) {
            if (!m_d->isHost && !m_d->endingForAll)
                meetingEndedByHost();
        });
    in.route(QStringLiteral("ask_unmute"), [this](const Packet &) {
        if (!m_d->isHost)
            m_d->localMedia->askedToUnmute();
    });
    in.route(QStringLiteral("suspended"), [this](const Packet &) {
        if (m_d->isHost)
            return;
        const QString text = QStringLiteral("The host has suspended participant activities.");
        m_d->cards->noticeFor(text, 2500);
    });
    in.route(QStringLiteral("anno_allow"),
             [this](const Packet &p) { m_d->tileFeature->annoAllowedFrom(p.body); });
    in.route(QStringLiteral("anno"),
             [this](const Packet &p) { m_d->tileFeature->annoFrom(p.fromId, p.body); });
}

void MeetingSession::dataOnRoomEntry()
{
    m_d->chatFeature->onRoomEntry();
    m_d->reactions->onRoomEntry();
    m_d->recorder->onRoomEntry();
    // The room's switches start from what the grant says of them; the service's packets follow.
    if (m_d->grantSettings) {
        if (const auto waiting = MtJson::flag(*m_d->grantSettings, QStringLiteral("waitingRoom"))) {
            MtSecurity next = m_d->hostTools->security();
            next.waitingRoom = *waiting;
            m_d->hostTools->setSecurity(next);
        }
    }
}

void MeetingSession::dataOnConnected()
{
    if (m_d->isHost)
        m_d->hostTools->startWaitingPoll();
    m_d->hostTools->refreshParticipants();
}
