#include "RcPillHost.h"

#include "MeetingSession.h"
#include "RcLocalRecorder.h"
#include "RcRegistry.h"
#include "ScShareState.h"

RcPillHost::RcPillHost(QObject *parent)
    : QObject(parent)
{
    connect(&RcRegistry::shared(), &RcRegistry::versionChanged, this, &RcPillHost::sync);
    connect(&ScShareState::shared(), &ScShareState::changed, this, &RcPillHost::changed);
}

void RcPillHost::setSession(QObject *session)
{
    if (session == m_session)
        return;
    m_session = session;
    sync();
}

bool RcPillHost::shown() const
{
    return m_recorder && m_recorder->isRecording() && !ScShareState::shared().sharing();
}

void RcPillHost::sync()
{
    auto *meeting = qobject_cast<MeetingSession *>(m_session.data());
    RcLocalRecorder *r = meeting ? RcRegistry::shared().recorder(meeting) : nullptr;
    if (r != m_recorder) {
        disconnect(m_recorderWatch);
        m_recorder = r;
        if (r)
            m_recorderWatch = connect(r, &RcLocalRecorder::stateChanged, this, &RcPillHost::changed);
    }
    emit changed();
}
