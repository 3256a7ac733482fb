/*
 * Holds the state the room reports about each participant and the list of what that participant
 * publishes. Room implementations write it through the setters and addPublication, while the app
 * reads it through the getters, which hand out copies except for the publication list. The setters
 * store a value and notify nobody, so whoever calls them has to announce the change.
 */
#pragma once
// Participants of a room: the local one with its publish operations, and the remote ones.
// Main thread; room implementations fill them.

#include "RoomError.h"
#include "RoomTypes.h"
#include "TrackPublication.h"

#include <QCoroTask>

#include <memory>
#include <vector>

namespace tandro::room {

// Declarations are enough here, as the tracks appear only inside shared_ptr.
class LocalVideoTrack;
class LocalAudioTrack;

class Participant
{
public:
    virtual ~Participant() = default;

    QString sid() const { return m_sid; }
    QString identity() const { return m_identity; }
    QString name() const { return m_name; }
    ParticipantKind kind() const { return m_kind; }
    // Has no value until the room sets one.
    std::optional<QDateTime> joinedAt() const { return m_joinedAt; }
    ConnectionQuality connectionQuality() const { return m_quality; }
    QString metadata() const { return m_metadata; }
    ParticipantPermissions permissions() const { return m_permissions; }
    bool isSpeaking() const { return m_speaking; }
    float audioLevel() const { return m_audioLevel; } // 0 to 1
    // Refers to the live list. Adding or removing a publication invalidates iterators into it, so
    // copy the list before unpublishing in a loop.
    const std::vector<std::shared_ptr<TrackPublication>> &trackPublications() const { return m_publications; }
    std::shared_ptr<TrackPublication> publication(const QString &sid) const;
    // Takes the earliest match: with cameras A and B added in that order it gives A, and B once A
    // is removed. Muted publications count too.
    std::shared_ptr<TrackPublication> firstPublication(TrackSource source) const;
    std::shared_ptr<TrackPublication> firstCameraPublication() const { return firstPublication(TrackSource::Camera); }
    std::shared_ptr<TrackPublication> firstScreenSharePublication() const
    {
        return firstPublication(TrackSource::ScreenShareVideo);
    }

    // Room implementations.
    void setSid(const QString &sid) { m_sid = sid; }
    void setIdentity(const QString &identity) { m_identity = identity; }
    void setName(const QString &name) { m_name = name; }
    void setKind(ParticipantKind kind) { m_kind = kind; }
    void setJoinedAt(std::optional<QDateTime> at) { m_joinedAt = at; }
    void setConnectionQuality(ConnectionQuality q) { m_quality = q; }
    void setMetadata(const QString &metadata) { m_metadata = metadata; }
    void setPermissions(const ParticipantPermissions &p) { m_permissions = p; }
    // Sets both values together but does not tie them: setSpeaking(false, 0.2f) leaves
    // isSpeaking() false and audioLevel() at 0.2. The level is stored without clamping, so the
    // caller keeps it within 0 to 1.
    void setSpeaking(bool speaking, float level)
    {
        m_speaking = speaking;
        m_audioLevel = level;
    }
    // `publication` must not be null, because the lookups dereference each entry. Duplicate sids
    // are not refused; a lookup by sid would then find only the first.
    void addPublication(std::shared_ptr<TrackPublication> publication);
    // Returns the publication taken out, or null when the sid is unknown, so the caller can still
    // stop and announce it.
    std::shared_ptr<TrackPublication> removePublication(const QString &sid);

private:
    QString m_sid;
    QString m_identity;
    QString m_name;
    ParticipantKind m_kind = ParticipantKind::Standard;
    std::optional<QDateTime> m_joinedAt;
    ConnectionQuality m_quality = ConnectionQuality::Unknown;
    QString m_metadata;
    ParticipantPermissions m_permissions;
    bool m_speaking = false;
    float m_audioLevel = 0;
    // Shared ownership: a publication removed from here lives on while someone else holds it.
    std::vector<std::shared_ptr<TrackPublication>> m_publications;
};

// Adds nothing of its own, but gives remote participants a type distinct from the local one.
class RemoteParticipant : public Participant
{
};

class LocalParticipant : public Participant
{
public:
    using PublicationResult = RoomResult<std::shared_ptr<LocalTrackPublication>>;

    // Switches the microphone or camera: on captures and publishes (completing with the
    // publication), off unpublishes (completing with none). Fails without a device.
    virtual QCoro::Task<PublicationResult> setMicrophoneEnabled(bool enabled,
                                                                std::optional<AudioCaptureOptions> capture = {},
                                                                std::optional<AudioPublishOptions> publish = {}) = 0;
    virtual QCoro::Task<PublicationResult> setCameraEnabled(bool enabled,
                                                            std::optional<CameraCaptureOptions> capture = {},
                                                            std::optional<VideoPublishOptions> publish = {}) = 0;
    virtual bool isMicrophoneEnabled() const = 0;
    virtual bool isCameraEnabled() const = 0;

    // Default arguments of a virtual function come from the static type used in the call, so an
    // override needs the same ones to behave alike through either type.
    virtual QCoro::Task<PublicationResult> publishVideoTrack(std::shared_ptr<LocalVideoTrack> track,
                                                             VideoPublishOptions options = {}) = 0;
    virtual QCoro::Task<PublicationResult> publishAudioTrack(std::shared_ptr<LocalAudioTrack> track,
                                                             AudioPublishOptions options = {}) = 0;
    virtual QCoro::Task<RoomResult<void>> unpublish(std::shared_ptr<LocalTrackPublication> publication,
                                                    bool notify = true) = 0;
    virtual QCoro::Task<RoomResult<void>> publishData(QByteArray payload, DataPublishOptions options = {}) = 0;

    std::shared_ptr<LocalVideoTrack> firstCameraVideoTrack() const;
};

} // namespace tandro::room
