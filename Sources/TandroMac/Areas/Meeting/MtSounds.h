#pragma once
// The meeting's sound cues, drawn by our own code (no sound files) and played on a speaker of
// the room client's media devices. Main thread.

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace tandro::room {
class MediaDevices;
class AudioOutput;
} // namespace tandro::room

class MtSounds
{
public:
    // 1 someone joined, 2 someone left, 5 an admitted participant arrived, 6 the cloud recording
    // stopped; the others belong to the meeting's other cues.
    enum Cue { Joined = 1, Left = 2, Hand = 3, Chat = 4, Admitted = 5, RecordingStopped = 6, RecordingStarted = 7,
               Unmuted = 8, Muted = 9 };

    virtual ~MtSounds() = default;
    // An empty speaker id plays on the system's default output.
    virtual void play(int cue, const QString &speakerUid) = 0;

    // Plays on the app's media devices.
    static MtSounds &shared();

    // The samples of a cue: 48 kHz mono in 16-bit scale; empty for an unknown cue.
    static std::vector<float> render(int cue);
};

// Plays cues on speakers of the given devices, one 10 ms block after the other.
class MtSpeakerSounds : public QObject, public MtSounds
{
    Q_OBJECT

public:
    explicit MtSpeakerSounds(tandro::room::MediaDevices &devices, QObject *parent = nullptr);
    ~MtSpeakerSounds() override;
    void play(int cue, const QString &speakerUid) override;

private:
    struct Playing;
    void pump();

    tandro::room::MediaDevices &m_devices;
    std::vector<std::unique_ptr<Playing>> m_playing;
    int m_timer = 0;
    void timerEvent(QTimerEvent *) override;
};
