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
    // Room info, dialogs, tiles, local media, encryption, the data channel and the hosts must
    // exist before this runs, as they are used through their pointers below.
    MtClock &clock = *deps.clock;
    MeetingFeatures &f = *features;
    // Copied out so that the lambdas below hold the feature pointers themselves and not the local
    // reference f, which is gone when they are called.
    MeetingRoomInfo *room = f.roomInfo;
    MeetingLocalMedia *media = f.localMedia;
    f.recorder = new MeetingRecording(*f.dialogs, *f.dataChannel, clock, *hosts,
                                      {[room] { return room->recording(); },
                                       [media] {
                                           return media->audioLeft();
                                       }},
                                      hubs.settings, &session);
    // Chat and reactions come before the host tools, which take references to both.
    f.chat = new MeetingChat(clock, *f.dataChannel, *hosts, hubs.settings, hubs.state, &session);
    f.reactions = new MeetingReactions(*f.tiles, *f.dataChannel, clock, *hosts, hubs.settings, &session);
    f.hostTools =
        new MeetingHostTools({*f.tiles, *f.dialogs, *f.localMedia, *f.chat, *f.reactions}, clock, *hosts, &session);
    // What one feature changes that another shows.
    MeetingHostTools *people = f.hostTools;
    // Features that change something about participants only signal it; the host tools refresh the
    // list in one place.
    QObject::connect(f.reactions, &MeetingReactions::participantsStale, people, &MeetingHostTools::refreshParticipants);
    QObject::connect(f.localMedia, &MeetingLocalMedia::participantsStale, people,
                     &MeetingHostTools::refreshParticipants);
    QObject::connect(f.encryption, &MeetingEncryption::participantsStale, people,
                     &MeetingHostTools::refreshParticipants);
    QObject::connect(f.roomInfo, &MeetingRoomInfo::participantsStale, people, &MeetingHostTools::refreshParticipants);
    QObject::connect(f.localMedia, &MeetingLocalMedia::tilesStale, f.tiles, &MeetingTiles::rebuildTiles);
    QObject::connect(f.encryption, &MeetingEncryption::tilesStale, f.tiles, &MeetingTiles::rebuildTiles);
    // The send plan belongs to the tiles, so the connection goes to the object they hand out.
    QObject::connect(f.localMedia, &MeetingLocalMedia::cameraPublishing, &f.tiles->sendPlan(),
                     &MtSendPlan::logSendPlan);
    QObject::connect(f.roomInfo, &MeetingRoomInfo::recordingStarted, f.recorder, &MeetingRecording::recStarted);
    QObject::connect(f.roomInfo, &MeetingRoomInfo::recordingStopped, f.recorder, &MeetingRecording::recStopped);
    // Made after the recorder, reactions, host tools and chat, because it takes references to
    // them.
    f.policy = new MeetingPolicy(*hosts, {*f.roomInfo, *f.recorder, *f.tiles, *f.reactions, *f.hostTools, *f.chat},
                                 hubs.settings, hubs.state, &session);
    QObject::connect(f.tiles, &MeetingTiles::peerJoined, f.policy, &MeetingPolicy::dmOnPeerJoined);
    MeetingTiles *tiles = f.tiles;
    MeetingEncryption *crypt = f.encryption;
    // The channel calls these functions whenever it needs an answer, so it sees the current tiles
    // and encryption link, not those of this moment. Until they are set it works as if there were
    // no link and no tiles. The written return type keeps the first lambda from returning a copy
    // of the list.
    f.dataChannel->setAnswers({[tiles]() -> const QList<MtTileModel> & { return tiles->tileList(); },
                               [crypt] { return crypt->isE2EE(); }, [crypt] { return crypt->e2eeLink(); },
                               [crypt](const QString &why, const QString &topic) {
                                   crypt->gateDrop(why, topic);
                               }});
    // These two refer back to features that in part exist only now, such as the recorder and the
    // host tools, so they get them by setter and not at construction.
    f.localMedia->setEncryption(*f.encryption);
    f.roomInfo->setLater({*f.localMedia, *f.tiles, *f.recorder, *f.hostTools});
    // Comes last, since the handlers reach straight into the features made above.
    routeDataPackets();
}

// Each kind of packet goes to the feature that owns it; MeetingDataRights says who may send it.
void MeetingSession::State::routeDataPackets()
{
    using Packet = MeetingDataChannel::Packet;
    // A handler runs only after the channel has checked the sender and the rights. The types
    // "layout" and "share_paused" are routed by the channel itself, in its constructor.
    MeetingDataChannel &in = *features->dataChannel;
    in.route(QStringLiteral("chat"), [this](const Packet &p) { features->chat->receive(p.fromId, p.name, p.body); });
    in.route(QStringLiteral("reaction"), [this](const Packet &p) {
        const QJsonValue emoji = p.body.value(QStringLiteral("emoji"));
        // The limit counts UTF-16 units, not visible characters: a family emoji of four people and
        // three joiners takes 4 × 2 + 3 = 11 and fits.
        if (!emoji.isString() || emoji.toString().isEmpty() || emoji.toString().size() > 16)
            return;
        features->reactions->showReaction(emoji.toString(), p.name, p.fromId);
    });
    in.route(QStringLiteral("hand"), [this](const Packet &p) {
        // A packet with no usable "raised" flag counts as a lowered hand.
        features->reactions->handFrom(p.fromId, p.name, MtJson::flag(p.body, QStringLiteral("raised")).value_or(false));
    });
    in.route(QStringLiteral("lower_hand"), [this](const Packet &) {
        // A host's own client ignores this, as it does the other packets below that carry a host's
        // decision.
        if (!isHost)
            features->reactions->loweredByHost();
    });
    // The room's switches and its recording, as the service announces them.
    in.route(QStringLiteral("security"), [this](const Packet &p) {
        // The two parts are independent: one packet may carry either or both.
        if (const auto sec = MtJson::object(p.body, QStringLiteral("security")))
            features->hostTools->applySecurity(*sec);
        if (const auto rec = MtJson::object(p.body, QStringLiteral("recording")))
            features->recorder->recApplyMeta(*rec);
    });
    in.route(QStringLiteral("recording"), [this](const Packet &p) {
        // The recording's fields may sit under "recording" or directly in the packet, so the whole
        // body is the fallback.
        features->recorder->recApplyMeta(MtJson::object(p.body, QStringLiteral("recording")).value_or(p.body));
    });
    in.route(MeetingRecording::kLocalPacket,
             [this](const Packet &p) { features->recorder->onPeerLocal(p.fromId, p.name, p.body); });
    in.route(QStringLiteral("e2ee_mode"), [this](const Packet &p) { features->encryption->modeOnPacket(p.body); });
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
            // Both flags count: a client with endingForAll set skips this even when isHost is
            // false.
            if (!isHost && !endingForAll)
                session.meetingEndedByHost();
        });
    in.route(QStringLiteral("ask_unmute"), [this](const Packet &) {
        if (!isHost)
            features->localMedia->askedToUnmute();
    });
    in.route(QStringLiteral("suspended"), [this](const Packet &) {
        if (isHost)
            return;
        const QString text = QStringLiteral("The host has suspended participant activities.");
        cards->noticeFor(text, 2500);
    });
    // Permission passes on the body alone, while the annotation itself also carries who sent it.
    in.route(QStringLiteral("anno_allow"), [this](const Packet &p) { features->tiles->annoAllowedFrom(p.body); });
    in.route(QStringLiteral("anno"), [this](const Packet &p) { features->tiles->annoFrom(p.fromId, p.body); });
}

void MeetingSession::State::dataOnRoomEntry()
{
    // The features are reset before the grant's settings are applied below.
    features->chat->onRoomEntry();
    features->reactions->onRoomEntry();
    features->recorder->onRoomEntry();
    // The room's switches start from what the grant says of them; the service's packets follow.
    if (grantSettings) {
        // Only a grant that states the waiting room changes anything. The current switches are
        // read, one field is replaced and the whole set is written back, so the others keep their
        // values.
        if (const auto waiting = MtJson::flag(*grantSettings, QStringLiteral("waitingRoom"))) {
            MtSecurity next = features->hostTools->security();
            next.waitingRoom = *waiting;
            features->hostTools->setSecurity(next);
        }
    }
}

void MeetingSession::State::dataOnConnected()
{
    // Only a host polls the waiting room, but the participant list is refreshed for everyone.
    if (isHost)
        features->hostTools->startWaitingPoll();
    features->hostTools->refreshParticipants();
}
