/*
 * Follows one meeting's recorder and its share state, and turns changes in either into the single
 * changed signal. A new registry, a new session or a registry version change runs sync(), which
 * looks the recorder up again.
 */
#include "RcPillHost.h"

#include "MeetingSession.h"
#include "RcLocalRecorder.h"
#include "RcRegistry.h"
#include "ScShareState.h"

RcPillHost::RcPillHost(QObject *parent)
    : QObject(parent)
{
}

void RcPillHost::setRegistry(RcRegistry *registry)
{
    if (registry == m_registry)
        return;
    if (m_registry)
        disconnect(m_registry, nullptr, this, nullptr);
    m_registry = registry;
    if (m_registry)
        connect(m_registry, &RcRegistry::versionChanged, this, &RcPillHost::sync);
    sync();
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
    return m_recorder && m_recorder->isRecording() && !m_recorder->shareState().sharing();
}

void RcPillHost::sync()
{
    auto *meeting = qobject_cast<MeetingSession *>(m_session.data());
    RcLocalRecorder *r = meeting && m_registry ? m_registry->recorder(meeting->features()->dataChannel) : nullptr;
    if (r != m_recorder) {
        // Both links go before the swap, or the old recorder would still trigger changed(); a
        // connection never made is harmless to disconnect.
        disconnect(m_recorderWatch);
        disconnect(m_shareWatch);
        m_recorder = r;
        if (r) {
            m_recorderWatch = connect(r, &RcLocalRecorder::stateChanged, this, &RcPillHost::changed);
            m_shareWatch = connect(&r->shareState(), &ScShareState::changed, this, &RcPillHost::changed);
        }
    }
    // Sent even for the same recorder, since registry and session notify through it too.
    emit changed();
}
