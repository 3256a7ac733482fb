/*
 * Holds what the room knows about a published track, apart from the track object itself, which may
 * be absent. The room implementation updates the base through its setters, and the local and
 * remote subclasses add typed access to the track and asynchronous requests that an implementation
 * must supply.
 */
#pragma once
// A participant's published track as the room knows it. Main thread.

#include "RoomError.h"
#include "RoomTypes.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tandro::room {

class Track;
class LocalVideoTrack;
class LocalAudioTrack;
class RemoteVideoTrack;
class RemoteAudioTrack;

class TrackPublication
{
public:
    virtual ~TrackPublication() = default;

    QString sid() const { return m_sid; }
    QString name() const { return m_name; }
    TrackKind kind() const { return m_kind; }
    TrackSource source() const { return m_source; }
    bool isMuted() const { return m_muted; }
    // Published size of a video track; empty when unknown.
    VideoDimensions dimensions() const { return m_dimensions; }
    EncryptionType encryptionType() const { return m_encryption; }
    CryptorState encryptionState() const { return m_cryptor; }
    // Shares ownership: a caller that keeps the pointer keeps the track alive after the
    // publication lets go of it. Null while no track is attached.
    std::shared_ptr<Track> track() const { return m_track; }

    // Room implementations.
    void setMutedFlag(bool muted) { m_muted = muted; }
    void setDimensions(VideoDimensions d) { m_dimensions = d; }
    void setEncryption(EncryptionType type) { m_encryption = type; }
    void setEncryptionState(CryptorState state) { m_cryptor = state; }
    // Passing null detaches the track, and a remote publication then counts as unsubscribed.
    void setTrack(std::shared_ptr<Track> track) { m_track = std::move(track); }

protected:
    // Sid, name, kind and source are fixed here; there is no setter for them.
    TrackPublication(QString sid, QString name, TrackKind kind, TrackSource source)
        : m_sid(std::move(sid))
        , m_name(std::move(name))
        , m_kind(kind)
        , m_source(source)
    {
    }

private:
    QString m_sid;
    QString m_name;
    TrackKind m_kind;
    TrackSource m_source;
    // Separate from the flag inside Track: setting one does not change the other, so an
    // implementation has to update both.
    bool m_muted = false;
    VideoDimensions m_dimensions;
    EncryptionType m_encryption = EncryptionType::None;
    CryptorState m_cryptor = CryptorState::New;
    std::shared_ptr<Track> m_track;
};

class LocalTrackPublication : public TrackPublication
{
public:
    LocalTrackPublication(QString sid, QString name, TrackKind kind, TrackSource source)
        : TrackPublication(std::move(sid), std::move(name), kind, source)
    {
    }
    std::shared_ptr<LocalVideoTrack> videoTrack() const;
    std::shared_ptr<LocalAudioTrack> audioTrack() const;
    // Stops sending without unpublishing; the others see the muted flag.
    virtual QCoro::Task<RoomResult<void>> mute() = 0;
    virtual QCoro::Task<RoomResult<void>> unmute() = 0;
};

// A remote publication and the requests this client may make about it; each completes when the
// room took it and fails when it cannot be served.
class RemoteTrackPublication : public TrackPublication
{
public:
    RemoteTrackPublication(QString sid, QString name, TrackKind kind, TrackSource source)
        : TrackPublication(std::move(sid), std::move(name), kind, source)
    {
    }

    // Derived from the track instead of stored, so it cannot disagree with it.
    bool isSubscribed() const { return track() != nullptr; }
    bool isEnabled() const { return m_enabled; }
    VideoDimensions preferredDimensions() const { return m_preferredDimensions; }
    int preferredFrameRate() const { return m_preferredFps; }
    std::shared_ptr<RemoteVideoTrack> videoTrack() const;
    std::shared_ptr<RemoteAudioTrack> audioTrack() const;

    virtual QCoro::Task<RoomResult<void>> setVideoEnabled(bool enabled) = 0;
    virtual QCoro::Task<RoomResult<void>> setPreferredDimensions(VideoDimensions dimensions) = 0;
    virtual QCoro::Task<RoomResult<void>> setPreferredFrameRate(int fps) = 0;

protected:
    // No code in this class writes these three; a subclass that serves the requests above has to
    // record the accepted values for the getters to show them. Until then they read enabled, 0x0
    // and 0.
    bool m_enabled = true;
    VideoDimensions m_preferredDimensions;
    int m_preferredFps = 0;
};

} // namespace tandro::room
