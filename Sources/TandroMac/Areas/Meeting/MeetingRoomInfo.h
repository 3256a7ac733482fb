#pragma once
// The room's own information as one meeting sees it: the one-second room clock, the meeting's
// and the recording's running time, the room's recording flag with its grace, the low-volume
// banner, the mirror and timer preferences, the join and leave cues, and the health lines of
// the run log. Owned by the meeting session; main thread.

#include "MtClock.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <optional>

namespace tandro::room {
class AudioDeviceManager;
class RoomClient;
} // namespace tandro::room

class MeetingDevices;
class MeetingDialogs;
class MeetingHostTools;
class MeetingLocalMedia;
class MeetingRecording;
class MeetingTiles;
class MtAudioHardware;

class SettingsStore;

class MeetingRoomInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")
    Q_PROPERTY(int clock READ clock NOTIFY clockChanged)
    Q_PROPERTY(int meetingSeconds READ meetingSeconds NOTIFY secondsChanged)
    Q_PROPERTY(int recordingSeconds READ recordingSeconds NOTIFY secondsChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(bool volBanner READ volBanner NOTIFY volBannerChanged)
    Q_PROPERTY(bool mirror READ mirror NOTIFY prefsChanged)
    Q_PROPERTY(bool showTimer READ showTimer NOTIFY prefsChanged)

public:
    // What the room's information asks of its meeting besides the devices, the dialogs, the
    // speaker's hardware and the clock.
    class Host
    {
    public:
        // The meeting's one-second tick, which the second timer runs.
        virtual void tickRoomTimer() = 0;
        virtual bool inRoom() const = 0;
        virtual bool isHost() const = 0;
        virtual bool isE2EE() const = 0;
        virtual bool leaving() const = 0;
        virtual int joinGen() const = 0;
        // When this room was entered.
        virtual const QDateTime &roomStart() const = 0;
        virtual const std::optional<QJsonObject> &grantSettings() const = 0;
        virtual tandro::room::RoomClient *room() const = 0;
        virtual tandro::room::AudioDeviceManager &roomAudio() const = 0;
        // The first room information of a grant.
        virtual void onFirstRoomInfo() = 0;
        // A sound cue (MtSounds::Cue) on the chosen speaker.
        virtual void playCue(int cue) = 0;

    protected:
        ~Host() = default;
    };

    // `host` outlives the room's information.
    MeetingRoomInfo(MeetingDevices &devices, MeetingDialogs &dialogs, MtAudioHardware &hardware, MtClock &clock,
                    Host &host, SettingsStore &settings, QObject *parent);

    // The features made after this one: the local media (no cues and no banner once this seat
    // left the audio), the tiles, the recording's prompt and the host's admission.
    struct Later
    {
        const MeetingLocalMedia &media;
        const MeetingTiles &tiles;
        const MeetingRecording &recorder;
        MeetingHostTools &hostTools;
    };
    void setLater(Later later) { m_later.emplace(later); }

    // The room clock: seconds in the room, advanced by the second timer, which runs the
    // meeting's one-second tick.
    void startSecondTimer();
    int clock() const { return m_clock; }
    void advanceClock() { setClock(m_clock + 1); }
    // Where a sample meeting's clock stands.
    void setClock(int seconds);
    int meetingSeconds() const;
    int recordingSeconds() const;

    // The low-volume banner: shown while the speaker is muted or nearly silent, until closed.
    bool volBanner() const { return m_volBanner; }
    void syncVolBanner();
    Q_INVOKABLE void volBannerUp();
    // Another device may be loud enough: the banner may show again.
    void reopenVolBanner() { m_volBannerClosed = false; }
    Q_INVOKABLE void closeVolBanner();

    void reloadPrefs();
    // The sample meeting's self view is mirrored and its room shows the timer, whatever the
    // settings say.
    void showSamplePrefs(bool timer);
    // The sample meeting's room began `seconds` ago, and its clock stays there.
    void showSampleClock(int seconds);
    bool mirror() const { return m_mirror; }
    bool showTimer() const { return m_showTimer; }

    // The room's information; the session has checked the phase.
    void onRoomInfo(bool recording);
    void recStoppedPrompt();
    bool recording() const { return m_recording; }
    bool recPaused() const { return m_recPaused; }
    void clearRecPaused() { setRecording(m_recording, false); }
    double recStartMs() const { return m_recStartMs; }
    // The room's recording stops at once (the switch to end to end); false when it showed none.
    bool dropRecording();

    // Join and leave sounds; a join the host just admitted plays the admitted cue instead.
    void joinLeaveSound(const QString &identity, bool joined);

    // The health lines after the first publish.
    void runRoomLine(const QString &label);
    void runHealthLater();

    // Life-cycle points: a new grant (its first room information counts afresh), a new room,
    // the tear-down.
    void onGrant() { m_firstInfoSeen = false; }
    void onRoomEntry();
    void onTearDown();

signals:
    void clockChanged();
    void secondsChanged();
    void recordingChanged();
    // The room's recording started; `onJoin` when it ran before this seat came.
    void recordingStarted(bool onJoin);
    // It stopped, and stayed stopped past the grace time.
    void recordingStopped();
    // The participants list shows the recording again.
    void participantsStale();
    void volBannerChanged();
    void prefsChanged();

private:
    void setRecording(bool recording, bool paused);
    void setVolBanner(bool shown);

    MeetingDevices &m_devices;
    MeetingDialogs &m_dialogs;
    MtAudioHardware &m_hardware;
    MtClock &m_mtClock;
    Host &m_host;
    std::optional<Later> m_later;
    SettingsStore &m_settings;
    MtRepeater m_secondTimer;
    int m_clock = 0;
    bool m_volBanner = false;
    bool m_volBannerClosed = false;
    bool m_mirror = true;
    bool m_showTimer = false;
    double m_roomCreatedMs = 0;
    bool m_firstInfoSeen = false;
    bool m_recording = false;
    bool m_recPaused = false;
    double m_recStartMs = 0;
    bool m_recInfoSeen = false;
    bool m_recFalsePending = false;
    int m_recGraceGen = 0;
};
