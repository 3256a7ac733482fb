#include "MtShotModel.h"
#include "MeetingSample.h"

MtShotModel::MtShotModel(QObject *parent)
    : QObject(parent)
{
}

MtShotModel::~MtShotModel() = default;

void MtShotModel::setKind(const QString &kind)
{
    // The kind is fixed once the sample exists.
    if (m_session || kind == m_kind)
        return;
    m_kind = kind;
    emit sessionChanged();
}

void MtShotModel::componentComplete()
{
    m_declaring = false;
    emit sessionChanged();
}

MtPrejoin *MtShotModel::prejoin()
{
    MeetingSession *s = session();
    return s ? s->prejoin() : nullptr;
}

MeetingSession *MtShotModel::session()
{
    if (m_declaring)
        return nullptr;
    if (!m_session)
        // Made by its view, it has no maker to take the app's objects from.
        m_session = MeetingSample::make(m_kind, MeetingHubs::process());
    return m_session.get();
}
