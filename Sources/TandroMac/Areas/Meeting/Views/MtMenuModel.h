#pragma once
// The rows of the meeting's row menus (audio, video, participants, host tools, chat, reaction
// options) and the reaction panel's buttons, built from the live meeting, and what choosing
// one does. Main thread.

#include "PgTaskM.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>

#include <memory>
#include <optional>

class CaptionsController;
class MeetingChat;
class MeetingDevices;
class MeetingDialogs;
class MeetingHostTools;
class MeetingLocalMedia;
class MeetingMicMode;
class MeetingReactions;
class MeetingRecording;
class MeetingRoomInfo;
class MeetingSession;
class MeetingTiles;
class MeetingWindowPort;
class MtPrejoin;
class MtShareControl;
class SettingsStore;

class MtMenuModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The meeting the menus are built from; the model keeps only the host made from it.
    Q_PROPERTY(QObject *session READ session WRITE setSession NOTIFY sessionChanged)

public:
    // The meeting's features the rows read and act on, and what else of the meeting they need.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual MeetingDevices &devices() const = 0;
        virtual MeetingLocalMedia &localMedia() const = 0;
        virtual MeetingTiles &tiles() const = 0;
        virtual MeetingHostTools &hostTools() const = 0;
        virtual MeetingRoomInfo &roomInfo() const = 0;
        virtual MeetingRecording &recorder() const = 0;
        virtual MeetingDialogs &dialogs() const = 0;
        virtual MeetingChat &chat() const = 0;
        virtual MeetingReactions &reactions() const = 0;
        // The settings window opens through the card.
        virtual MtPrejoin &prejoin() const = 0;
        // The window's behaviour, once the meeting window has handed it over.
        virtual MeetingWindowPort *windowPort() const = 0;
        virtual bool isHost() const = 0;
        virtual const std::optional<QJsonObject> &grantSettings() const = 0;
        // The microphone mode and its rows.
        virtual MeetingMicMode &micMode() const = 0;
        virtual void copyInvite() = 0;
        virtual CaptionsController *captionsController() const = 0;
        virtual SettingsStore &settings() const = 0;
        virtual bool tasksTileShown() const = 0;
        virtual void openTasks(const QString &accountId) = 0;
        // The account the service vouches for behind a seat; empty when none.
        virtual QString accountIdOf(const QString &identity) const = 0;
        virtual void setShareController(MtShareControl *control) = 0;
        // The host's rules for a share; a refusal is told by the meeting.
        virtual bool shareStartAllowed() = 0;
    };
    static std::unique_ptr<Host> hostFor(MeetingSession &session);

    explicit MtMenuModel(QObject *parent = nullptr);

    QObject *session() const { return m_source.data(); }
    // Takes the host of a meeting session; anything else, or none, leaves the menus empty.
    void setSession(QObject *session);
    // The host alone, as the meeting gives it; dropped when `source` goes.
    void setHost(std::unique_ptr<Host> host, QObject *source);

    // Items top to bottom: {kind: "row" | "header" | "separator", title, action, arg, checked,
    // checkColumn, danger}; a row that cannot act yet carries its `reason`.
    Q_INVOKABLE QVariantList rows(const QString &menu) const;
    // Runs one row's action; an action the menu does not offer does nothing.
    Q_INVOKABLE void choose(const QString &menu, const QString &action, const QString &arg = {});
    // What the More grid's tiles depend on. Bits: 1 reactions, 2 host tools, 4 chat, 8 share,
    // 16 participants.
    struct MoreState
    {
        int folded = 0;
        int removed = 0;
        bool host = false;
        bool captionsPinned = false;
        // Not turned off for this user by the join grant.
        bool captionsAllowed = true;
        bool captionsOn = false;
        bool captionsBuilt = false;
        // Why captions cannot run now; empty for the general "not yet" sentence.
        QString captionsReason;
        bool sharing = false;
        bool shareBuilt = false;
        bool recording = false;
        // Recording on this computer.
        bool localRecording = false;
        bool recordHook = false;
        bool tasksShown = false;
    };
    // The items without a toolbar button of their own, the captions, recording and tasks
    // entries, meeting information and settings: {id, icon, action, pin, reason}. `pin` is
    // the toolbar bit "Add to toolbar" restores (32 the captions button, 0 none); a tile
    // whose feature this build does not have carries its `reason`.
    static QVariantList moreTilesFor(const MoreState &state);
    Q_INVOKABLE QVariantList moreTiles(int folded, QObject *share, QObject *captions) const;
    // The people of the stage offered to the tasks panel: every tile but the own one and shares.
    // The caller passes the tile count so that its binding follows people joining and leaving.
    Q_INVOKABLE QList<PgTaskMeetingSeat> taskSeats(int tileCount = 0) const;
    // The More grid's share tile: stops the running share, else starts one when allowed.
    Q_INVOKABLE void moreShare(QObject *share);
    // The grid's footer: whether it shows, its hint and its Reset button.
    Q_INVOKABLE static QVariantMap moreFooter(const QVariantList &tiles, int removed, bool captionsPinned);
    // The reactions the panel offers, in the built-in order.
    static QStringList reactionsFor(bool allowed, const QStringList &only);
    Q_INVOKABLE QStringList reactions() const;
    Q_INVOKABLE QString handLabel() const;
    // A screen share's row title: "Bea (screen)" reads "Bea’s screen".
    static QString shareTitle(const QString &name);

signals:
    void sessionChanged();

private:
    std::unique_ptr<Host> m_host;
    QPointer<QObject> m_source;
};
