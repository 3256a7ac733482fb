#pragma once
// The rows of the meeting's row menus (audio, video, participants, host tools, chat, reaction
// options) and the reaction panel's buttons, built from the live meeting, and what choosing
// one does. Main thread.

#include "MeetingSession.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>

class MtMenuModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingSession *session READ session WRITE setSession NOTIFY sessionChanged)

public:
    explicit MtMenuModel(QObject *parent = nullptr);

    MeetingSession *session() const { return m_session.data(); }
    void setSession(MeetingSession *session);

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
    Q_INVOKABLE QVariantList taskSeats(int tileCount = 0) const;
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
    QPointer<MeetingSession> m_session;
};
