/*
 * Picks each join-screen colour at the moment it is read, by asking a child MtMode whether the
 * look is dark, and passes that object's change signal on so bindings read again.
 */
#include "MtJoinLook.h"

#include "MtMode.h"

#include "Appearance.h"
#include "SettingsStore.h"
#include "TdxRoles.h"

MtJoinLook::MtJoinLook(const SettingsStore &settings, Appearance &(*appearance)(), QObject *parent)
    : QObject(parent)
    , m_mode(new MtMode(settings, appearance, this))
{
    connect(m_mode, &MtMode::changed, this, &MtJoinLook::changed);
}

MtJoinLook *MtJoinLook::create(QQmlEngine *, QJSEngine *)
{
    return new MtJoinLook(SettingsStore::shared(), &Appearance::shared, nullptr);
}

QColor MtJoinLook::of(quint32 light, quint32 dark) const
{
    return TdxRoles::colour(m_mode->isDark() ? dark : light);
}
