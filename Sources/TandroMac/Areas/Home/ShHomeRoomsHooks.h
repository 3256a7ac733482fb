#pragma once
// What the rooms ask their owner. Apart from ShHomeRooms.h, so the home model's many includers
// do not rebuild when the rooms change.

#include "ShSeverity.h"

#include <QString>

class ShHomeRoomsHooks
{
public:
    // The sign-in generation; an answer that comes under another one is dropped.
    virtual int signInGen() const = 0;
    // True when a meeting runs; its window is then brought forward.
    virtual bool frontRunningMeeting() = 0;
    // The user's display name; whether meetings start with video; new meetings use the room.
    virtual QString meName() const = 0;
    virtual bool startWithVideo() const = 0;
    virtual bool usePmi() const = 0;
    // A hint for the user, spoken too; the hint hidden.
    virtual void setHintAnnounced(const QString &text, ShSeverity::Kind severity) = 0;
    virtual void clearHint() = 0;

protected:
    ~ShHomeRoomsHooks() = default;
};
