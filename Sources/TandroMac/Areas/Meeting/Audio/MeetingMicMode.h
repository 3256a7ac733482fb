#pragma once
// The microphone mode of one meeting: noise removal or original sound for musicians, its hi-fi
// row and echo cancellation. Stored in the settings, applied to the running processing and to
// the published microphone, and told.

#include "MtAudioFx.h"

#include <QObject>
#include <QQmlEngine>

#include <functional>
#include <optional>
#include <utility>

namespace tandro::room {
class AudioDeviceManager;
class RoomClient;
} // namespace tandro::room

class MeetingEncryption;
class MeetingLocalMedia;
class MeetingTiles;
class MtNoiseProcessor;
class SettingsStore;

class MeetingMicMode : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting session")
    Q_PROPERTY(int voiceMode READ voiceMode NOTIFY changed)
    Q_PROPERTY(bool hiFi READ hiFi NOTIFY changed)
    Q_PROPERTY(bool echoCancel READ echoCancel NOTIFY changed)

public:
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual bool inRoom() const = 0;
        virtual tandro::room::RoomClient *room() const = 0;
        virtual void noticeFor(const QString &text, int ms) = 0;
    };
    struct Parts
    {
        MeetingLocalMedia &media;
        MeetingEncryption &encryption;
        MeetingTiles &tiles;
    };

    // The noise hook and the audio manager are reached at use: tests install their own.
    MeetingMicMode(Parts parts, Host &host, SettingsStore &settings, MtNoiseProcessor &(*noise)(),
                   std::function<tandro::room::AudioDeviceManager &()> audio, QObject *parent = nullptr);

    int voiceMode() const { return m_prefs.voiceMode; }
    bool hiFi() const { return m_prefs.hiFi; }
    bool echoCancel() const { return m_prefs.echoCancel; }

    // 1 original sound for musicians, else noise removal.
    Q_INVOKABLE void setVoiceMode(int mode, bool echoCancel);
    // Reaches the published track at the next mode tick.
    Q_INVOKABLE void toggleHiFi();
    // Keeps the microphone's processing in step with the settings; once a second in the room.
    void sync(bool force);
    // Once a second after the device check: a published microphone whose options were made for
    // another mode is published again, once nothing else is under way (push-to-talk included).
    void tick(bool pttActive);
    // While connecting: the capture and publish options of the room about to be joined.
    void prepareRoom(tandro::room::RoomOptions &options);

signals:
    void changed();

private:
    Parts m_parts;
    Host &m_host;
    SettingsStore &m_settings;
    MtNoiseProcessor &(*m_noise)();
    std::function<tandro::room::AudioDeviceManager &()> m_audio;
    MtAudioPrefs m_prefs;
    // The (mode, hi-fi) pair the published microphone's options were made for.
    std::optional<std::pair<int, bool>> m_published;
    bool m_republishing = false;
};
