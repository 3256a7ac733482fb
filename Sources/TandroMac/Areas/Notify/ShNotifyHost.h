#pragma once
// What the floating cards and the reminders reach in other areas: a cloud recording in the
// player, the reminder's sound cue on an output device, and whether this app shares its screen.
// An opened chat card is reported by ShToasts::chatOpened instead.

class QString;

class ShNotifyHost
{
public:
    virtual ~ShNotifyHost() = default;

    virtual void openRecording(const QString &recordingId) = 0;
    virtual void playSoundCue(const QString &speakerUid) = 0;
    virtual bool sharingScreen() const = 0;
};
