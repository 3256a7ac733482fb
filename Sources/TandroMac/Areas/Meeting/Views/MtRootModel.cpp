#include "MtRootModel.h"

#include "MeetingRootModel.h"
#include "MeetingWindowBehaviour.h"

MtRootModel::MtRootModel(QObject *parent)
    : QObject(parent)
{
}

void MtRootModel::setJoin(const QVariantMap &join)
{
    if (m_session)
        return;
    m_join = join;
    ShMeetingMaker *maker = ShMeetingMaker::shared();
    ShLiveMeeting *made = maker ? maker->makeMeeting(MeetingRootModel::joinFromMap(join), this) : nullptr;
    m_session = qobject_cast<MeetingSession *>(made);
    if (!m_session) {
        delete made;
        qWarning("meeting: no meeting maker for the meeting window");
        emit madeChanged();
        return;
    }
    MeetingWindowBehaviour::install(*m_session);
    m_share = new ShareController(m_session, this);
    m_captions = new CaptionsController(m_session, this);
    m_session->setShareController(m_share);
    m_session->setCaptionsController(m_captions);
    emit madeChanged();
}

void MtRootModel::start()
{
    if (m_session)
        m_session->start();
}
