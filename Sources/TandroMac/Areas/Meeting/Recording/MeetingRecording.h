#pragma once
// Recording as one meeting sees it: the service's cloud recording (its settings, the host's
// confirmation, the voice prompts) and recording on this computer through the installed hook.
// Owned by the meeting session; main thread.

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class MeetingDataChannel;
class MeetingDialogs;
class MtClock;

class SettingsStore;

class MeetingRecording : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")
    Q_PROPERTY(bool localRecording READ localRecording NOTIFY localChanged)
    Q_PROPERTY(bool localRecPaused READ localRecPaused NOTIFY localChanged)
    Q_PROPERTY(bool recStopLocked READ recStopLocked NOTIFY stopLockChanged)
    // Another participant records this meeting on their computer.
    Q_PROPERTY(bool othersRecording READ othersRecording NOTIFY othersChanged)
    Q_PROPERTY(QString othersRecordingText READ othersRecordingText NOTIFY othersChanged)

public:
    // What the recording asks of its meeting besides the bridge the local recorder records,
    // the dialogs and the clock.
    class Host
    {
    public:
        virtual bool inRoom() const = 0;
        virtual bool isHost() const = 0;
        virtual QString meetingId() const = 0;
        virtual QString topic() const = 0;
        // A notice of the kind its text says, for `ms`.
        virtual void noticeFor(const QString &text, int ms) = 0;
        // A sound cue (MtSounds::Cue) on the chosen speaker.
        virtual void playCue(int cue) = 0;
        // For the screen reader, behind the alert switch of `kind`.
        virtual void a11yAnnounce(const QString &kind, const QString &text, bool hostOnly) = 0;

    protected:
        ~Host() = default;
    };

    // `host` outlives the recording.
    // What the room's information and the local media show: the room's cloud recording running,
    // and this seat having left the meeting's audio (no cues then).
    struct Seen
    {
        std::function<bool()> cloudRecording;
        std::function<bool()> audioLeft;
    };
    MeetingRecording(MeetingDialogs &dialogs, MeetingDataChannel &data, MtClock &clock, Host &host, Seen seen,
                     SettingsStore &settings, QObject *parent);

    void recOnGrant(const QJsonObject &grant);
    void recApplyMeta(const QJsonObject &meta);
    void recFetchLive();
    void recHostConfirm();
    void recConfirmAnswer(bool start);
    void recStarted(bool onJoin);
    // The room's cloud recording stopped.
    void recStopped();
    bool recPromptAllowed() const;
    Q_INVOKABLE void recToggleLocal();
    Q_INVOKABLE void recTogglePauseLocal();
    void recSyncLocal();
    void recTearDown();
    // The room is away: a running recording pauses, and goes on once it is back (a pause the
    // user chose stays). The others hear of the recording again, as a rejoin made them new.
    void holdForLoss();
    void resumeAfterLoss();
    // Tells the recording views once per change that the account admin locked automatic
    // recording on (or no longer); an unlocked start posts nothing.
    void postAdminLock(bool locked);
    // A new room: no confirmation open, no early voice prompt pending.
    void onRoomEntry();
    // The room connected: the stored settings apply, and a host asks for the live state.
    void onConnected();

    bool recStopLocked() const { return m_recStopLocked; }
    bool localRecording() const { return m_localRecording; }
    bool localRecPaused() const { return m_localRecPaused; }
    const std::optional<QJsonObject> &recMeta() const { return m_recMeta; }
    QString recTileLabel() const;
    // The recording menu's rows ({title, action}) and running one; the menu to show next, or empty.
    Q_INVOKABLE QVariantList recordMenuRows() const;
    Q_INVOKABLE QString recordMenuChoose(int action);

    // Recording on someone's computer, told through the room: this seat announces its own
    // recording to everyone (and again to each newcomer), and hears the others'. A packet only
    // ever speaks for its sender.
    static inline const QString kLocalPacket = QStringLiteral("local_rec");
    void onPeerLocal(const QString &identity, const QString &name, const QJsonObject &packet);
    void peerJoined(const QString &identity);
    void peerLeft(const QString &identity);
    bool othersRecording() const { return !m_peerRecording.isEmpty(); }
    QString othersRecordingText() const;
    // The notice a recording on someone's computer gives: started or stopped, by whom.
    static QString peerNotice(const QString &name, bool on);

signals:
    void localChanged();
    void stopLockChanged();
    void othersChanged();

private:
    void setLocal(bool recording, bool paused);
    void setStopLocked(bool on);
    void announceLocal(const QStringList &to, bool toNewcomer);

    MeetingDialogs &m_dialogs;
    MeetingDataChannel &m_data;
    MtClock &m_clock;
    Host &m_host;
    Seen m_seen;
    SettingsStore &m_settings;
    bool m_recStopLocked = false;
    std::optional<bool> m_adminLockPosted;
    bool m_localRecording = false;
    bool m_localRecPaused = false;
    bool m_pausedForLoss = false;
    std::optional<QJsonObject> m_recMeta;
    bool m_recConfirmOpen = false;
    int m_recLiveTries = 0;
    std::optional<QDateTime> m_recEarlyAt;
    // Who records on their computer now: identity to name, in the order heard.
    QMap<QString, QString> m_peerRecording;
};
