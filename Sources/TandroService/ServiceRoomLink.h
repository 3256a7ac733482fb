#pragma once
// How the running service reaches the room server: every call of the meeting's room link made
// through the room server's API as the service itself.

#include "ServiceMeetingJoin.h"

class ServiceRoomApi;

namespace ServiceRoomLink {

// `api` must outlive the link's use.
ServiceMeetingJoin::RoomLink make(const QString &url, ServiceRoomApi *api);

} // namespace ServiceRoomLink
