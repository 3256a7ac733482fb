#include "MtMeetingMaker.h"

#include "MeetingSession.h"

MtMeetingMaker::MtMeetingMaker(MtRoomFactory &rooms)
    : m_rooms(rooms)
{
}

ShLiveMeeting *MtMeetingMaker::makeMeeting(const MeetingJoin &join, QObject *parent)
{
    MeetingSession::Deps deps;
    deps.rooms = &m_rooms;
    return new MeetingSession(join, deps, parent);
}
