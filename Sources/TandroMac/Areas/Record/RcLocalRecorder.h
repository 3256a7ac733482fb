#pragma once
// Records one meeting on this computer: starts the writer and the tap in a new meeting folder,
// pauses, resumes and ends them, keeps the finished files until the meeting ends, and a
// once-a-second watch that stops on a nearly full drive and ends with the meeting. Main thread.

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QTimer>

#include "MeetingBridge.h"
#include "MtRecord.h"
#include "RcPillPanel.h"
#include "RcTap.h"

#include <functional>
#include <memory>
#include <optional>

class RcLibrary;
class RcRegistry;
class ScShareState;
class SettingsStore;
class RcWriter;

class RcLocalRecorder : public QObject, public MtLocalRecorder
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting hook")
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY stateChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY stateChanged)
    Q_PROPERTY(bool stopLocked READ stopLocked NOTIFY stateChanged)
    Q_PROPERTY(bool adminLocked READ adminLocked NOTIFY stateChanged)

public:
    // The hubs outlive the recorder.
    RcLocalRecorder(MeetingBridge *bridge, RcRegistry &registry, RcLibrary &library, ScShareState &share,
                    SettingsStore &settings, RcTapHubs tap);
    ~RcLocalRecorder() override;

    // Free space of a folder's drive; the real drive unless a test puts a figure in.
    static inline std::function<std::optional<qint64>(const QString &)> freeSpaceOf;

    void start(const QString &topic);
    void pause() override;
    void resume() override;
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void stop();
    void finish(bool showConvert) override;
    void watchTick();
    // Shows the floating pill while recording and sharing, and closes it otherwise.
    void syncSharePill();
    bool sharePillOpen() const { return m_sharePill.isOpen(); }

    bool isRecording() const override { return m_isRecording; }
    bool isPaused() const override { return m_isPaused; }
    bool stopLocked() const { return m_stopLocked; }
    bool adminLocked() const { return m_adminLocked; }
    void setAdminLocked(bool on);

    bool hasWriter() const { return m_writer != nullptr; }
    QString dir() const { return m_dir; }
    QStringList pending() const { return m_pending; }
    RcTap *tap() const { return m_tap.get(); }
    // The share state whose sharing hides the stage's pill.
    ScShareState &shareState() const { return m_share; }
    bool isIdle() const { return !m_writer && m_pending.isEmpty(); }

signals:
    void stateChanged();

private:
    bool isHost() const;
    QString topic() const;
    QString meetingId() const;
    void notice(const QString &title, const QString &message);
    void changed();

    RcRegistry &m_registry;
    RcLibrary &m_library;
    ScShareState &m_share;
    SettingsStore &m_settings;
    RcTapHubs m_tapHubs;
    MeetingBridgeRef m_bridge;
    std::unique_ptr<RcWriter> m_writer;
    std::unique_ptr<RcTap> m_tap;
    QString m_dir;
    QStringList m_pending;
    QTimer m_watch;
    bool m_wasConnected = false;
    qint64 m_spaceTicks = 0;
    bool m_isRecording = false;
    bool m_isPaused = false;
    bool m_stopLocked = false;
    bool m_adminLocked = false;
    RcPillPanel m_sharePill;
};
