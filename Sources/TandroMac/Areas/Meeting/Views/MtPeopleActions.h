#pragma once
// What the participants panel offers and does over the live meeting: its title, which rows have
// a "More" button, each row's menu and what choosing an item does, and the footer's mute-all.
// Every item acts through the session, which posts and publishes; main thread.

#include "MeetingHostTools.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>

#include <memory>

class MeetingChat;
class MeetingLocalMedia;
class MeetingReactions;
class MeetingSession;

namespace tandro::room {
class RoomClient;
}

class MtPeopleActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The meeting the panel shows; the actions keep only the host made from it.
    Q_PROPERTY(QObject *session READ session WRITE setSession NOTIFY sessionChanged)

public:
    // The meeting's features the rows read and act on, and the few calls of the meeting itself.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual MeetingHostTools &hostTools() const = 0;
        virtual MeetingLocalMedia &localMedia() const = 0;
        virtual MeetingReactions &reactions() const = 0;
        virtual MeetingChat &chat() const = 0;
        virtual bool isHost() const = 0;
        // The account the service vouches for behind a seat; empty when none.
        virtual QString accountIdOf(const QString &identity) const = 0;
        // A seat whose account is known (resolved by the caller) can be handed a task.
        virtual bool canAssignTask(const QString &accountId) const = 0;
        // Opens the tasks menu with that account preselected.
        virtual void openTasks(const QString &accountId) = 0;
    };
    static std::unique_ptr<Host> hostFor(MeetingSession &session);

    explicit MtPeopleActions(QObject *parent = nullptr);

    QObject *session() const { return m_source.data(); }
    // Takes the host of a meeting session; anything else, or none, leaves the panel empty.
    void setSession(QObject *session);
    // The host alone, as the meeting gives it; dropped when `source` goes.
    void setHost(std::unique_ptr<Host> host, QObject *source);

    Q_INVOKABLE static QString title(int count);
    Q_INVOKABLE static QString waitingCaption(int count);
    Q_INVOKABLE static QString initials(const QString &name);
    // The own row, a host, or a meeting that allows chat: the row has a "More" button.
    Q_INVOKABLE bool hasMenu(const QString &identity) const;
    // The row's menu, top to bottom: {title, action} items and {separator: true}.
    Q_INVOKABLE QVariantList rowMenu(const QString &identity) const;
    // Runs one item of the row's menu; an item the row does not offer does nothing.
    Q_INVOKABLE void choose(const QString &identity, const QString &action);
    Q_INVOKABLE void muteAll();
    // The account behind a seat: the one the service vouches for in the seat's grant, else the
    // one its identity carries. A host seat's identity also carries its device, so what it
    // carries is the account only when nothing is vouched.
    static QString accountFrom(const QString &identity, const QString &vouched);
    // The account the service vouches for behind a remote seat of `room`; empty for guests and
    // unknown seats.
    static QString vouchedAccount(const tandro::room::RoomClient *room, const QString &identity);
    // The tasks menu: a signed-in user in a known meeting.
    static bool tasksShown(const MeetingSession &session);
    // The tasks menu, opened with that account preselected.
    static void openTasks(MeetingSession &session, const QString &accountId);

    // What the menus depend on besides the row.
    struct Seen
    {
        bool isHost = false;
        bool allowChat = true;
        bool audioLeft = false;
        bool micOn = false;
        bool camOn = false;
        // The row's participant has a hand up.
        bool hand = false;
        // The row's seat has an account the user may hand a task to.
        bool canAssignTask = false;
    };
    static bool hasMenu(const MtPersonRow &row, const Seen &seen);
    static QVariantList menuFor(const MtPersonRow &row, const Seen &seen);

signals:
    void sessionChanged();

private:
    const MtPersonRow *rowOf(const QString &identity) const;
    Seen seen(const MtPersonRow &row) const;

    std::unique_ptr<Host> m_host;
    QPointer<QObject> m_source;
};
