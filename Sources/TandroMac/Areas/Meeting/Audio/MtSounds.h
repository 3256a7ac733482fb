#pragma once
// The meeting's sound cues, drawn by our own code, and the three spoken recording prompts, held
// in the program's resources; played on a speaker of the room client's media devices. Main
// thread.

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
    // 0 a chat line, 1 someone joined (or the microphone went on), 2 someone left, 3 a raised hand, 4 someone
    // in the waiting room, 5 an admitted participant arrived, 6 the cloud recording stopped, 7 the
    // meeting is recorded as the user joins, 8 a recording started during the meeting.
    enum Cue {
        Chat = 0,
        Joined = 1,
        Left = 2,
        Hand = 3,
        Waiting = 4,
        Admitted = 5,
        RecordingStopped = 6,
        RecordingOnJoin = 7,
        RecordingStarted = 8,
        Muted = 9
    };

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
    static constexpr size_t kMaxPlaying = 4;
    size_t playing() const { return m_playing.size(); }

private:
    struct Playing;
    void pump();

    tandro::room::MediaDevices &m_devices;
    std::vector<std::unique_ptr<Playing>> m_playing;
    int m_timer = 0;
    void timerEvent(QTimerEvent *) override;
};
