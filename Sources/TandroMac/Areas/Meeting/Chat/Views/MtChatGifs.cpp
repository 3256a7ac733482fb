/*
 * Asks whether this user may send GIFs before the picker is used, then posts the picked address as
 * a chat line; send() does not ask again, so allowed() has to run first.
 */
#include "MtChatGifs.h"

#include "MeetingWindowBehaviour.h"
#include "MtJson.h"

MtChatGifs::MtChatGifs(QObject *parent)
    : QObject(parent)
{
}

void MtChatGifs::setSession(MeetingSession *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
}

bool MtChatGifs::allowedBy(bool isHost, const std::optional<QJsonObject> &grantSettings)
{
    if (isHost || !grantSettings)
        return true;
    // A grant without this flag permits GIFs, just as a missing grant does.
    return MtJson::flag(MtJson::obj(*grantSettings, QStringLiteral("client")), QStringLiteral("chatGif"))
        .value_or(true);
}

bool MtChatGifs::allowed()
{
    if (!m_session)
        return false;
    if (allowedBy(m_session->isHost(), m_session->grantSettings()))
        return true;
    // With another kind of window port the refusal shows no note.
    if (auto *window = qobject_cast<MeetingWindowBehaviour *>(m_session->windowPort()))
        window->holdNoteShow(tr("GIFs are turned off in this meeting's chat."));
    return false;
}

void MtChatGifs::send(const QString &url)
{
    if (m_session && !url.isEmpty())
        m_session->features()->chat->sendChat(url);
}
