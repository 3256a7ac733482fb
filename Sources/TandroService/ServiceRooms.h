#pragma once
// Rooms a user starts as host: the personal meeting room every user owns (GET /v1/meetings/personal,
// made on first ask) and instant meetings (POST /v1/meetings), which the meeting lists then show.

class TandroService;

namespace ServiceRooms {

void install(TandroService &service);

} // namespace ServiceRooms
