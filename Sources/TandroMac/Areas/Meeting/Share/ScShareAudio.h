#pragma once
// The computer's sound of a screen share, published as the share's audio track: the sound
// server routes every other application's sound into a sink of the share's own (this app's
// playback stays out), whose monitor feeds the track. Main thread.

#include "ShareSound.h"

#include <QObject>
#include <QPointer>

#include <qcorotask.h>

#include <memory>

class MeetingBridge;
namespace tandro::room {
class AudioDeviceManager;
class LocalAudioTrack;
class LocalTrackPublication;
class RoomClient;
} // namespace tandro::room

class ScShareAudio : public QObject
{
    Q_OBJECT

public:
    // Null sound: the installed sound server, its routing recorded in the app's folder. `audio`
    // carries the track when the meeting has no audio devices of its own.
    explicit ScShareAudio(tandro::room::AudioDeviceManager &(*audio)(),
                          std::unique_ptr<tandro::platform::ShareSound> sound = nullptr, QObject *parent = nullptr);
    ~ScShareAudio() override;

    // Whether a sound server answers, for the picker's switch.
    bool available();
    bool wanted() const { return m_wanted; }
    bool paused() const { return m_paused; }
    std::shared_ptr<tandro::room::LocalTrackPublication> publication() const { return m_publication; }

    void start(MeetingBridge *bridge);
    void stop();
    void setPaused(bool paused);
    // Streams that began playing since follow the share; the server gone ends the sound.
    void follow();
    tandro::platform::ShareSound &sound() { return *m_sound; }

signals:
    // The sound was published, or it ended.
    void changed();

private:
    QCoro::Task<> publish(MeetingBridge *bridge, std::shared_ptr<tandro::room::LocalAudioTrack> track);
    QCoro::Task<> withdraw(std::shared_ptr<tandro::room::LocalTrackPublication> publication,
                           QPointer<QObject> roomOwner, tandro::room::RoomClient *room);
    QCoro::Task<> applyPause();

    tandro::room::AudioDeviceManager &(*m_audio)();
    std::unique_ptr<tandro::platform::ShareSound> m_sound;
    std::shared_ptr<tandro::room::LocalTrackPublication> m_publication;
    QPointer<QObject> m_roomOwner;
    tandro::room::RoomClient *m_room = nullptr;
    int m_generation = 0;
    bool m_wanted = false;
    bool m_paused = false;
    bool m_pauseBusy = false;
};
