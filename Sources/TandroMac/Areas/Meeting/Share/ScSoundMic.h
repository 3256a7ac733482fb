#pragma once
// While the computer's sound is shared with the microphone muted, the microphone's track is
// kept live but silent at the mixer (the soft-mute): peers hear of it through "mic_soft", the
// microphone button switches the voice at the mixer, and a half-second watch hands the
// microphone back when the sound ends or the track goes. Main thread.

#include "ScSoundMicPort.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>

#include <memory>

class MeetingBridge;
class MtClock;
class MtTimer;

class ScSoundMic : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool softMuted READ softMuted NOTIFY changed)

public:
    explicit ScSoundMic(MtClock &clock, QObject *parent = nullptr);
    ~ScSoundMic() override;
    static ScSoundMic &shared();

    bool active() const { return m_active; }
    bool softMuted() const { return m_softMuted; }
    bool guarding() const { return m_guarding; }
    bool opening() const { return m_opening; }
    bool watching() const { return m_watch != nullptr; }
    // Peers whose microphone is live only for their shared sound.
    QStringList others() const { return m_others.keys(); }

    // The share's sound started; returns a notice for the user, or "".
    QString begin(MeetingBridge *bridge, tandro::room::AudioDeviceManager &fallback);
    QString beginWith(std::unique_ptr<ScSoundMicPort> port);
    void end();
    // The microphone button: the voice is now audible (true) or silenced (false); none when
    // this does not handle the button.
    std::optional<bool> toggleFromUser();
    void meetingOpened();
    void onPacket(const QString &type, const std::optional<QString> &sender, const QJsonObject &o);
    // The watch step; public so tests can call it between ticks.
    void tick();

signals:
    void changed();
    // This seat's soft-mute began or ended, or a peer's did.
    void noticed();

private:
    double now() const;
    void announce(bool muted);
    void askMute();
    void release(const QString &reason);
    void setVolume(float v);
    void stopWatch();
    void post();

    MtClock &m_clock;
    std::unique_ptr<ScSoundMicPort> m_port;
    std::unique_ptr<MtTimer> m_watch;
    QHash<QString, double> m_others;
    double m_lastSent = 0;
    double m_absentSince = 0;
    double m_muteAskedAt = 0;
    int m_generation = 0;
    bool m_active = false;
    bool m_softMuted = false;
    bool m_guarding = false;
    bool m_opening = false;
};
