#pragma once
// The meeting window's root model: for one join it makes the live session, the local screen
// share and the captions, in that order, and keeps them for as long as the window lives. The
// session refers back to the other two only weakly.

#include "CaptionsController.h"
#include "MeetingJoin.h"
#include "MeetingSession.h"
#include "MtDualShare.h"
#include "ShareController.h"

#include <QObject>
#include <QQmlEngine>

class MtMeetingMaker;

class MtRootModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting windows")
    Q_PROPERTY(MeetingJoin join READ join CONSTANT)
    Q_PROPERTY(MeetingSession *session READ session CONSTANT)
    Q_PROPERTY(ShareController *share READ share CONSTANT)
    Q_PROPERTY(CaptionsController *captions READ captions CONSTANT)
    Q_PROPERTY(MtDualShare *dual READ dual CONSTANT)

public:
    MtRootModel(const MeetingJoin &join, MtMeetingMaker &sessions, QObject *parent = nullptr);
    ~MtRootModel() override;

    MeetingJoin join() const { return m_join; }
    MeetingSession *session() const { return m_session; }
    ShareController *share() const { return m_share; }
    CaptionsController *captions() const { return m_captions; }
    MtDualShare *dual() const { return m_dual; }

    // Starts the meeting; the session ignores every call after the first.
    Q_INVOKABLE void start();

private:
    MeetingJoin m_join;
    MeetingSession *m_session = nullptr;
    ShareController *m_share = nullptr;
    CaptionsController *m_captions = nullptr;
    MtDualShare *m_dual = nullptr;
};
