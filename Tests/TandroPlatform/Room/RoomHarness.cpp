/*
 * Sets up a server and its API client around one set of keys, and drives room clients against
 * them. The order in the constructor matters: the database yields the keys, the key file must
 * exist before the server starts, and the API client needs the URL the started server reported.
 * Members join with tokens minted from the same keys, and their sessions can then be broken
 * through simulated scenarios.
 */
#include "RoomHarness.h"

#include "LkRoom.h"
#include "RoomToken.h"
#include "TestEnv.h"

#include <QCoroTask>

#include <utility>

RoomHarness::RoomHarness(const QStringList &serverArgs)
{
    m_db.open(m_dir.filePath(QStringLiteral("service.sqlite")));
    m_keys = ServiceRoomKeys::ensure(m_db);
    const QString keysFile = m_dir.filePath(QStringLiteral("room-keys.json"));
    m_keys->writeFile(keysFile);
    // The later --keys-file wins: the server trusts the service's keys.
    m_server = std::make_unique<LkTestServer>(QStringList{QStringLiteral("--keys-file"), keysFile} + serverArgs);
    m_api = std::make_unique<ServiceRoomApi>(m_server->url(), *m_keys);
}

QString RoomHarness::token(const QString &identity, const QString &room) const
{
    tandro::room::RoomGrants grants;
    grants.room = room;
    return m_keys->mint(identity, identity.toUpper(), grants, QStringLiteral("meta of ") + identity, 600);
}

ServiceRoomApi::Result RoomHarness::wait(QFuture<ServiceRoomApi::Result> future)
{
    // On a timeout the caller gets a default-made Result, because result() on an unfinished future
    // would block.
    if (!TestEnv::waitFor([&] { return future.isFinished(); }, 15000))
        return {};
    return future.result();
}

tandro::room::RoomResult<void> RoomMember::join(RoomHarness &h, const QString &identity, bool single)
{
    tandro::room::RoomOptions options;
    options.singlePeerConnection = single;
    return QCoro::waitFor(room->connect(h.server().url().toString(), h.token(identity), options));
}

void RoomMember::replaceRoom()
{
    // The old room lives until the end of this function and loses the log first, so its
    // destruction adds no lines.
    auto closing = std::exchange(room, std::make_unique<tandro::room::LiveKitRoom>(processDevices()));
    closing->removeDelegate(&log);
    room->addDelegate(&log);
}

QStringList RoomMember::others() const
{
    QStringList ids;
    for (const auto &p : room->remoteParticipants())
        ids << p->identity();
    return ids;
}

void RoomMember::askedToRejoin()
{
    ::livekit::SimulateScenario leave;
    leave.set_leave_request_full_reconnect(true);
    room->session().simulate(leave);
}

void RoomMember::nodeFails()
{
    ::livekit::SimulateScenario drop;
    drop.set_node_failure(true);
    room->session().simulate(drop);
}
