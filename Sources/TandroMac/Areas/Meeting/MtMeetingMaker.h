#pragma once
// Makes a MeetingSession for each meeting window, with the app's clock and room clients.

#include "ShLiveMeeting.h"

class MtRoomFactory;

class MtMeetingMaker : public ShMeetingMaker
{
public:
    explicit MtMeetingMaker(MtRoomFactory &rooms);
    ShLiveMeeting *makeMeeting(const MeetingJoin &join, QObject *parent) override;

private:
    MtRoomFactory &m_rooms;
};
