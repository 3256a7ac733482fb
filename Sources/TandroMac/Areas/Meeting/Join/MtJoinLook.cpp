#include "MtJoinLook.h"

#include "MtMode.h"
#include "TdxRoles.h"

MtJoinLook::MtJoinLook(QObject *parent)
    : QObject(parent)
    , m_mode(new MtMode(this))
{
    connect(m_mode, &MtMode::changed, this, &MtJoinLook::changed);
}

QColor MtJoinLook::of(quint32 light, quint32 dark)
{
    return TdxRoles::colour(MtMode::isDark() ? dark : light);
}
