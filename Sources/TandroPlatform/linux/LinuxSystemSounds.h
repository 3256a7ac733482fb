#pragma once
// The named sounds drawn here (no sound theme is installed) and played on the default sound
// server through libpulse, off the calling thread.

#include "../SystemSounds.h"

#include <cstdint>
#include <vector>

class LinuxSystemSounds : public SystemSounds
{
public:
    bool play(Sound sound) override;

    static constexpr int kRate = 48000;
    // Mono 16-bit samples of the sound.
    static std::vector<int16_t> samples(Sound sound);
};
