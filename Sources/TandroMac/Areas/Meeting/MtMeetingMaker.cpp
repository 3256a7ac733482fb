#include "MtMeetingMaker.h"

#include "MeetingSession.h"

MtMeetingMaker::MtMeetingMaker(MtRoomFactory &rooms, tandro::room::AudioDeviceManager *audio, MtClock *clock)
    : m_rooms(rooms)
    , m_audio(audio)
    , m_clock(clock)
{
}

MeetingSession *MtMeetingMaker::makeMeeting(const MeetingJoin &join, QObject *parent)
{
    MeetingSession::Deps deps;
    deps.rooms = &m_rooms;
    deps.audio = m_audio;
    if (m_clock)
        deps.clock = m_clock;
    return new MeetingSession(join, deps, parent);
}
