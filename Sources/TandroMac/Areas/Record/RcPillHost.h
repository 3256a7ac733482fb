#pragma once
// Whether the meeting window shows the recording pill, and for which recorder: while this
// meeting's recorder records and the screen is not shared. Main thread.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class RcLocalRecorder;

class RcPillHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *session READ session WRITE setSession NOTIFY changed)
    Q_PROPERTY(RcLocalRecorder *recorder READ recorder NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)

public:
    explicit RcPillHost(QObject *parent = nullptr);

    QObject *session() const { return m_session; }
    void setSession(QObject *session);
    RcLocalRecorder *recorder() const { return m_recorder; }
    bool shown() const;

signals:
    void changed();

private:
    void sync();

    QPointer<QObject> m_session;
    QPointer<RcLocalRecorder> m_recorder;
    QMetaObject::Connection m_recorderWatch;
};
