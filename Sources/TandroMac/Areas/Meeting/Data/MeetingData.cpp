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
void MeetingSession::State::makeFeatures()
{
    MtClock &clock = *deps.clock;
    MeetingRoomInfo *room = roomInfo;
    MeetingLocalMedia *media = localMedia;
    recorder = new MeetingRecording(*dialogs, *dataChannel, clock, *hosts,
                                         {[room] { return room->recording(); }, [media] { return media->audioLeft(); }},
                                         hubs.settings, &session);
    chatFeature = new MeetingChat(clock, *dataChannel, *hosts, hubs.settings, hubs.state, &session);
    reactions = new MeetingReactions(*tileFeature, *dataChannel, clock, *hosts, hubs.settings, &session);
    hostTools = new MeetingHostTools(
        {*tileFeature, *dialogs, *localMedia, *chatFeature, *reactions}, clock, *hosts, &session);
    // What one feature changes that another shows.
    MeetingHostTools *people = hostTools;
    QObject::connect(reactions, &MeetingReactions::participantsStale, people, &MeetingHostTools::refreshParticipants);
    QObject::connect(localMedia, &MeetingLocalMedia::participantsStale, people, &MeetingHostTools::refreshParticipants);
    QObject::connect(encryption, &MeetingEncryption::participantsStale, people, &MeetingHostTools::refreshParticipants);
    QObject::connect(roomInfo, &MeetingRoomInfo::participantsStale, people, &MeetingHostTools::refreshParticipants);
    QObject::connect(localMedia, &MeetingLocalMedia::tilesStale, tileFeature, &MeetingTiles::rebuildTiles);
    QObject::connect(encryption, &MeetingEncryption::tilesStale, tileFeature, &MeetingTiles::rebuildTiles);
    QObject::connect(localMedia, &MeetingLocalMedia::cameraPublishing, &tileFeature->sendPlan(),
            &MtSendPlan::logSendPlan);
    QObject::connect(roomInfo, &MeetingRoomInfo::recordingStarted, recorder, &MeetingRecording::recStarted);
    QObject::connect(roomInfo, &MeetingRoomInfo::recordingStopped, recorder, &MeetingRecording::recStopped);
    policy = new MeetingPolicy(
        *hosts, {*roomInfo, *recorder, *tileFeature, *reactions, *hostTools, *chatFeature},
        hubs.settings, hubs.state, &session);
    QObject::connect(tileFeature, &MeetingTiles::peerJoined, policy, &MeetingPolicy::dmOnPeerJoined);
    MeetingTiles *tiles = tileFeature;
    MeetingEncryption *crypt = encryption;
    dataChannel->setAnswers({[tiles]() -> const QList<MtTileModel> & { return tiles->tileList(); },
                                  [crypt] { return crypt->isE2EE(); },
                                  [crypt] { return crypt->e2eeLink(); },
                                  [crypt](const QString &why, const QString &topic) {
                                      crypt->gateDrop(why, topic);
                                  }});
    localMedia->setEncryption(*encryption);
    roomInfo->setLater({*localMedia, *tileFeature, *recorder, *hostTools});
    routeDataPackets();
}

// Each kind of packet goes to the feature that owns it; MeetingDataRights says who may send it.
void MeetingSession::State::routeDataPackets()
{
    using Packet = MeetingDataChannel::Packet;
    MeetingDataChannel &in = *dataChannel;
    in.route(QStringLiteral("chat"),
             [this](const Packet &p) { chatFeature->receive(p.fromId, p.name, p.body); });
    in.route(QStringLiteral("reaction"), [this](const Packet &p) {
        const QJsonValue emoji = p.body.value(QStringLiteral("emoji"));
        if (!emoji.isString() || emoji.toString().isEmpty() || emoji.toString().size() > 16)
            return;
        reactions->showReaction(emoji.toString(), p.name, p.fromId);
    });
    in.route(QStringLiteral("hand"), [this](const Packet &p) {
        reactions->handFrom(p.fromId, p.name, MtJson::flag(p.body, QStringLiteral("raised")).value_or(false));
    });
    in.route(QStringLiteral("lower_hand"), [this](const Packet &) {
        if (!isHost)
            reactions->loweredByHost();
    });
    // The room's switches and its recording, as the service announces them.
    in.route(QStringLiteral("security"), [this](const Packet &p) {
        if (const auto sec = MtJson::object(p.body, QStringLiteral("security")))
            hostTools->applySecurity(*sec);
        if (const auto rec = MtJson::object(p.body, QStringLiteral("recording")))
            recorder->recApplyMeta(*rec);
    });
    in.route(QStringLiteral("recording"), [this](const Packet &p) {
        recorder->recApplyMeta(MtJson::object(p.body, QStringLiteral("recording")).value_or(p.body));
    });
    in.route(MeetingRecording::kLocalPacket,
             [this](const Packet &p) { recorder->onPeerLocal(p.fromId, p.name, p.body); });
    in.route(
        QStringLiteral("e2ee_mode"), [this](const Packet &p) { encryption->modeOnPacket(p.body); });
    // Only the service tells, and only the meeting's hosts.
    in.route(QStringLiteral("e2ee_refused"), [this](const Packet &p) {
        const QString text = MtText::e2eeRefused(MtJson::str(p.body, QStringLiteral("name")));
        TdxLog::line(QStringLiteral("e2ee mode: the server kept out a participant whose app does not encrypt"));
        cards->noticeFor(text, 6000);
    });
    // What the host decides for this participant.
    in.route(QStringLiteral("moved_to_waiting"), [this](const Packet &p) {
        if (!isHost)
            session.movedToWaiting(MtJson::str(p.body, QStringLiteral("waitId")));
    });
    in.route(
        QStringLiteral("meeting_ended"),
        [this](const Packet &) {
            if (!isHost && !endingForAll)
                session.meetingEndedByHost();
        });
    in.route(QStringLiteral("ask_unmute"), [this](const Packet &) {
        if (!isHost)
            localMedia->askedToUnmute();
    });
    in.route(QStringLiteral("suspended"), [this](const Packet &) {
        if (isHost)
            return;
        const QString text = QStringLiteral("The host has suspended participant activities.");
        cards->noticeFor(text, 2500);
    });
    in.route(QStringLiteral("anno_allow"),
             [this](const Packet &p) { tileFeature->annoAllowedFrom(p.body); });
    in.route(QStringLiteral("anno"),
             [this](const Packet &p) { tileFeature->annoFrom(p.fromId, p.body); });
}

void MeetingSession::State::dataOnRoomEntry()
{
    chatFeature->onRoomEntry();
    reactions->onRoomEntry();
    recorder->onRoomEntry();
    // The room's switches start from what the grant says of them; the service's packets follow.
    if (grantSettings) {
        if (const auto waiting = MtJson::flag(*grantSettings, QStringLiteral("waitingRoom"))) {
            MtSecurity next = hostTools->security();
            next.waitingRoom = *waiting;
            hostTools->setSecurity(next);
        }
    }
}

void MeetingSession::State::dataOnConnected()
{
    if (isHost)
        hostTools->startWaitingPoll();
    hostTools->refreshParticipants();
}
