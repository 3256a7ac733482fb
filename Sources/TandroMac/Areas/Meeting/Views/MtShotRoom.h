#pragma once
// Screenshot mode's meeting window parts for a sample meeting: the screen share and captions
// the room view draws with, made once the sample session is known. Main thread only.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class CaptionsController;
class MeetingSession;
class ShareController;

class MtShotRoom : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingSession *session READ session WRITE setSession NOTIFY changed)
    Q_PROPERTY(ShareController *share READ share NOTIFY changed)
    Q_PROPERTY(CaptionsController *captions READ captions NOTIFY changed)
    // The caption box with sample lines, without a meeting.
    Q_PROPERTY(CaptionsController *sampleCaptions READ sampleCaptions CONSTANT)

public:
    explicit MtShotRoom(QObject *parent = nullptr);

    MeetingSession *session() const { return m_session; }
    // Only the first session counts: its parts stay with it.
    void setSession(MeetingSession *session);
    ShareController *share() const { return m_share; }
    CaptionsController *captions() const { return m_captions; }
    CaptionsController *sampleCaptions() const { return m_sample; }

signals:
    void changed();

private:
    QPointer<MeetingSession> m_session;
    ShareController *m_share = nullptr;
    CaptionsController *m_captions = nullptr;
    CaptionsController *m_sample = nullptr;
};
