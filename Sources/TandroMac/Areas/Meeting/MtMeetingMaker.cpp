#include "MtMeetingMaker.h"

#include "MeetingSession.h"

MtMeetingMaker::MtMeetingMaker(MtRoomFactory &rooms, tandro::room::AudioDeviceManager *audio)
    : m_rooms(rooms)
    , m_audio(audio)
{
}

MeetingSession *MtMeetingMaker::makeMeeting(const MeetingJoin &join, QObject *parent)
{
    MeetingSession::Deps deps;
    deps.rooms = &m_rooms;
    deps.audio = m_audio;
    return new MeetingSession(join, deps, parent);
}
