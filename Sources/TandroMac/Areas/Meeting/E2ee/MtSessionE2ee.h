#pragma once
// The meeting's control of the room client's frame encryption in an end-to-end session: the
// manager stays detached after connecting and is attached only when the encryption core asks,
// then every local track is published again so that the room client encrypts it (or stops).
// It also builds the room facts the link pushes into the core. Main thread.

#include "MtE2eeStatus.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>

namespace tandro::room {
class E2eeManager;
class KeyProvider;
class RoomClient;
} // namespace tandro::room

class MtE2eeLink;

class MtSessionE2eeHost
{
public:
    virtual ~MtSessionE2eeHost() = default;
    virtual tandro::room::RoomClient *e2eeRoom() const = 0;
    virtual MtE2eeLink *e2eeLink() const = 0;
    // The session's own camera publishing, used when a camera track cannot be published again.
    virtual QCoro::Task<bool> e2eeRepublishCamera() = 0;
    virtual void e2eeTilesChanged() = 0;
};

class MtSessionE2ee
{
public:
    MtSessionE2ee(MtSessionE2eeHost &host, QObject *guard);

    std::shared_ptr<tandro::room::E2eeManager> managerKept;
    std::shared_ptr<tandro::room::KeyProvider> keyProvider;
    bool encOn = false;
    bool applying = false;
    QHash<QString, int> cryptorState;

    // The core asked to switch frame encryption; answered to the link current now.
    void requestEncryption(bool on);
    // Attaches or detaches the manager and publishes the local tracks again; true when every
    // track was switched.
    QCoro::Task<bool> apply(bool on, std::shared_ptr<tandro::room::E2eeManager> manager);
    // A participant's frame cryptor reported a state.
    void cryptorStateReported(const QString &identity, int state);
    void participantLeft(const QString &identity) { cryptorState.remove(identity); }
    bool healthyNow() const;
    MtE2eeRoomState roomState() const;
    // Forgets this connection's frame encryption, cleaning the kept manager up.
    void reset();

private:
    QCoro::Task<void> runSwitch(bool on, MtE2eeLink *link);
    QCoro::Task<void> answerLater(bool answer, MtE2eeLink *link);

    MtSessionE2eeHost &m_host;
    QPointer<QObject> m_guard;
};
