#pragma once
// The cards the meeting shows when it ends or over the room.

enum class MtStatusCard { ConnectionLost, MeetingEnded, Removed, AnotherDevice, SomeoneSharing, YouLeft };
