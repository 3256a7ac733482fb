#pragma once
// The share tests' meeting: the teacher hosting and Ada in it on the loopback room, the host's
// share controller on scripted capture sources.

#include "MeetingWorld.h"

#include "ShareController.h"
#include "fake/FakeScreenCapture.h"

#include <QRect>

#include <memory>

// A window of another program, as the capture lists it.
inline ShareSource fakeWindow(quint32 id, const QString &title)
{
    ShareSource s;
    s.id = QStringLiteral("window:") + QString::number(id);
    s.title = title;
    s.isWindow = true;
    s.windowId = id;
    s.frame = QRect(100, 80, 640, 480);
    return s;
}

// A new started world with the teacher and Ada in the meeting, and the host's share controller
// on `capture`; false when the world did not start or either seat did not get in.
inline bool openShareMeeting(std::unique_ptr<MeetingWorld> &w, std::unique_ptr<MeetingSession> &host,
                             std::unique_ptr<MeetingSession> &viewer, FakeScreenCapture &capture,
                             std::unique_ptr<ShareController> &share)
{
    w = std::make_unique<MeetingWorld>();
    if (!w->start() || !teacherAndAda(*w, host, viewer))
        return false;
    share = std::make_unique<ShareController>(host->features()->dataChannel, ScShareHubs::process(capture));
    host->setShareController(share.get());
    return true;
}

// The controller off the host before it goes, then the seats, then the world.
inline void closeShareMeeting(std::unique_ptr<MeetingWorld> &w, std::unique_ptr<MeetingSession> &host,
                              std::unique_ptr<MeetingSession> &viewer, std::unique_ptr<ShareController> &share)
{
    if (host)
        host->setShareController(nullptr);
    share.reset();
    viewer.reset();
    host.reset();
    w.reset();
}
