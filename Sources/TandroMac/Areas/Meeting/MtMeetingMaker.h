#pragma once
// Makes a MeetingSession for each meeting window, with the app's clock and room clients.

#include "MeetingHubs.h"
#include "ScShareHubs.h"

struct MeetingJoin;
class MeetingSession;
class MtAppLink;
class MtClock;
class MtRoomFactory;
class QObject;
namespace tandro::room {
class AudioDeviceManager;
}

class MtSounds;

class MtMeetingMaker
{
public:
    // Without a device manager the sessions use the process's own; without a clock, the real
    // one; without sound cues, the process's; without the app's link, each its own.
    MtMeetingMaker(MeetingHubs hubs, MtRoomFactory &rooms, const ScShareHubs &share,
                   tandro::room::AudioDeviceManager *audio = nullptr, MtClock *clock = nullptr,
                   MtSounds *sounds = nullptr, MtAppLink *app = nullptr);
    MeetingSession *makeMeeting(const MeetingJoin &join, QObject *parent);
    // What each meeting's screen share reaches the process through.
    const ScShareHubs &shareHubs() const { return m_share; }
    const MeetingHubs &hubs() const { return m_hubs; }

private:
    MeetingHubs m_hubs;
    MtRoomFactory &m_rooms;
    ScShareHubs m_share;
    tandro::room::AudioDeviceManager *m_audio;
    MtClock *m_clock;
    MtSounds *m_sounds;
    MtAppLink *m_app;
};
