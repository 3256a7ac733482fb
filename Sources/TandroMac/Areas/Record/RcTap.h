#pragma once
// Feeds one running recording from the meeting: the microphone and the far end mixed every
// 10 ms on a sound thread, and at the recording's frame rate a frame of the share, the
// speaker's camera or their avatar card, composed on a compose thread on its own clock. The
// main thread only chooses what is shown. Created, started and stopped on the main thread; the
// room client's media threads deliver into it under per-renderer locks.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "MeetingBridge.h"

#include <atomic>
#include <map>
#include <memory>
#include <thread>

class PgWbMeeting;
class RcWriter;
class RcSoundQueue;
class RcFrameTap;
class RcComposeWorker;
struct tdx_rc_gate;

namespace tandro::room {
class AudioDeviceManager;
class Participant;
class VideoTrack;
class TrackPublication;
enum class TrackSource;
} // namespace tandro::room

// What a tap feeds from, looked up only when a recording starts: both are made on first use.
struct RcTapHubs
{
    tandro::room::AudioDeviceManager &(*audio)();
    PgWbMeeting &(*board)();
};

class RcTap : public QObject
{
    Q_OBJECT

public:
    // The device manager and the live board outlive the tap.
    RcTap(MeetingBridge *bridge, RcWriter &writer, tandro::room::AudioDeviceManager &audio, PgWbMeeting &board);
    ~RcTap() override;

    void start();
    void stop();

    // Who the last frame showed, for tests and the log: "share", "board" (the shared whiteboard),
    // "camera" or "card", then the speaker's name.
    QString lastScene() const { return m_lastScene; }

    // A received picture turned upright by the rotation (degrees, clockwise) its sender gave.
    static QImage upright(const QImage &image, int turn);

private:
    void videoTick();
    void soundLoop();
    std::shared_ptr<RcFrameTap> tapFor(const std::shared_ptr<tandro::room::TrackPublication> &pub);
    std::shared_ptr<RcFrameTap> videoOf(tandro::room::Participant &p, tandro::room::TrackSource source);

    MeetingBridgeRef m_bridge;
    RcWriter &m_writer;
    tandro::room::AudioDeviceManager &m_audio;
    PgWbMeeting &m_board;
    std::unique_ptr<RcSoundQueue> m_mic;
    std::unique_ptr<RcSoundQueue> m_far;
    std::unique_ptr<RcComposeWorker> m_compose;
    std::map<QString, std::shared_ptr<RcFrameTap>> m_taps;
    std::map<QString, std::weak_ptr<tandro::room::VideoTrack>> m_tapTracks;
    tdx_rc_gate *m_gate = nullptr;
    QString m_lastSpeaker;
    QString m_lastScene;
    QTimer m_videoTimer;
    std::thread m_sound;
    std::atomic<bool> m_soundRun{false};
    bool m_started = false;
};
