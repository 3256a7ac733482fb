/*
 * Keeps the shared services and hands them to each session it makes; they are borrowed, not owned.
 */
#include "MtMeetingMaker.h"

#include "MeetingSession.h"

MtMeetingMaker::MtMeetingMaker(MtRoomFactory &rooms, const ScShareHubs &share, tandro::room::AudioDeviceManager *audio,
                               MtClock *clock, MtSounds *sounds, MtAppLink *app)
    : m_rooms(rooms)
    , m_share(share)
    , m_audio(audio)
    , m_clock(clock)
    , m_sounds(sounds)
    , m_app(app)
{
}

MeetingSession *MtMeetingMaker::makeMeeting(const MeetingJoin &join, QObject *parent)
{
    MeetingSession::Deps deps;
    deps.rooms = &m_rooms;
    deps.audio = m_audio;
    deps.sounds = m_sounds;
    deps.app = m_app;
    // Set only when given: assigning null would overwrite the default that `Deps` brings along.
    if (m_clock)
        deps.clock = m_clock;
    return new MeetingSession(join, deps, parent);
}
