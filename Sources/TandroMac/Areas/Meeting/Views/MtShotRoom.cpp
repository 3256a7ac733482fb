/*
 * Gives a sample meeting its share and captions from the first session it is handed, and keeps a
 * separate caption sample that needs no session.
 */
#include "MtShotRoom.h"

#include "CaptionsController.h"
#include "MeetingSession.h"
#include "ShareController.h"

MtShotRoom::MtShotRoom(QObject *parent)
    : QObject(parent)
    , m_sample(new CaptionsController(nullptr, MeetingHubs::process().settings, MeetingHubs::process().share,
                                      MeetingHubs::process().captionModels(), this))
{
    m_sample->showSample();
}

void MtShotRoom::setSession(MeetingSession *session)
{
    // A null session is ignored, so a binding that is not ready yet does not use up the one
    // chance.
    if (!session || m_session)
        return;
    m_session = session;
    // Made by QML for screenshots, so its share takes the process's own services.
    m_share = new ShareController(session->features()->dataChannel, ScShareHubs::process(), this);
    m_captions = new CaptionsController(session->features()->dataChannel, session->hubs().settings,
                                        session->hubs().share, session->hubs().captionModels(), this);
    m_captions->setInRoom(session->inRoom());
    session->setShareController(m_share);
    session->setCaptionsController(m_captions);
    // Emitted last, so bindings that read on this signal find the session, share and captions all
    // set.
    emit changed();
}
