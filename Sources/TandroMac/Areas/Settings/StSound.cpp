#include "StSound.h"

#include "SystemSounds.h"

bool StSound::switched(int preview, bool on)
{
    if (!on)
        return false;
    switch (preview) {
    case ChatMessage:
        return SystemSounds::shared().play(SystemSounds::Sound::tink);
    case MuteChime:
        return SystemSounds::shared().play(SystemSounds::Sound::pop);
    case HandChime:
        return SystemSounds::shared().play(SystemSounds::Sound::ping);
    default:
        return false;
    }
}
