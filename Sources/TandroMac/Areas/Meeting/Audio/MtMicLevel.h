#pragma once
// The microphone button's live level: the tap keeps the level of the local microphone's latest
// block (it is a local audio renderer, called on the capture thread), and the meter turns it
// into a smoothed, gated bar height of 0 to 104 twenty times a second on the main thread.

#include "MediaHooks.h"
#include "MtClock.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <functional>
#include <mutex>

namespace tandro::room {
class AudioDeviceManager;
}

class MtMicTap final : public tandro::room::AudioRenderer
{
public:
    // Seconds of a monotonic clock; the steady clock when not set.
    explicit MtMicTap(std::function<double()> uptime = {});

    void render(const tandro::room::AudioBuffer &buffer) override;
    // The latest level in dBFS; -100 before the first block and half a second after the last.
    float liveDbfs() const;

private:
    std::function<double()> m_uptime;
    mutable std::mutex m_lock;
    float m_db = -100.0f;
    double m_at = 0;
};

class MtMicMeter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")
    Q_PROPERTY(int height READ height NOTIFY heightChanged)

public:
    static constexpr int kFull = 104;

    explicit MtMicMeter(MtClock &clock, std::function<double()> uptime = {}, QObject *parent = nullptr);
    ~MtMicMeter() override;

    int height() const { return m_height; }
    // The glyph's fill for a height: the part of the microphone's capsule (24-point box) below a
    // curved surface that rises with the level.
    Q_INVOKABLE static QString fillPath(int height);
    // How strongly the glow shows at a height, 0 to 1.
    Q_INVOKABLE static double glow(int height);
    MtMicTap &tap() { return m_tap; }
    // What the meter asks of its meeting each tick.
    class Host
    {
    public:
        // In the room, the microphone on, and the computer audio kept.
        virtual bool micLive() const = 0;
        virtual bool meterBarsHidden() const = 0;

    protected:
        ~Host() = default;
    };
    // Starts the 50 ms tick; a second attach only replaces the host, which outlives the meter's
    // attachment.
    void attach(Host &host, tandro::room::AudioDeviceManager &audio);
    void detach();
    // One step of the meter: from the tap's level (or silence while the bars are hidden).
    void tick();

signals:
    void heightChanged();

private:
    void reset();
    void setHeight(int height);

    MtClock &m_clock;
    MtMicTap m_tap;
    Host *m_host = nullptr;
    tandro::room::AudioDeviceManager *m_audio = nullptr;
    MtRepeater m_timer;
    bool m_tapped = false;
    float m_level = 0;
    bool m_gate = false;
    int m_height = 0;
};
