#pragma once
// What the join flow asks its owner. Apart from ShHomeJoin.h, so the home model's many
// includers do not rebuild when the flow changes.

#include "ShSeverity.h"

#include <QString>

class ShHomeJoinHooks
{
public:
    // True when a meeting runs; its window is then brought forward.
    virtual bool frontRunningMeeting() = 0;
    virtual QString meName() const = 0;
    virtual bool startWithVideo() const = 0;
    // A hint for the user, spoken too.
    virtual void setHintAnnounced(const QString &text, ShSeverity::Kind severity) = 0;
    // The meeting ID (digits) joined, for the recent IDs.
    virtual void joinedMeeting(const QString &digits) = 0;

protected:
    ~ShHomeJoinHooks() = default;
};
