#pragma once
// The sample meeting of previews and screenshot mode: a session that never connects, in the
// phase the requested picture needs, made through what the session shows everyone.

#include "MeetingSession.h"

#include <memory>

class MeetingSample
{
public:
    // For a screenshot kind ("prejoin", "waiting", or a room kind); nothing in it starts a device.
    static std::unique_ptr<MeetingSession> make(const QString &kind, MeetingHubs hubs, QObject *parent = nullptr);

private:
    // The room of six with its chat; the room timer does nothing for a sample.
    static void showRoom(MeetingSession &s);
};
