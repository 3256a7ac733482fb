#pragma once
// The team chat's wiring: the app's active state for read reports, the background poller with
// the shell's cards, presence, meeting and screen-share state and the chat sound, started once
// someone is signed in, the opening of a conversation that a card or a notification asks for,
// and the chat shortcuts with the chat's text size.

#include <QtGlobal>

#include <functional>

class MtSounds;

class ShChatWiring
{
public:
    // Once; repeats do nothing.
    static void start();
    // The chat cue: on the meeting's cue player while a meeting runs, else on this one (the
    // app's own when none is set); only with the chat sound on and 0.4 s after the last.
    static void playChatCue();
    // The cue player: the meeting's while a meeting runs, else the one set here or the app's own.
    static MtSounds &cues();
    // Whether this app shares its screen in the meeting that runs.
    static bool sharingScreen();
    // Tests hear the cues outside a meeting and keep the time between them (milliseconds of a
    // steady clock); unset, the app's own player and clock.
    static void setSounds(MtSounds *sounds, std::function<qint64()> clockMs = {});
    // The chat text-size shortcuts: one step of the display sizes, or back to 100 %; false (not
    // run) unless a meeting is on or the chat page is shown.
    static bool stepTextSize(int step);
};
