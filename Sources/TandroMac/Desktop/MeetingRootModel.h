#pragma once
// The meeting window's model: owns the session for one join. The view starts it on appearing.
// The meeting area's root model replaces this one; it only hosts the session.

#include "MeetingJoin.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

class ShLiveMeeting;

class MeetingRootModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ShLiveMeeting.h")
    Q_PROPERTY(QVariantMap join READ joinMap WRITE setJoinMap NOTIFY sessionChanged)
    Q_PROPERTY(ShLiveMeeting *session READ session NOTIFY sessionChanged)

public:
    explicit MeetingRootModel(QObject *parent = nullptr);

    QVariantMap joinMap() const { return m_joinMap; }
    void setJoinMap(const QVariantMap &map);
    ShLiveMeeting *session() const { return m_session; }

    Q_INVOKABLE void start();

    static MeetingJoin joinFromMap(const QVariantMap &map);
    static QVariantMap mapFromJoin(const MeetingJoin &join);

signals:
    void sessionChanged();

private:
    QVariantMap m_joinMap;
    ShLiveMeeting *m_session = nullptr;
};
