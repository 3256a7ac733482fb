#pragma once
// A meeting's share as the session and its encryption see it: sharing or not, a pick that starts
// at once, and how many times the meeting stopped it.

#include "MtShareControl.h"

struct FakeShare : MtShareControl
{
    bool sharing = false;
    int stops = 0;
    bool isSharing() const override { return sharing; }
    void stop() override
    {
        sharing = false;
        ++stops;
    }
    void pickAndStart() override { sharing = true; }
};
