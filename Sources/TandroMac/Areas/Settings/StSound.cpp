/*
 * Turns a preview number from QML into one of the system sounds and plays it when its switch goes
 * on.
 */
#include "StSound.h"

#include "SystemSounds.h"

StSound::StSound(SystemSounds &sounds, QObject *parent)
    : QObject(parent)
    , m_sounds(sounds)
{
}

StSound *StSound::create(QQmlEngine *, QJSEngine *)
{
    return new StSound(SystemSounds::shared());
}

bool StSound::switched(int preview, bool on)
{
    if (!on)
        return false;
    switch (preview) {
    case ChatMessage:
        return m_sounds.play(SystemSounds::Sound::tink);
    case MuteChime:
        return m_sounds.play(SystemSounds::Sound::pop);
    case HandChime:
        return m_sounds.play(SystemSounds::Sound::ping);
    // QML passes a plain int, so a number outside Preview ends here in silence.
    default:
        return false;
    }
}
