#pragma once
// The meeting's speaker and microphone test: four seconds recorded from the system's default
// input into "tandro-mic-test.wav" in the temporary folder (16-bit mono WAVE at 48 kHz, this
// platform's plain recording format), then played back on the chosen speaker. Main thread;
// the recording arrives on the capture thread and is handed over under a lock.

#include "MediaSource.h"
#include "MtClock.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class MeetingSession;
Q_MOC_INCLUDE("MeetingSession.h")

class MtAudioTestModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingSession *session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(double level READ level NOTIFY changed)
    Q_PROPERTY(QString micHint READ micHint NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    static constexpr int kRecordMs = 4000;
    static constexpr int kPlaybackAfterMs = 4200;
    static inline const QString kStartHint = QStringLiteral("Speak or recite for 4 seconds, then listen.");
    static inline const QString kFailHint =
        QStringLiteral("The microphone could not be tested. Choose another microphone.");

    explicit MtAudioTestModel(QObject *parent = nullptr);
    ~MtAudioTestModel() override;

    MeetingSession *session() const { return m_session; }
    void setSession(MeetingSession *session);
    double level() const { return m_level; }
    QString micHint() const { return m_micHint; }
    bool busy() const { return m_busy; }
    // The recording's file.
    static QString recordingPath();

    Q_INVOKABLE void testMicrophone(const QString &speakerUid);
    Q_INVOKABLE void testSpeaker(const QString &speakerUid);
    Q_INVOKABLE void stop();

signals:
    void sessionChanged();
    void changed();

private:
    class Recorder;
    void playBack(int gen, const QString &speakerUid);
    void pumpPlayback();
    void setState(double level, const QString &hint, bool busy);

    QPointer<MeetingSession> m_session;
    double m_level = 0;
    QString m_micHint = kStartHint;
    bool m_busy = false;
    int m_gen = 0;
    std::unique_ptr<Recorder> m_recorder;
    std::unique_ptr<tandro::room::AudioSource> m_source;
    MtRepeater m_meterTimer;
    MtRepeater m_playbackStep;
    std::unique_ptr<tandro::room::AudioOutput> m_player;
    MtRepeater m_playerTimer;
    std::vector<float> m_playing;
    size_t m_playedAt = 0;
};
