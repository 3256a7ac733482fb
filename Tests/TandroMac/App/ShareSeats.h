#pragma once
// The two seats of the screen-share tests: the teacher opens the meeting through the app's route,
// a second seat joins, and what that seat's screen track delivers is counted.

#include "MeetingWorld.h"
#include "AppWindows.h"
#include "TestEnv.h"

#include "MeetingTiles.h"
#include "ShareController.h"

#include "RemoteParticipant.h"
#include "TrackPublication.h"
#include "VideoFrame.h"
#include "VideoTrack.h"

#include <QSet>

#include <algorithm>
#include <memory>
#include <mutex>

// What a viewer's screen track delivers: how many pictures, how many distinct ones, how wide.
class FrameWatch final : public tandro::room::VideoRenderer
{
public:
    void renderFrame(const tandro::room::VideoFrame &frame) override
    {
        if (frame.isNull())
            return;
        const auto *buf = frame.buffer.get();
        quint64 sum = 0;
        const uint8_t *row = buf->plane(0) + size_t(buf->stride(0)) * size_t(buf->height() / 2);
        for (int x = 0; x < buf->width(); ++x)
            sum = sum * 31 + row[x];
        std::lock_guard g(m_lock);
        ++m_frames;
        m_distinct.insert(sum);
        m_width = buf->width();
    }
    int frames() const
    {
        std::lock_guard g(m_lock);
        return m_frames;
    }
    qsizetype distinct() const
    {
        std::lock_guard g(m_lock);
        return m_distinct.size();
    }
    int width() const
    {
        std::lock_guard g(m_lock);
        return m_width;
    }

private:
    mutable std::mutex m_lock;
    int m_frames = 0;
    int m_width = 0;
    QSet<quint64> m_distinct;
};

inline bool hasScreenTile(const MeetingSession &s)
{
    const auto &tiles = s.features()->tiles->tileList();
    return std::any_of(tiles.begin(), tiles.end(), [](const MtTileModel &t) { return t.isScreen; });
}

inline std::shared_ptr<tandro::room::VideoTrack> screenTrackOf(MeetingSession &viewer)
{
    for (const auto &p : viewer.room()->remoteParticipants())
        if (auto pub = p->firstScreenSharePublication())
            return std::dynamic_pointer_cast<tandro::room::VideoTrack>(pub->track());
    return nullptr;
}

// How wide the shared screen `viewer` receives is, once three of its pictures came; -1 without a
// screen track or pictures.
inline int screenWidthAt(MeetingSession &viewer)
{
    const auto track = screenTrackOf(viewer);
    if (!track)
        return -1;
    FrameWatch watch;
    track->addRenderer(&watch);
    const bool came = TestEnv::waitFor([&] { return watch.frames() >= 3; }, 15000);
    track->removeRenderer(&watch);
    return came ? watch.width() : -1;
}

// The teacher's meeting window through the route, and `viewer` a second seat in the same room;
// the teacher's share controller once both are in, else null.
inline ShareController *openShareMeeting(MeetingWorld &world, std::unique_ptr<MeetingSession> &viewer)
{
    MeetingSession *session = opensInRoom(openMeetingJoin(QStringLiteral("Ada"), true));
    if (!session)
        return nullptr;
    MeetingWorld::signOut();
    viewer = world.session(kOpenMeeting, false, {}, QStringLiteral("Bea"));
    viewer->start();
    if (!TestEnv::waitFor([&viewer] { return viewer->inRoom() && connected(*viewer); }, 10000))
        return nullptr;
    return qobject_cast<ShareController *>(session->shareController());
}
