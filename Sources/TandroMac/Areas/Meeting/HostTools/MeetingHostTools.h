#pragma once
// The host's tools as one meeting sees them: the participants list, the waiting list with admit
// and deny, the room's security switches, mute all, removing, renaming, co-hosts and suspending.
// Every action is one POST under the meeting's host path; the service carries it out and
// announces it in the room. Owned by the meeting session; main thread.

#include "MtClock.h"
#include "MtDialog.h"
#include "MtMeetingFacts.h"
#include "MtMeetingValues.h"
#include "MtSecurity.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QQmlEngine>
#include <QSet>
#include <QVariantMap>

class MeetingChat;
class MeetingDialogs;
class MeetingLocalMedia;
class MeetingReactions;
class MeetingTiles;
class MeetingWindowPort;
template <typename Row> class ShRowModel;

class MeetingHostTools : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")
    // The models are the same objects throughout; the signals tell a binding that reads their
    // rows through get() that the rows changed.
    Q_PROPERTY(QObject *partModel READ partModel NOTIFY partsChanged)
    Q_PROPERTY(QObject *waiterModel READ waiterModel NOTIFY waitersChanged)
    // What the protection and information cards list.
    Q_PROPERTY(QString roomPass READ roomPass NOTIFY roomPassChanged)
    Q_PROPERTY(bool waitingRoomOn READ waitingRoomOn NOTIFY securityChanged)
    Q_PROPERTY(bool meetingLocked READ meetingLocked NOTIFY securityChanged)
    // The switches by their service names, for the security rows and the panel.
    Q_PROPERTY(MtSecurity switches READ security NOTIFY securityChanged)

public:
    // What the host tools ask of their meeting besides its features and clock.
    class Host : public virtual MtMeetingFacts
    {
    public:
        virtual bool isSample() const = 0;
        // The own row's name and whether it shares a screen.
        virtual QString selfName() const = 0;
        virtual bool sharingScreen() const = 0;
        // A notice of the kind its text says, for `ms`.
        virtual void noticeFor(const QString &text, int ms) = 0;
        // A sound cue (MtSounds::Cue) on the chosen speaker.
        virtual void playCue(int cue) = 0;
        // The window tells the screen reader who came to the waiting list and who left it.
        virtual MeetingWindowPort *windowPort() const = 0;

    protected:
        ~Host() = default;
    };

    // The features the participants list and the switches read and change.
    struct Parts
    {
        MeetingTiles &tiles;
        MeetingDialogs &dialogs;
        MeetingLocalMedia &media;
        MeetingChat &chat;
        MeetingReactions &reactions;
    };
    // `host` and `parts` outlive the host tools.
    MeetingHostTools(Parts parts, MtClock &clock, Host &host, QObject *parent);

    // Participants.
    void hostPost(const QString &action, const QJsonObject &body);
    void refreshParticipants();
    // The sample meeting's fixed rows; nothing is asked of the service.
    void showSampleRows(const QList<MtPersonRow> &rows);
    Q_INVOKABLE void toggleParticipantsPanel();
    QString partLabel(const MtPersonRow &row) const;
    const QList<MtPersonRow> &partRows() const { return m_partRows; }
    QObject *partModel() const;
    // The popped-out participants window counts like the open panel.
    void setPartWindowOpen(bool open) { m_partWindowOpen = open; }

    // The host's switches and asks.
    Q_INVOKABLE void hostSetCohost(const QString &identity, bool on);
    Q_INVOKABLE void setMultiShare(bool on);
    Q_INVOKABLE void setAllowShare(bool on);
    Q_INVOKABLE void setShareTakeover(bool on);
    Q_INVOKABLE void toggleLock();
    Q_INVOKABLE void toggleWaitingRoom();
    Q_INVOKABLE void toggleAllowShare();
    Q_INVOKABLE void toggleAllowChat();
    Q_INVOKABLE void toggleAllowRename();
    Q_INVOKABLE void toggleAllowUnmute();
    Q_INVOKABLE void toggleAllowVideo();
    Q_INVOKABLE void askSuspend();
    Q_INVOKABLE void askRemove(const QString &identity, const QString &name);
    Q_INVOKABLE void askRename(const QString &identity, const QString &name);
    Q_INVOKABLE void askMuteAll();
    // The primary answer to a remove, rename or mute-all dialog, already closed; false for a
    // dialog of another kind.
    bool dialogPrimary(const MtDialog &shown, bool check, const QString &text);

    // The waiting list.
    void startWaitingPoll();
    void pollWaiting();
    Q_INVOKABLE void admit(const QString &waitId);
    Q_INVOKABLE void deny(const QString &waitId);
    Q_INVOKABLE void admitAll();
    // Turns everyone waiting away in one call: the way out of a flooded waiting room.
    Q_INVOKABLE void denyAll();
    const QList<MtWaiter> &waiters() const;
    QObject *waiterModel() const;
    // Admissions from the waiting list: joins within 30 s of the last one play the admitted cue.
    void noteAdmitted(int n = 1);
    int admitPending() const { return m_admitPending; }
    // A join that an admission from here explains; counts it off.
    bool takeAdmitted();

    // Security.
    const MtSecurity &security() const { return m_security; }
    // Whether a share may start: the host's rules and a share already on the stage.
    Q_INVOKABLE bool shareStartAllowed();
    void setSecurity(const MtSecurity &security);
    // The room's switches as the service announces them.
    void applySecurity(const QJsonObject &security);
    QString roomPass() const { return m_roomPass; }
    void setRoomPass(const QString &pass);
    bool waitingRoomOn() const { return m_security.waitingRoom; }
    bool meetingLocked() const { return m_security.locked; }

    // The room is torn down: the host's waiting poll stops.
    void onTearDown();

signals:
    void partsChanged();
    void waitersChanged();
    void securityChanged();
    void roomPassChanged();

private:
    MtPersonRow myRow() const;
    QList<MtPersonRow> rowsFromTiles() const;
    bool sharing(const QString &identity) const;
    struct PartRow;
    void publishParts();
    // The waiting list as the service last gave it, or less the ones let in or turned away.
    void setWaiters(QList<MtWaiter> list);
    void dropWaiter(const QString &waitId);
    void waitingPost(const QStringList &ids, const QString &action);
    void hostFlip(bool MtSecurity::*flag, const QString &action, const QString &key);

    MeetingTiles &m_tiles;
    MeetingDialogs &m_dialogs;
    MeetingLocalMedia &m_media;
    MeetingChat &m_chat;
    MeetingReactions &m_reactions;
    MtClock &m_clock;
    Host &m_host;
    QList<MtPersonRow> m_partRows;
    ShRowModel<PartRow> *m_partModel = nullptr;
    ShRowModel<MtWaiter> *m_waiterModel = nullptr;
    bool m_partBusy = false;
    // Bumped by every refresh: an answer to an older one is stale.
    int m_partGen = 0;
    bool m_partWindowOpen = false;
    MtRepeater m_hostWaitTimer;
    bool m_hostWaitBusy = false;
    int m_hostWaitFails = 0;
    int m_admitPending = 0;
    QDateTime m_admitAt;
    MtSecurity m_security;
    QString m_roomPass;
};
