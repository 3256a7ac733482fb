#pragma once
// The meeting window's root model: for one join it makes the live session, the local screen
// share and the captions, in that order, and keeps them for as long as the window's content
// lives. The session refers back to the other two only weakly.

#include "CaptionsController.h"
#include "MeetingSession.h"
#include "ShareController.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

class MtRootModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap join READ join WRITE setJoin NOTIFY madeChanged)
    Q_PROPERTY(MeetingSession *session READ session NOTIFY madeChanged)
    Q_PROPERTY(ShareController *share READ share NOTIFY madeChanged)
    Q_PROPERTY(CaptionsController *captions READ captions NOTIFY madeChanged)

public:
    explicit MtRootModel(QObject *parent = nullptr);

    QVariantMap join() const { return m_join; }
    // Builds the objects once; a later join is ignored.
    void setJoin(const QVariantMap &join);
    MeetingSession *session() const { return m_session; }
    ShareController *share() const { return m_share; }
    CaptionsController *captions() const { return m_captions; }

    // Starts the meeting; the session ignores every call after the first.
    Q_INVOKABLE void start();

signals:
    void madeChanged();

private:
    QVariantMap m_join;
    MeetingSession *m_session = nullptr;
    ShareController *m_share = nullptr;
    CaptionsController *m_captions = nullptr;
};
