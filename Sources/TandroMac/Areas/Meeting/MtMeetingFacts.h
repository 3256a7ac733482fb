#pragma once
// The three questions most of the meeting's features ask their meeting, answered once by the
// session for every host that derives from this (virtually, so there is one answer).

#include <QString>

class MtMeetingFacts
{
public:
    virtual bool inRoom() const = 0;
    virtual bool isHost() const = 0;
    virtual QString meetingId() const = 0;

protected:
    ~MtMeetingFacts() = default;
};
