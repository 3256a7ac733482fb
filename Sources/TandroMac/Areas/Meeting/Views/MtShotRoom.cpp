#include "MtShotRoom.h"

#include "CaptionsController.h"
#include "MeetingSession.h"
#include "ScShareState.h"
#include "SettingsStore.h"
#include "ShareController.h"

MtShotRoom::MtShotRoom(QObject *parent)
    : QObject(parent)
    // Made by its view before any session: the sample reads the app's own settings.
    , m_sample(new CaptionsController(nullptr, SettingsStore::shared(), ScShareState::shared(), this))
{
    m_sample->showSample();
}

void MtShotRoom::setSession(MeetingSession *session)
{
    if (!session || m_session)
        return;
    m_session = session;
    m_share = new ShareController(session, this);
    m_captions = new CaptionsController(session, session->settings(), session->shareState(), this);
    m_captions->setInRoom(session->inRoom());
    session->setShareController(m_share);
    session->setCaptionsController(m_captions);
    emit changed();
}
