#pragma once
// The meeting windows the app hands to the meeting window host: for each join a "Tandro
// Meeting" window over the meeting's root view, with the root model and its session inside.

#include "MtFeedbackWindows.h"
#include "ShMeetingWindows.h"

#include <QPointer>
#include <QQmlEngine>

class MtMeetingMaker;

class MtMeetingWindows final : public ShMeetingWindows
{
public:
    // Without an engine the windows share one of their own, made with the first window.
    explicit MtMeetingWindows(MtMeetingMaker &sessions, QQmlEngine *engine = nullptr);
    ~MtMeetingWindows() override;

    // The app's engine, once it has one: QML singletons are then the main window's too.
    void setEngine(QQmlEngine *engine) { m_engine = engine; }

    QQuickWindow *makeWindow(const MeetingJoin &join) override;
    QWindow *leftOpen() const override;
    // The feedback window a left meeting opens; these windows' meetings reach it.
    MtFeedbackWindows &feedback() { return m_feedback; }

private:
    MtMeetingMaker &m_sessions;
    QPointer<QQmlEngine> m_engine;
    MtFeedbackWindows m_feedback;
};
