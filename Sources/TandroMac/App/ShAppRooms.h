#pragma once
// The app's room clients: the LiveKit client for the service's ws:// and wss:// addresses, the
// in-process loopback room when TANDRO_ROOM=loopback asks for it (screenshot mode, demos).

#include "MtMeetingMaker.h"
#include "MtRoomFactory.h"

class ShAppRooms final : public MtRoomFactory
{
public:
    explicit ShAppRooms(MtRoomFactory &loopback);
    std::unique_ptr<tandro::room::RoomClient> makeRoom(const QString &url) override;

private:
    MtRoomFactory &m_loopback;
};

// The meeting area's sessions, shown in meeting windows by the meeting views' root view.
class ShAppMeetings final : public MtMeetingMaker
{
public:
    using MtMeetingMaker::MtMeetingMaker;
    QUrl rootView() const override;
};
