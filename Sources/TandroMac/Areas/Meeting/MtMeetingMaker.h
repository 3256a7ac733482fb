#pragma once
// Makes a MeetingSession for each meeting window, with the app's clock and room clients.

#include "ShLiveMeeting.h"

class MtRoomFactory;
namespace tandro::room {
class AudioDeviceManager;
}

class MtMeetingMaker : public ShMeetingMaker
{
public:
    // Without a device manager the sessions use the process's own.
    explicit MtMeetingMaker(MtRoomFactory &rooms, tandro::room::AudioDeviceManager *audio = nullptr);
    ShLiveMeeting *makeMeeting(const MeetingJoin &join, QObject *parent) override;

private:
    MtRoomFactory &m_rooms;
    tandro::room::AudioDeviceManager *m_audio;
};
