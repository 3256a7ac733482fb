#include "MtPeopleActions.h"

#include "MeetingSession.h"
#include "MtText.h"
#include "PgTaskM.h"

#include <QUrl>

namespace {

QVariantMap item(const QString &title, const QString &action)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("action"), action}};
}

QString participantPath(const QString &identity, const QString &what)
{
    return QStringLiteral("participants/") + QString::fromLatin1(QUrl::toPercentEncoding(identity)) + QLatin1Char('/') + what;
}

} // namespace

MtPeopleActions::MtPeopleActions(QObject *parent)
    : QObject(parent)
{
}

void MtPeopleActions::setSession(MeetingSession *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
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

const MtPersonRow *MtPeopleActions::rowOf(const QString &identity) const
{
    if (!m_session)
        return nullptr;
    for (const MtPersonRow &row : m_session->hostToolsFeature()->partRows())
        if (row.identity == identity)
            return &row;
    return nullptr;
}

MtPeopleActions::Seen MtPeopleActions::seen(const MtPersonRow &row) const
{
    const MeetingSession &s = *m_session;
    return {s.isHost(),
            s.hostToolsFeature()->security().allowChat,
            s.localMedia()->audioLeft(),
            s.localMedia()->micOn(),
            s.localMedia()->camOn(),
            s.reactionsFeature()->hands().contains(row.identity),
            !row.isMe && s.canAssignTask(accountFrom(row.identity, s.accountIdOf(row.identity)))};
}

QString MtPeopleActions::accountFrom(const QString &identity, const QString &vouched)
{
    return vouched.isEmpty() ? PgTaskM::userIdFromIdentity(identity) : vouched;
}

bool MtPeopleActions::hasMenu(const MtPersonRow &row, const Seen &seen)
{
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
        const QString mic = seen.audioLeft ? QStringLiteral("Join audio")
                            : seen.micOn   ? QStringLiteral("Mute")
                                           : QStringLiteral("Unmute");
        return {item(mic, QStringLiteral("mic")),
                item(seen.camOn ? QStringLiteral("Stop video") : QStringLiteral("Start video"), QStringLiteral("cam"))};
    }
    QVariantList out{item(QStringLiteral("Chat"), QStringLiteral("chat"))};
    if (seen.canAssignTask)
        out.append(item(QStringLiteral("Assign a task"), QStringLiteral("assignTask")));
    if (!seen.isHost)
        return out;
    out.append(row.micOn ? item(QStringLiteral("Mute"), QStringLiteral("mute"))
                         : item(QStringLiteral("Ask to unmute"), QStringLiteral("askUnmute")));
    if (row.camOn)
        out.append(item(QStringLiteral("Stop video"), QStringLiteral("stopVideo")));
    if (seen.hand)
        out.append(item(QStringLiteral("Lower hand"), QStringLiteral("lowerHand")));
    out.append(QVariantMap{{QStringLiteral("separator"), true}});
    out.append(item(row.cohost ? QStringLiteral("Withdraw co-host permission") : QStringLiteral("Make co-host"),
                    QStringLiteral("cohost")));
    out.append(item(QStringLiteral("Rename"), QStringLiteral("rename")));
    out.append(item(QStringLiteral("Remove"), QStringLiteral("remove")));
    return out;
}

void MtPeopleActions::choose(const QString &identity, const QString &action)
{
    const QVariantList offered = rowMenu(identity);
    const bool known = std::any_of(offered.begin(), offered.end(), [&](const QVariant &v) {
        return v.toMap().value(QStringLiteral("action")).toString() == action;
    });
    if (!known)
        return;
    // Copied: an action may rebuild the rows.
    const MtPersonRow row = *rowOf(identity);
    MeetingSession &s = *m_session;
    if (action == QLatin1String("mic"))
        s.localMedia()->toggleMic();
    else if (action == QLatin1String("cam"))
        s.localMedia()->toggleCam();
    else if (action == QLatin1String("chat"))
        s.chatFeature()->openChatTo(row.identity, row.name);
    else if (action == QLatin1String("assignTask"))
        s.openTasks(accountFrom(row.identity, s.accountIdOf(row.identity)));
    else if (action == QLatin1String("mute"))
        s.hostToolsFeature()->hostPost(participantPath(row.identity, QStringLiteral("mute")),
                                       {{QStringLiteral("audio"), true}});
    else if (action == QLatin1String("askUnmute"))
        s.hostToolsFeature()->hostPost(participantPath(row.identity, QStringLiteral("ask-unmute")), {});
    else if (action == QLatin1String("stopVideo"))
        s.hostToolsFeature()->hostPost(participantPath(row.identity, QStringLiteral("mute")),
                                       {{QStringLiteral("video"), true}});
    else if (action == QLatin1String("lowerHand"))
        s.reactionsFeature()->lowerHandOf(row.identity);
    else if (action == QLatin1String("cohost"))
        s.hostToolsFeature()->hostSetCohost(row.identity, !row.cohost);
    else if (action == QLatin1String("rename"))
        s.hostToolsFeature()->askRename(row.identity, row.name);
    else if (action == QLatin1String("remove"))
        s.hostToolsFeature()->askRemove(row.identity, row.name);
}

void MtPeopleActions::muteAll()
{
    if (m_session && m_session->isHost())
        m_session->hostToolsFeature()->askMuteAll();
}
