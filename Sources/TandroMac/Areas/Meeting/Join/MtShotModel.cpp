#include "MtShotModel.h"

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

MeetingSession *MtShotModel::session()
{
    if (!m_session)
        m_session = MeetingSession::sample(m_kind);
    return m_session.get();
}
