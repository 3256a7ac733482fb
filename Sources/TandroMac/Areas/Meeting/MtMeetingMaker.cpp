#include "MtMeetingMaker.h"

#include "MeetingSession.h"

MtMeetingMaker::MtMeetingMaker(MtRoomFactory &rooms, tandro::room::AudioDeviceManager *audio, MtClock *clock,
                               MtSounds *sounds)
    : m_rooms(rooms)
    , m_audio(audio)
    , m_clock(clock)
    , m_sounds(sounds)
{
}

MeetingSession *MtMeetingMaker::makeMeeting(const MeetingJoin &join, QObject *parent)
{
    MeetingSession::Deps deps;
    deps.rooms = &m_rooms;
    deps.audio = m_audio;
    deps.sounds = m_sounds;
    if (m_clock)
        deps.clock = m_clock;
    return new MeetingSession(join, deps, parent);
}
