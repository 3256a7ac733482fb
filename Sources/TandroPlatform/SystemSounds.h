#pragma once
// The short named sounds the app plays as previews and chimes. Nothing plays, and play() says
// so, where no sound server runs.

#include <memory>

class SystemSounds
{
public:
    enum class Sound { tink, pop, ping };

    virtual ~SystemSounds() = default;
    // Starts the sound and returns at once; false when it cannot be played.
    virtual bool play(Sound sound) = 0;

    static SystemSounds &shared();
    static void install(std::unique_ptr<SystemSounds> backend);
};
