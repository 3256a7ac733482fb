#pragma once
// The Audio page's live state: the sound server's speakers and microphones, the chosen ones
// (stored as "speaker" and "mic", empty for the system's default), their volumes, a level
// meter of the chosen microphone, a speaker test that plays a chime and meters it, and a
// microphone test that records four seconds and plays them back. Main thread; the meter's
// blocks arrive on the capture thread and are handed over under a lock.

#include "StMediaHubs.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

class StAudioVolumes;

namespace tandro::room {
class AudioOutput;
class AudioSource;
class MediaDevices;
} // namespace tandro::room

class StAudioModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList outItems READ outItems NOTIFY listsChanged)
    Q_PROPERTY(QStringList inItems READ inItems NOTIFY listsChanged)
    Q_PROPERTY(int outSelected READ outSelected NOTIFY listsChanged)
    Q_PROPERTY(int inSelected READ inSelected NOTIFY listsChanged)
    Q_PROPERTY(double outVolume READ outVolume NOTIFY volumesChanged)
    Q_PROPERTY(double inVolume READ inVolume NOTIFY volumesChanged)
    Q_PROPERTY(int micLit READ micLit NOTIFY levelsChanged)
    Q_PROPERTY(int spkLit READ spkLit NOTIFY levelsChanged)
    Q_PROPERTY(bool spkTesting READ spkTesting NOTIFY testsChanged)
    Q_PROPERTY(QString micButton READ micButton NOTIFY testsChanged)
    // Set by the view: the settings and the sound devices; start() does nothing until it is.
    Q_PROPERTY(StMediaHubs *hubs READ hubs WRITE setHubs NOTIFY hubsChanged)

public:
    struct Device
    {
        QString uid;
        QString name;
    };
    static constexpr int kDeviceWidth = 413;
    static inline const QString kTestMic = QStringLiteral("Test microphone");
    static inline const QString kRecording = QStringLiteral("Recording\u2026");
    static inline const QString kPlaying = QStringLiteral("Playing\u2026");

    explicit StAudioModel(QObject *parent = nullptr);
    ~StAudioModel() override;

    StMediaHubs *hubs() const { return m_hubs; }
    void setHubs(StMediaHubs *hubs);
    // Tests hand in their own devices, volumes and clock (seconds).
    void setDevices(tandro::room::MediaDevices *devices) { m_devices = devices; }
    void setVolumes(StAudioVolumes *volumes) { m_volumes = volumes; }
    void setClock(std::function<double()> now) { m_now = std::move(now); }

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    bool started() const { return m_timer.isActive(); }
    QStringList items(bool input) const;
    int selectedIndex(bool input) const;
    Q_INVOKABLE void pick(bool input, int index);
    void refreshLists();
    Q_INVOKABLE void setOutVolume(double percent) { setVolume(false, percent); }
    Q_INVOKABLE void setInVolume(double percent) { setVolume(true, percent); }
    Q_INVOKABLE void toggleSpeakerTest();
    Q_INVOKABLE void toggleMicTest();
    // One step of the meters and tests; the page's timer calls it every 50 ms.
    void tick();

    // Lit cells of 9 for a level of 0 to 1: none below a quarter, all from 0.92 up.
    static int cellsFor(double level);
    // The chime the speaker test plays, 16-bit scaled samples at 48 kHz.
    static std::vector<float> chime();

    QStringList outItems() const { return items(false); }
    QStringList inItems() const { return items(true); }
    int outSelected() const { return selectedIndex(false); }
    int inSelected() const { return selectedIndex(true); }
    double outVolume() const { return m_outVolume; }
    double inVolume() const { return m_inVolume; }
    int micLit() const { return m_micLit; }
    int spkLit() const { return m_spkLit; }
    bool spkTesting() const { return m_spkTesting; }
    QString micButton() const { return m_micButton; }
    // The file the microphone test last recorded.
    static QString testFilePath();

signals:
    void listsChanged();
    void volumesChanged();
    void levelsChanged();
    void testsChanged();
    void hubsChanged();

private:
    QPointer<StMediaHubs> m_hubs;
    class Tap;
    struct Playback;

    tandro::room::MediaDevices &devices() const;
    StAudioVolumes &volumes() const;
    QString storedUid(bool input) const;
    QString effectiveId(bool input) const;
    void readVolumes(bool force);
    void setVolume(bool input, double percent);
    void startMeter();
    void stopMeter();
    bool play(std::vector<float> samples);
    // Keeps the speaker fed ahead of the clock; false once everything has played.
    bool pump();
    double playingLevel() const;
    void stopPlayback();
    void endMicTest();
    void stopTests();
    void setLit(int mic, int spk);

    tandro::room::MediaDevices *m_devices = nullptr;
    StAudioVolumes *m_volumes = nullptr;
    std::function<double()> m_now;
    QTimer m_timer;
    QUuid m_stopToken;
    int m_ticks = 0;
    std::vector<Device> m_speakers;
    std::vector<Device> m_mics;
    QString m_defaultSpeakerName;
    QString m_defaultMicName;
    double m_outVolume = -1;
    double m_inVolume = -1;
    double m_outTouched = -1e9;
    double m_inTouched = -1e9;
    int m_micLit = 0;
    int m_spkLit = 0;
    bool m_spkTesting = false;
    QString m_micButton = kTestMic;
    double m_micTestAt = -1;
    bool m_micPlaying = false;

    std::unique_ptr<Tap> m_tap;
    std::unique_ptr<tandro::room::AudioSource> m_meter;
    QString m_meterUid = QStringLiteral("?");
    std::unique_ptr<Playback> m_playback;
};
