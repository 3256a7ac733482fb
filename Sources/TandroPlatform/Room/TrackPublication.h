#pragma once
// A participant's published track as the room knows it. Main thread.

#include "RoomTypes.h"

#include <QString>

#include <memory>

namespace tandro::room {

class Track;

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
    std::shared_ptr<Track> track() const { return m_track; }

    // Room implementations.
    void setMutedFlag(bool muted) { m_muted = muted; }
    void setDimensions(VideoDimensions d) { m_dimensions = d; }
    void setEncryption(EncryptionType type) { m_encryption = type; }
    void setEncryptionState(CryptorState state) { m_cryptor = state; }
    void setTrack(std::shared_ptr<Track> track) { m_track = std::move(track); }

protected:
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
    bool m_muted = false;
    VideoDimensions m_dimensions;
    EncryptionType m_encryption = EncryptionType::None;
    CryptorState m_cryptor = CryptorState::New;
    std::shared_ptr<Track> m_track;
};

} // namespace tandro::room
