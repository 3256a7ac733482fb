#pragma once
// A room client whose server is the in-process loopback hub: for tests and the sample meeting.
// Tokens are checked like a media server checks them; tracks pass their frames and blocks
// straight to the other participants' remote tracks, on the sender's media thread.

#include "../RoomClient.h"
#include "LoopbackHub.h"

#include <QUrl>

namespace tandro::room {

class AudioDeviceManager;
class MediaDevices;
class LoopbackLocalParticipant;
class LoopbackRemotePublication;

class LoopbackRoom : public RoomClient
{
    Q_OBJECT

public:
    LoopbackRoom(LoopbackHub &hub, MediaDevices &devices, AudioDeviceManager &audio, QObject *parent = nullptr);
    ~LoopbackRoom() override;

    QCoro::Task<RoomResult<void>> connect(QString url, QString token, RoomOptions options = {}) override;
    QCoro::Task<void> disconnect() override;

    QString name() const override { return m_roomName; }
    QString sid() const override { return m_roomSid; }
    QString metadata() const override { return {}; }
    std::optional<QDateTime> creationTime() const override { return m_created; }
    LocalParticipant &localParticipant() override;
    std::shared_ptr<E2eeManager> e2eeManager() const override;
    void setE2eeManager(std::shared_ptr<E2eeManager> manager) override;

    QString url() const { return m_url; }
    LoopbackHub &hub() const { return m_hub; }
    MediaDevices &devices() const { return m_devices; }
    AudioDeviceManager &audio() const { return m_audio; }
    // The manager as media threads see it; outlives the room for links still holding it.
    struct E2eeSlot
    {
        std::shared_ptr<E2eeManager> get() const
        {
            std::lock_guard guard(lock);
            return manager;
        }
        void set(std::shared_ptr<E2eeManager> m)
        {
            std::lock_guard guard(lock);
            manager = std::move(m);
        }
        mutable std::mutex lock;
        std::shared_ptr<E2eeManager> manager;
    };
    std::shared_ptr<E2eeSlot> e2eeSlot() const { return m_e2ee; }
    std::shared_ptr<RemoteParticipant> remoteParticipant(const QString &identity) const
    {
        return remoteByIdentity(identity);
    }

    // From the hub, on the main thread.
    void hubJoined(const LoopbackParticipantInfo &info,
                   const std::vector<std::shared_ptr<LocalTrackPublication>> &pubs);
    void hubLeft(const QString &identity);
    void hubPublished(const QString &identity, const std::shared_ptr<LocalTrackPublication> &publication);
    void hubUnpublished(const QString &identity, const QString &trackSid);
    void hubMuted(const QString &identity, const QString &trackSid, bool muted);
    void hubInfo(const LoopbackParticipantInfo &info, ConnectionQuality quality);
    // `changes`: the room's ParticipantChange bits.
    void hubSelfInfo(int changes);
    void hubData(const QString &sender, const QByteArray &payload, const QString &topic);
    void hubSpeakers(const QList<QPair<QString, float>> &speakers);
    void hubRecording(bool recording);
    void hubReconnecting();
    void hubReconnected();
    void hubDisconnected(const RoomError &reason);
    // From media threads: a link's cryptor changed state; posted to the main thread.
    void reportCryptorState(const QString &identity, const QString &trackSid, CryptorState state);

private:
    void dropSubscription(RemoteTrackPublication &publication) override;
    void tearDown(const std::optional<RoomError> &reason);
    void unsubscribeAll();
    void subscribe(RemoteParticipant &participant, const std::shared_ptr<LocalTrackPublication> &source, bool announce);
    LoopbackParticipantInfo localInfo() const;
    std::shared_ptr<RemoteParticipant> addRemote(const LoopbackParticipantInfo &info);

    LoopbackHub &m_hub;
    MediaDevices &m_devices;
    AudioDeviceManager &m_audio;
    std::unique_ptr<LoopbackLocalParticipant> m_local;
    QString m_url;
    QString m_roomName;
    QString m_roomSid;
    std::optional<QDateTime> m_created;
    std::shared_ptr<E2eeSlot> m_e2ee = std::make_shared<E2eeSlot>();

    friend class LoopbackHub;
    friend class LoopbackLocalParticipant;
};

} // namespace tandro::room
