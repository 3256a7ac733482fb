#pragma once
// The second seat of the camera tests: a guest without a camera that watches the teacher's
// picture, and the steps to find that picture.

#include "AppMeeting.h"
#include "LiveRoomWorld.h"
#include "MtVideoFx.h"
#include "TestEnv.h"

#include "LocalParticipant.h"
#include "RemoteParticipant.h"
#include "RemoteTrackPublication.h"
#include "RemoteVideoTrack.h"

#include <memory>

// The camera a seat receives from `identity`, once subscribed.
inline std::shared_ptr<tandro::room::RemoteVideoTrack> cameraOf(MeetingSession &s, const QString &identity)
{
    for (const auto &p : s.room()->remoteParticipants()) {
        if (p->identity() != identity)
            continue;
        auto pub = std::dynamic_pointer_cast<tandro::room::RemoteTrackPublication>(p->firstCameraPublication());
        return pub ? std::dynamic_pointer_cast<tandro::room::RemoteVideoTrack>(pub->track()) : nullptr;
    }
    return nullptr;
}

// The teacher is in the room sending the camera through the app's frame processor.
inline bool sendsProcessedCamera(MeetingSession &teacher)
{
    return teacher.inRoom() && connected(teacher) && teacher.features()->localMedia->camOn() &&
           !teacher.features()->localMedia->busyAv() &&
           teacher.room()->localParticipant().cameraProcessor() == &MtVideoFx::shared();
}

// The teacher opens the meeting in the app's window with the test camera on; the session once
// the camera goes out through the app's frame processor, else null.
inline MeetingSession *teacherSendsCamera(AppMeeting &app)
{
    MeetingJoin join = AppMeeting::hostJoin();
    join.camOn = true;
    MeetingSession *teacher = app.teacherOpens(join);
    if (!teacher || !TestEnv::waitFor([&] { return sendsProcessedCamera(*teacher); }, 20000))
        return nullptr;
    return teacher;
}

// Bea joins the open meeting as a guest without a camera; the caller waits for her connection.
inline std::unique_ptr<MeetingSession> startWatcher(MeetingWorld &world)
{
    MeetingWorld::signOut();
    MeetingJoin join;
    join.id = MeetingId::parse(kOpenMeeting);
    join.title = QStringLiteral("Test class");
    join.displayName = QStringLiteral("Bea");
    MeetingSession::Deps deps;
    deps.clock = &world.clock;
    deps.rooms = world.rooms;
    auto bea = std::make_unique<MeetingSession>(join, appHubs(), deps);
    bea->start();
    return bea;
}

// Bea watching the teacher's camera through `probe` for the watch's life; she leaves with it.
class CameraWatch
{
public:
    CameraWatch(MeetingWorld &world, MeetingSession &teacher, tandro::room::VideoRenderer &probe)
        : m_probe(probe)
        , m_bea(startWatcher(world))
    {
        const QString teacherId = teacher.room()->localParticipant().identity();
        if (TestEnv::waitFor([&] { return connected(*m_bea) && (m_track = cameraOf(*m_bea, teacherId)) != nullptr; },
                             40000))
            m_track->addRenderer(&m_probe);
        else
            m_track.reset();
    }
    CameraWatch(const CameraWatch &) = delete;
    CameraWatch &operator=(const CameraWatch &) = delete;
    ~CameraWatch() { leave(); }

    // She is connected and the teacher's picture reaches the probe.
    bool watching() const { return m_track != nullptr; }

    void leave()
    {
        if (m_track)
            m_track->removeRenderer(&m_probe);
        m_track.reset();
        if (m_bea)
            m_bea->leaveMeeting();
        m_bea.reset();
    }

private:
    tandro::room::VideoRenderer &m_probe;
    std::unique_ptr<MeetingSession> m_bea;
    std::shared_ptr<tandro::room::RemoteVideoTrack> m_track;
};
