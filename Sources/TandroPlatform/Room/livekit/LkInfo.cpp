/*
 * Translates LiveKit protobuf messages and enum values into the room client's own participant,
 * publication, quality and error types. The functions keep no state between calls: one updates a
 * participant the caller owns and returns what changed, the others build a fresh value from their
 * arguments. Wire enum values without a case of their own fall to a default instead of failing.
 * Incoming tracks should pass the media check before a publication is built from them, because the
 * builder knows only video and audio.
 */
#include "LkInfo.h"

#include "LkRemotePublication.h"
#include "livekit_wire.pb.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace tandro::room::LkInfo {

namespace {

QString str(const std::string &s)
{
    return QString::fromStdString(s);
}

// STANDARD has no case of its own: it shares the default with any kind not listed, so a kind added
// to the protocol shows up as an ordinary participant.
ParticipantKind kind(::livekit::ParticipantInfo::Kind k)
{
    switch (k) {
    case ::livekit::ParticipantInfo::INGRESS:
        return ParticipantKind::Ingress;
    case ::livekit::ParticipantInfo::EGRESS:
        return ParticipantKind::Egress;
    case ::livekit::ParticipantInfo::SIP:
        return ParticipantKind::Sip;
    case ::livekit::ParticipantInfo::AGENT:
        return ParticipantKind::Agent;
    default:
        return ParticipantKind::Standard;
    }
}

TrackSource source(::livekit::TrackSource s)
{
    switch (s) {
    case ::livekit::CAMERA:
        return TrackSource::Camera;
    case ::livekit::MICROPHONE:
        return TrackSource::Microphone;
    case ::livekit::SCREEN_SHARE:
        return TrackSource::ScreenShareVideo;
    case ::livekit::SCREEN_SHARE_AUDIO:
        return TrackSource::ScreenShareAudio;
    default:
        return TrackSource::Unknown;
    }
}

} // namespace

// Sid, identity, kind and join time are written without being reported; only name, metadata and
// permissions are compared first and set a bit. If name and permissions both differ, the result is
// 1 | 4 = 5; an update that repeats the stored values gives 0.
int applyParticipant(Participant &p, const ::livekit::ParticipantInfo &info)
{
    int changes = 0;
    p.setSid(str(info.sid()));
    p.setIdentity(str(info.identity()));
    p.setKind(kind(info.kind()));
    // Milliseconds win over whole seconds when both are present. Protobuf reads an unset number as
    // 0, so with neither field set the join time already stored is kept.
    if (info.joined_at_ms() > 0)
        p.setJoinedAt(QDateTime::fromMSecsSinceEpoch(info.joined_at_ms(), QTimeZone::utc()));
    else if (info.joined_at() > 0)
        p.setJoinedAt(QDateTime::fromSecsSinceEpoch(info.joined_at(), QTimeZone::utc()));
    if (p.name() != str(info.name())) {
        p.setName(str(info.name()));
        changes |= NameChanged;
    }
    if (p.metadata() != str(info.metadata())) {
        p.setMetadata(str(info.metadata()));
        changes |= MetadataChanged;
    }
    // An unset permission message reads as its default instance, which makes all five flags false.
    const auto &wire = info.permission();
    const ParticipantPermissions permissions{wire.can_subscribe(), wire.can_publish(), wire.can_publish_data(),
                                             wire.hidden(), wire.recorder()};
    if (!(p.permissions() == permissions)) {
        p.setPermissions(permissions);
        changes |= PermissionsChanged;
    }
    return changes;
}

bool isMediaTrack(const ::livekit::TrackInfo &track)
{
    return track.type() == ::livekit::AUDIO || track.type() == ::livekit::VIDEO;
}

// Anything that is not VIDEO becomes an audio publication, a data track included, so isMediaTrack
// must have accepted the track beforehand.
std::shared_ptr<LkRemotePublication> publication(const ::livekit::TrackInfo &track)
{
    auto pub = std::make_shared<LkRemotePublication>(
        str(track.sid()), str(track.name()), track.type() == ::livekit::VIDEO ? TrackKind::Video : TrackKind::Audio,
        source(track.source()));
    pub->setMutedFlag(track.muted());
    pub->setStereo(track.stereo());
    pub->setDimensions({int(track.width()), int(track.height())});
    // Only GCM and CUSTOM are told apart; every other wire value counts as unencrypted.
    pub->setEncryption(track.encryption() == ::livekit::Encryption::GCM      ? EncryptionType::Gcm
                       : track.encryption() == ::livekit::Encryption::CUSTOM ? EncryptionType::Custom
                                                                             : EncryptionType::None);
    return pub;
}

// Takes a plain int, so a number outside the wire enum is acceptable and ends as Unknown.
ConnectionQuality quality(int wireQuality)
{
    switch (wireQuality) {
    case ::livekit::POOR:
        return ConnectionQuality::Poor;
    case ::livekit::GOOD:
        return ConnectionQuality::Good;
    case ::livekit::EXCELLENT:
        return ConnectionQuality::Excellent;
    case ::livekit::LOST:
        return ConnectionQuality::Lost;
    default:
        return ConnectionQuality::Unknown;
    }
}

RoomError leaveError(::livekit::DisconnectReason reason)
{
    switch (reason) {
    case ::livekit::DUPLICATE_IDENTITY:
        return {RoomErrorKind::DuplicateIdentity, QStringLiteral("The same participant joined from somewhere else.")};
    case ::livekit::SERVER_SHUTDOWN:
        return {RoomErrorKind::ServerShutdown, QStringLiteral("The media server shut down.")};
    case ::livekit::PARTICIPANT_REMOVED:
        return {RoomErrorKind::ParticipantRemoved, QStringLiteral("You were removed from the room.")};
    case ::livekit::ROOM_DELETED:
    case ::livekit::ROOM_CLOSED:
        return {RoomErrorKind::RoomDeleted, QStringLiteral("The room was closed.")};
    case ::livekit::STATE_MISMATCH:
        return {RoomErrorKind::StateMismatch, QStringLiteral("The media server lost track of this connection.")};
    case ::livekit::JOIN_FAILURE:
        return {RoomErrorKind::JoinFailure, QStringLiteral("The media server could not complete the join.")};
    case ::livekit::SIGNAL_CLOSE:
    case ::livekit::CONNECTION_TIMEOUT:
        return {RoomErrorKind::Network, QStringLiteral("The connection to the media server was lost.")};
    case ::livekit::MEDIA_FAILURE:
        return {RoomErrorKind::WebRtc, QStringLiteral("The media connection failed.")};
    default:
        // The generated name function returns an empty string for a number the enum does not
        // define, which leaves the parentheses in the message empty.
        return {RoomErrorKind::Unknown, QStringLiteral("The media server ended the connection (%1).")
                                            .arg(str(::livekit::DisconnectReason_Name(reason)))};
    }
}

RoomError tokenRefusal(const QString &token, const QString &serverText)
{
    // The server has checked the signature; reading the claims here only tells the two faults apart.
    const QStringList parts = token.split(QLatin1Char('.'));
    // A JWT is header.payload.signature, so the claims are the second of three parts, in URL-safe
    // base64. A different part count, or a payload that is not a JSON object, leaves claims empty.
    const QJsonObject claims =
        parts.size() == 3
            ? QJsonDocument::fromJson(QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding))
                  .object()
            : QJsonObject();
    const QJsonObject video = claims.value(QLatin1String("video")).toObject();
    // Joining needs both roomJoin set to true and a room name. With {"video":{"roomJoin":true}}
    // the name is missing, so this is false. Missing or wrongly typed values read as false or
    // empty.
    const bool grantsJoin =
        video.value(QLatin1String("roomJoin")).toBool() && !video.value(QLatin1String("room")).toString().isEmpty();
    const QString text = QStringLiteral("The media server refused the access token: %1").arg(serverText);
    // Empty claims say nothing about permissions, so an unreadable token such as "abc" is reported
    // as Validation, as is one that does grant the join but was refused for another reason.
    if (!claims.isEmpty() && !grantsJoin)
        return {RoomErrorKind::InsufficientPermissions, text};
    return {RoomErrorKind::Validation, text};
}

} // namespace tandro::room::LkInfo
