#pragma once
// Plays one media address (a file or an HTTP link with range requests) for the recording
// player: its owner polls position, duration and state on its own tick, as the player's rules
// expect, and reads each new video picture as an image. Main thread only.

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace tandro::playback {

class MediaPlayer
{
public:
    // Paused: stopped by the user or not started; Waiting: asked to play, but buffering or loading.
    enum class TimeControl { Paused = 0, Waiting = 1, Playing = 2 };
    enum class ItemStatus { None, Loading, Ready, Failed };

    virtual ~MediaPlayer() = default;

    // Replaces the current item; an empty address removes it.
    virtual void setSource(const QString &uri) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(double seconds) = 0;
    virtual void setRate(double rate) = 0;
    virtual void setVolume(double volume) = 0; // 0 to 1
    virtual void setMuted(bool muted) = 0;
    virtual bool muted() const = 0;

    // Reads what happened since the last poll; call before the getters below.
    virtual void poll() = 0;
    virtual bool hasItem() const = 0;
    virtual ItemStatus status() const = 0;
    virtual QString error() const = 0;
    virtual TimeControl timeControl() const = 0;
    virtual double position() const = 0; // NaN when unknown
    virtual double duration() const = 0; // NaN when unknown
    virtual bool atEnd() const = 0;

    // Called on the main thread with each new picture.
    virtual void onFrame(std::function<void(const QImage &)> frame) = 0;
};

struct PlayerOptions
{
    // The audio goes nowhere (tests, machines without sound).
    bool silent = false;
};

std::unique_ptr<MediaPlayer> makeGstPlayer(const PlayerOptions &options = {});

// Writes a short H.264/AAC MP4 of a moving test picture and a tone; false with a reason.
bool writeTestClip(const QString &path, int seconds, int width, int height, QString *error = nullptr);

} // namespace tandro::playback
