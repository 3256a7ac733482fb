#include "MtJoinLook.h"

#include "MtMode.h"

MtJoinLook::MtJoinLook(QObject *parent)
    : QObject(parent)
    , m_mode(new MtMode(this))
{
    connect(m_mode, &MtMode::changed, this, &MtJoinLook::changed);
}

QColor MtJoinLook::of(quint32 light, quint32 dark)
{
    const quint32 value = MtMode::isDark() ? dark : light;
    if (value <= 0xFFFFFFu)
        return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return QColor::fromRgba(value);
}
