#pragma once
// The media room client: one room of a LiveKit-protocol media server (or the in-process
// loopback hub). Main thread. connect and the publish operations complete or fail; delegates
// hear about everything else on the main thread, in order. The room policy every client shares
// (connection state, participants, speakers, data senders) lives here; the clients feed it.

#include "E2eeManager.h"
#include "LocalParticipant.h"
#include "RemoteParticipant.h"
#include "RoomDelegate.h"

#include <QObject>

#include <algorithm>
#include <memory>

namespace tandro::room {

class RemoteTrackPublication;

class RoomClient : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QCoro::Task<RoomResult<void>> connect(QString url, QString token, RoomOptions options = {}) = 0;
    // Leaves the room; delegates hear roomDidDisconnect with no error.
    virtual QCoro::Task<void> disconnect() = 0;

    ConnectionState connectionState() const { return m_state; }
    virtual QString name() const = 0;
    virtual QString sid() const = 0;
    virtual QString metadata() const = 0;
    virtual std::optional<QDateTime> creationTime() const = 0;
    bool isRecording() const { return m_recording; }
    // While reconnecting: the loss began at the media server (it restarted, shut down or asked
    // this client back), not on this computer's network.
    bool serverWentAway() const { return m_serverWentAway; }
    // The options of the last connect.
    const RoomOptions &options() const { return m_options; }
    // What a microphone published later without options of its own is published with.
    void setDefaultAudioPublish(const AudioPublishOptions &options) { m_options.defaultAudioPublish = options; }
    // And the processing a microphone opened later without capture options of its own runs.
    void setDefaultAudioProcessing(const AudioProcessingOptions &options)
    {
        m_options.defaultAudioCapture.processing = options;
    }

    virtual LocalParticipant &localParticipant() = 0;
    // In the order the participants joined.
    std::vector<std::shared_ptr<RemoteParticipant>> remoteParticipants() const { return m_remotes; }
    // Loudest first.
    std::vector<std::shared_ptr<Participant>> activeSpeakers() const { return m_speakers; }

    // The frame-encryption manager made from the connect options; detached and attached again
    // by the app, which keeps it meanwhile.
    virtual std::shared_ptr<E2eeManager> e2eeManager() const = 0;
    virtual void setE2eeManager(std::shared_ptr<E2eeManager> manager) = 0;

    void addDelegate(RoomDelegate *delegate);
    void removeDelegate(RoomDelegate *delegate);

    // What changed of a participant, as bits.
    enum ParticipantChange { NameChanged = 1, MetadataChanged = 2, PermissionsChanged = 4, QualityChanged = 8 };

protected:
    // Calls every delegate; implementations call it on the main thread only.
    template <typename F> void tellDelegates(F &&call)
    {
        // A delegate removed by an earlier one in this round is not called.
        for (RoomDelegate *d : std::vector(m_delegates))
            if (std::find(m_delegates.begin(), m_delegates.end(), d) != m_delegates.end())
                call(*d);
    }

    void setState(ConnectionState state);
    // Connected to reconnecting and back, told to the delegates; false where the state was another.
    bool enterReconnecting(bool serverWentAway = false);
    bool leaveReconnecting();
    void setRecording(bool recording);
    // Speakers loudest first; those no longer in the list stop speaking.
    void setActiveSpeakers(std::vector<std::shared_ptr<Participant>> speakers);
    // What changed of a participant, as bits, told to the delegates.
    void tellParticipantChanges(Participant &participant, int changes);
    // Takes a remote participant's news; returns its changes.
    int updateRemote(RemoteParticipant &remote, const QString &name, const QString &metadata,
                     const ParticipantPermissions &permissions, std::optional<ConnectionQuality> quality = {});
    // A published track's mute flag, on the publication and its track, told when it changed.
    void setRemoteMuted(RemoteParticipant &remote, TrackPublication &publication, bool muted, bool announce = true);
    // A remote track went: unsubscribed (where it was) and unpublished, in the order a server
    // reports it; told only with `announce`. Null where the participant had no such track.
    std::shared_ptr<RemoteTrackPublication> removeRemoteTrack(RemoteParticipant &remote, const QString &trackSid,
                                                              bool announce = true);
    // A participant left: its tracks go first, then it leaves the speakers and the room; told
    // only with `announce`.
    void removeRemote(const std::shared_ptr<RemoteParticipant> &gone, bool announce = true);
    // The room stops feeding a remote track this client was given (it keeps the publication).
    virtual void dropSubscription(RemoteTrackPublication &publication) = 0;
    // Data from a participant (empty: the server); a sender the room does not know is dropped,
    // since it must not pass for the server.
    void receiveData(const QString &senderIdentity, const QByteArray &payload, const QString &topic);
    std::shared_ptr<RemoteParticipant> remoteBySid(const QString &sid) const;
    std::shared_ptr<RemoteParticipant> remoteByIdentity(const QString &identity) const;

    ConnectionState m_state = ConnectionState::Disconnected;
    RoomOptions m_options;
    bool m_recording = false;
    bool m_serverWentAway = false;
    std::vector<std::shared_ptr<RemoteParticipant>> m_remotes;
    std::vector<std::shared_ptr<Participant>> m_speakers;

private:
    // They announce their own publishing, mute and unpublishing.
    friend class LocalParticipant;
    friend class LocalTrackPublication;
    std::vector<RoomDelegate *> m_delegates;
};

} // namespace tandro::room
