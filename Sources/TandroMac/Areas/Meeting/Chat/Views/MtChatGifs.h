#pragma once
// The composer's GIF button: whether this user may send GIFs in the meeting (a host always; a
// guest unless the grant turns them off), and the picked GIF going out as a chat line.

#include "MeetingSession.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <optional>

class MtChatGifs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingSession *session READ session WRITE setSession NOTIFY sessionChanged)

public:
    explicit MtChatGifs(QObject *parent = nullptr);

    MeetingSession *session() const { return m_session.data(); }
    void setSession(MeetingSession *session);

    // The grant's client.chatGif, read strictly: only a JSON false turns GIFs off.
    static bool allowedBy(bool isHost, const std::optional<QJsonObject> &grantSettings);
    // The test run on each press: when GIFs are off it says so in the note over the stage.
    Q_INVOKABLE bool allowed();
    // Sends the picked GIF's address as a chat line.
    Q_INVOKABLE void send(const QString &url);

signals:
    void sessionChanged();

private:
    QPointer<MeetingSession> m_session;
};
