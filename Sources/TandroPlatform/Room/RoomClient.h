#pragma once
// The media room client: one room of a LiveKit-protocol media server (or the in-process
// loopback hub). Main thread. connect and the publish operations complete or fail; delegates
// hear about everything else on the main thread, in order.

#include "FrameEncryption.h"
#include "Participant.h"
#include "RoomDelegate.h"

#include <QObject>

#include <algorithm>
#include <memory>

namespace tandro::room {

class RoomClient : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QCoro::Task<RoomResult<void>> connect(QString url, QString token, RoomOptions options = {}) = 0;
    // Leaves the room; delegates hear roomDidDisconnect with no error.
    virtual QCoro::Task<void> disconnect() = 0;

    virtual ConnectionState connectionState() const = 0;
    virtual QString name() const = 0;
    virtual QString sid() const = 0;
    virtual QString metadata() const = 0;
    virtual std::optional<QDateTime> creationTime() const = 0;
    virtual bool isRecording() const = 0;

    virtual LocalParticipant &localParticipant() = 0;
    // In the order the participants joined.
    virtual std::vector<std::shared_ptr<RemoteParticipant>> remoteParticipants() const = 0;
    // Loudest first.
    virtual std::vector<std::shared_ptr<Participant>> activeSpeakers() const = 0;

    // The frame-encryption manager made from the connect options; detached and attached again
    // by the app, which keeps it meanwhile.
    virtual std::shared_ptr<E2eeManager> e2eeManager() const = 0;
    virtual void setE2eeManager(std::shared_ptr<E2eeManager> manager) = 0;

    void addDelegate(RoomDelegate *delegate);
    void removeDelegate(RoomDelegate *delegate);

protected:
    // Calls every delegate; implementations call it on the main thread only.
    template <typename F> void tellDelegates(F &&call)
    {
        // A delegate removed by an earlier one in this round is not called.
        for (RoomDelegate *d : std::vector(m_delegates))
            if (std::find(m_delegates.begin(), m_delegates.end(), d) != m_delegates.end())
                call(*d);
    }

private:
    std::vector<RoomDelegate *> m_delegates;
};

} // namespace tandro::room
