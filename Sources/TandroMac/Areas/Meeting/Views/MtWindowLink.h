#pragma once
// Links the meeting to the window its view is in, and the mini window's panel to the window
// system: a floating panel that never takes the keyboard, whose moves are remembered.

#include "MeetingSession.h"
#include "MtMiniModel.h"

#include "WindowStates.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QWindow>

class MtWindowLink : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingSession *session READ session WRITE setSession NOTIFY changed)
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY changed)

public:
    using QObject::QObject;
    MeetingSession *session() const { return m_session; }
    void setSession(MeetingSession *s);
    QWindow *window() const { return m_window; }
    void setWindow(QWindow *w);

signals:
    void changed();

private:
    void adopt();
    QPointer<MeetingSession> m_session;
    QPointer<QWindow> m_window;
};

class MtMiniPanel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MtMiniModel *model READ model WRITE setModel NOTIFY changed)
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY changed)

public:
    using QObject::QObject;
    MtMiniModel *model() const { return m_model; }
    void setModel(MtMiniModel *m);
    QWindow *window() const { return m_window; }
    void setWindow(QWindow *w);

signals:
    void changed();

private:
    void link();
    QPointer<MtMiniModel> m_model;
    QPointer<QWindow> m_window;
    std::unique_ptr<WindowWatch> m_watch;
};
