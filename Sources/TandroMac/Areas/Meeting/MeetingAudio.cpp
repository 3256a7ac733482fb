// The microphone's processing during a meeting: the noise hook and the room client's options.
#include "MeetingSession.h"

#include "MtNoiseProcessor.h"

void MeetingSession::syncAudioPrefs(bool force)
{
    MtNoiseProcessor &hook = MtNoiseProcessor::shared();
    hook.drainNotes();
    const MtAudioPrefs prefs = MtAudioPrefs::load();
    if (!force && prefs == m_audioPrefs)
        return;
    m_audioPrefs = prefs;
    hook.apply(prefs, audioManager());
}
