#pragma once
// Whether the meeting window shows the recording pill, and for which recorder: while this
// meeting's recorder records and the screen is not shared. Main thread.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include "RcRegistry.h"

class RcLocalRecorder;

class RcPillHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Where the meeting's recorder is found; the view sets the shared one.
    Q_PROPERTY(RcRegistry *registry READ registry WRITE setRegistry NOTIFY changed)
    Q_PROPERTY(QObject *session READ session WRITE setSession NOTIFY changed)
    Q_PROPERTY(RcLocalRecorder *recorder READ recorder NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)

public:
    explicit RcPillHost(QObject *parent = nullptr);

    RcRegistry *registry() const { return m_registry; }
    void setRegistry(RcRegistry *registry);
    QObject *session() const { return m_session; }
    void setSession(QObject *session);
    RcLocalRecorder *recorder() const { return m_recorder; }
    bool shown() const;

signals:
    void changed();

private:
    void sync();

    QPointer<RcRegistry> m_registry;
    QPointer<QObject> m_session;
    QPointer<RcLocalRecorder> m_recorder;
    QMetaObject::Connection m_recorderWatch;
    QMetaObject::Connection m_shareWatch;
};
