#pragma once
// Feeds one running recording from the meeting: the microphone and the far end mixed every
// 10 ms on a sound thread, and 15 times a second a frame of the share, the speaker's camera
// or their avatar card, composed on a compose thread. Created, started and stopped on the
// main thread; the room client's media threads deliver into it under per-renderer locks.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "MeetingBridge.h"

#include <atomic>
#include <map>
#include <memory>
#include <thread>

class RcWriter;
class RcSoundQueue;
class RcFrameTap;
class RcComposeWorker;
struct tdx_rc_gate;

namespace tandro::room {
class Participant;
class VideoTrack;
class TrackPublication;
enum class TrackSource;
} // namespace tandro::room

class RcTap : public QObject
{
    Q_OBJECT

public:
    RcTap(MeetingBridge *bridge, RcWriter &writer);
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
    RcFrameTap *tapFor(const std::shared_ptr<tandro::room::TrackPublication> &pub);
    RcFrameTap *videoOf(tandro::room::Participant &p, tandro::room::TrackSource source);
    // The meeting's shared whiteboard as a frame-sized picture; null when none is shared.
    QImage boardPicture();

    MeetingBridgeRef m_bridge;
    RcWriter &m_writer;
    std::unique_ptr<RcSoundQueue> m_mic;
    std::unique_ptr<RcSoundQueue> m_far;
    std::unique_ptr<RcComposeWorker> m_compose;
    std::map<QString, std::unique_ptr<RcFrameTap>> m_taps;
    std::map<QString, std::weak_ptr<tandro::room::VideoTrack>> m_tapTracks;
    tdx_rc_gate *m_gate = nullptr;
    QString m_lastSpeaker;
    QString m_lastScene;
    QImage m_board;
    int64_t m_boardAt = 0;
    QTimer m_videoTimer;
    std::thread m_sound;
    std::atomic<bool> m_soundRun{false};
    bool m_started = false;
};
