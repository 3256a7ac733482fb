#pragma once
// What the chat panel shows over the live meeting: its title, who a line may go to, the text
// box's placeholder, and whose picture a line carries. Main thread.

#include "MeetingSession.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>

class MtChatView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingSession *session READ session WRITE setSession NOTIFY sessionChanged)

public:
    explicit MtChatView(QObject *parent = nullptr);

    MeetingSession *session() const { return m_session.data(); }
    void setSession(MeetingSession *session);

    Q_INVOKABLE static QString title(const QString &topic, bool settingsPage);
    Q_INVOKABLE static QString placeholder(const QString &toId, const QString &toName);
    // The sender's name for the picture: a received direct line's " to Me" dropped.
    Q_INVOKABLE static QString pictureName(const QString &who, bool mine, const QString &selfName);
    // Pictures unless the grant's client settings hide them, else as the setting says.
    static bool showPicture(const std::optional<QJsonObject> &grant, bool settingOn);
    Q_INVOKABLE bool showPicture() const;
    // The composer is there for the host always, for others while chat is allowed.
    Q_INVOKABLE bool canWrite() const;
    // "Everyone", then, for the host or while private chat is allowed, every other camera
    // tile in stage order: {id, name}.
    Q_INVOKABLE QVariantList recipients() const;
    Q_INVOKABLE static QString initials(const QString &name);
    // The emoji picker's choices, in its order.
    Q_INVOKABLE static QStringList emojis();
    // "meetings.chatPreviews" in the session's settings; on without a session.
    Q_INVOKABLE bool previews() const;
    Q_INVOKABLE void setPreviews(bool on) const;

signals:
    void sessionChanged();

private:
    QPointer<MeetingSession> m_session;
};
