/*
 * Decides what each participant's row menu offers and carries out the chosen item. A row is looked
 * up by identity in the host tools' list, the meeting's state around it is gathered into a Seen,
 * and a static function turns the two into menu items. Choosing an item builds that menu again and
 * acts only if the action is still in it, so the menu rules also serve as the permission check.
 * Everything goes through the Host interface, which SessionPeople implements over a live session;
 * without a host, lookups find no row and the menus are empty.
 */
#include "MtPeopleActions.h"
#include "MtHeldHost.h"

#include "MeetingChat.h"
#include "MeetingLocalMedia.h"
#include "MeetingReactions.h"
#include "MeetingSession.h"
#include "MtText.h"
#include "PgTaskM.h"

#include "RemoteParticipant.h"
#include "RoomClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

// The "action" string is the contract with choose(), which compares it with the offered items and
// then branches on it.
QVariantMap item(const QString &title, const QString &action)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("action"), action}};
}

QString participantPath(const QString &identity, const QString &what)
{
    // The identity is encoded so that it stays one path segment: "a/b" becomes
    // "participants/a%2Fb/mute" rather than adding a level.
    return QStringLiteral("participants/") + QString::fromLatin1(QUrl::toPercentEncoding(identity)) + QLatin1Char('/') + what;
}

} // namespace

MtPeopleActions::MtPeopleActions(QObject *parent)
    : QObject(parent)
{
}

namespace {

// The rows' host over a live session; dropped with the session (setHost).
class SessionPeople final : public MtPeopleActions::Host
{
public:
    // Keeps a plain reference, so this object must not be used once the session is gone.
    explicit SessionPeople(MeetingSession &session)
        : m_s(session)
    {
    }

    MeetingHostTools &hostTools() const override { return *m_s.features()->hostTools; }
    MeetingLocalMedia &localMedia() const override { return *m_s.features()->localMedia; }
    MeetingReactions &reactions() const override { return *m_s.features()->reactions; }
    MeetingChat &chat() const override { return *m_s.features()->chat; }
    bool isHost() const override { return m_s.isHost(); }
    QString accountIdOf(const QString &identity) const override
    {
        return MtPeopleActions::vouchedAccount(m_s.room(), identity);
    }
    bool canAssignTask(const QString &accountId) const override
    {
        return MtPeopleActions::tasksShown(m_s) && !accountId.isEmpty();
    }
    void openTasks(const QString &accountId) override { MtPeopleActions::openTasks(m_s, accountId); }

private:
    MeetingSession &m_s;
};

} // namespace

std::unique_ptr<MtPeopleActions::Host> MtPeopleActions::hostFor(MeetingSession &session)
{
    return std::make_unique<SessionPeople>(session);
}

void MtPeopleActions::setSession(QObject *session)
{
    mtTakeSession<MeetingSession>(this, session);
}

void MtPeopleActions::setHost(std::unique_ptr<Host> host, QObject *source)
{
    mtHoldHost(this, m_host, m_source, std::move(host), source, [this] { emit sessionChanged(); });
}

QString MtPeopleActions::title(int count)
{
    return QStringLiteral("Participants (") + QString::number(count) + QLatin1Char(')');
}

QString MtPeopleActions::waitingCaption(int count)
{
    return QStringLiteral("Waiting room (") + QString::number(count) + QLatin1Char(')');
}

QString MtPeopleActions::initials(const QString &name)
{
    return MtText::initials(name);
}

// Points into the host tools' own rows, so use the result at once and don't keep it past anything
// that may rebuild them. A non-null result also means that m_host is set, which seen() and
// choose() rely on.
const MtPersonRow *MtPeopleActions::rowOf(const QString &identity) const
{
    if (!m_host)
        return nullptr;
    for (const MtPersonRow &row : m_host->hostTools().partRows())
        if (row.identity == identity)
            return &row;
    return nullptr;
}

MtPeopleActions::Seen MtPeopleActions::seen(const MtPersonRow &row) const
{
    const Host &h = *m_host;
    // Filled by position, in the order of Seen's fields. They are all bools, so a swapped pair
    // would still compile and give wrong menus. The own row stops at !row.isMe, before any account
    // is looked up.
    return {h.isHost(),
            h.hostTools().security().allowChat,
            h.localMedia().audioLeft(),
            h.localMedia().micOn(),
            h.localMedia().camOn(),
            h.reactions().hands().contains(row.identity),
            !row.isMe && h.canAssignTask(accountFrom(row.identity, h.accountIdOf(row.identity)))};
}

QString MtPeopleActions::accountFrom(const QString &identity, const QString &vouched)
{
    // The vouched account wins; the identity is parsed only when there is none.
    return vouched.isEmpty() ? PgTaskM::userIdFromIdentity(identity) : vouched;
}

QString MtPeopleActions::vouchedAccount(const tandro::room::RoomClient *room, const QString &identity)
{
    if (!room || identity.isEmpty())
        return {};
    // Only remote seats are searched, so the user's own identity yields an empty string.
    for (const auto &remote : room->remoteParticipants()) {
        if (remote->identity() != identity)
            continue;
        // Set by the service in the seat's room token; the room lets no seat change its own.
        const QJsonObject meta = QJsonDocument::fromJson(remote->metadata().toUtf8()).object();
        // Missing or malformed metadata parses to an empty object, which ends up as an empty
        // string here. Metadata of {"accountId":"u7"} gives "u7".
        return meta.value(QStringLiteral("accountId")).toString();
    }
    return {};
}

bool MtPeopleActions::tasksShown(const MeetingSession &session)
{
    return !session.meetingId().isEmpty() && session.isSignedIn();
}

void MtPeopleActions::openTasks(MeetingSession &session, const QString &accountId)
{
    // The account is set before the menu is switched to Tasks, so it is already in place when the
    // menu opens.
    session.windowPort()->setTasksPrefill(accountId);
    session.features()->dialogs->setMenu(MtMenu::Tasks);
}

bool MtPeopleActions::hasMenu(const MtPersonRow &row, const Seen &seen)
{
    // A host therefore keeps the menu on other people's rows while chat is turned off, and a
    // non-host loses it there.
    return row.isMe || seen.isHost || seen.allowChat;
}

bool MtPeopleActions::hasMenu(const QString &identity) const
{
    const MtPersonRow *row = rowOf(identity);
    return row && hasMenu(*row, seen(*row));
}

QVariantList MtPeopleActions::rowMenu(const QString &identity) const
{
    const MtPersonRow *row = rowOf(identity);
    return row ? menuFor(*row, seen(*row)) : QVariantList();
}

QVariantList MtPeopleActions::menuFor(const MtPersonRow &row, const Seen &seen)
{
    if (!hasMenu(row, seen))
        return {};
    if (row.isMe) {
        // Having left the audio outranks the microphone state. All three titles share the action
        // "mic", so choose() calls toggleMic() for joining as well.
        const QString mic = seen.audioLeft ? QStringLiteral("Join audio")
                            : seen.micOn   ? QStringLiteral("Mute")
                                           : QStringLiteral("Unmute");
        return {item(mic, QStringLiteral("mic")),
                item(seen.camOn ? QStringLiteral("Stop video") : QStringLiteral("Start video"), QStringLiteral("cam"))};
    }
    QVariantList out{item(QStringLiteral("Chat"), QStringLiteral("chat"))};
    if (seen.canAssignTask)
        out.append(item(QStringLiteral("Assign a task"), QStringLiteral("assignTask")));
    // Someone who is not a host gets at most Chat and "Assign a task"; the moderating items start
    // below.
    if (!seen.isHost)
        return out;
    out.append(row.micOn ? item(QStringLiteral("Mute"), QStringLiteral("mute"))
                         : item(QStringLiteral("Ask to unmute"), QStringLiteral("askUnmute")));
    // There is no counterpart for a camera that is off: the item is simply missing, whereas a
    // muted microphone gets "Ask to unmute".
    if (row.camOn)
        out.append(item(QStringLiteral("Stop video"), QStringLiteral("stopVideo")));
    if (seen.hand)
        out.append(item(QStringLiteral("Lower hand"), QStringLiteral("lowerHand")));
    out.append(QVariantMap{{QStringLiteral("separator"), true}});
    // Both titles carry the same action; choose() sends the opposite of the row's cohost flag, so
    // title and effect must be read from the same flag.
    out.append(item(row.cohost ? QStringLiteral("Withdraw co-host permission") : QStringLiteral("Make co-host"),
                    QStringLiteral("cohost")));
    out.append(item(QStringLiteral("Rename"), QStringLiteral("rename")));
    out.append(item(QStringLiteral("Remove"), QStringLiteral("remove")));
    return out;
}

void MtPeopleActions::choose(const QString &identity, const QString &action)
{
    // The menu is rebuilt from the present state, not from what was on screen. If the participant
    // turned the camera off after the menu opened, "stopVideo" is no longer offered and the choice
    // is dropped.
    const QVariantList offered = rowMenu(identity);
    const bool known = std::any_of(offered.begin(), offered.end(), [&](const QVariant &v) {
        return v.toMap().value(QStringLiteral("action")).toString() == action;
    });
    if (!known)
        return;
    // Copied: an action may rebuild the rows.
    const MtPersonRow row = *rowOf(identity);
    // An offered action proves that both the row and the host exist, so neither needs another null
    // check.
    Host &s = *m_host;
    if (action == QLatin1String("mic"))
        s.localMedia().toggleMic();
    else if (action == QLatin1String("cam"))
        s.localMedia().toggleCam();
    else if (action == QLatin1String("chat"))
        s.chat().openChatTo(row.identity, row.name);
    else if (action == QLatin1String("assignTask"))
        s.openTasks(accountFrom(row.identity, s.accountIdOf(row.identity)));
    else if (action == QLatin1String("mute"))
        s.hostTools().hostPost(participantPath(row.identity, QStringLiteral("mute")), {{QStringLiteral("audio"), true}});
    else if (action == QLatin1String("askUnmute"))
        s.hostTools().hostPost(participantPath(row.identity, QStringLiteral("ask-unmute")), {});
    else if (action == QLatin1String("stopVideo"))
        s.hostTools().hostPost(participantPath(row.identity, QStringLiteral("mute")), {{QStringLiteral("video"), true}});
    else if (action == QLatin1String("lowerHand"))
        s.reactions().lowerHandOf(row.identity);
    else if (action == QLatin1String("cohost"))
        s.hostTools().hostSetCohost(row.identity, !row.cohost);
    else if (action == QLatin1String("rename"))
        s.hostTools().askRename(row.identity, row.name);
    else if (action == QLatin1String("remove"))
        s.hostTools().askRemove(row.identity, row.name);
}

void MtPeopleActions::muteAll()
{
    // Being host is checked again at the moment of the click, and the request goes to askMuteAll()
    // instead of being posted from here.
    if (m_host && m_host->isHost())
        m_host->hostTools().askMuteAll();
}
