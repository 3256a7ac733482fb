#pragma once
// Records the sounds asked for instead of playing them.

#include "../SystemSounds.h"

#include <QList>

class FakeSystemSounds : public SystemSounds
{
public:
    bool play(Sound sound) override
    {
        played.append(sound);
        return true;
    }

    QList<Sound> played;
};
