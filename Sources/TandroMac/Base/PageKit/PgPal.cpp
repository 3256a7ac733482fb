#include "PgPal.h"

#include "ShThemeState.h"
#include "TdxDarkMap.h"
#include "TdxRoles.h"
#include "TdxTheme.h"

#include "Appearance.h"
#include "SettingsStore.h"

#include <QPointer>

PgPal::PgPal(QObject *parent)
    : QObject(parent)
{
    connect(&SettingsStore::shared(), &SettingsStore::changed, this, &PgPal::changed);
    QPointer<PgPal> self(this);
    Appearance::shared().watch([self] {
        if (self)
            emit self->changed();
    });
}

bool PgPal::isDark()
{
    const QString mode =
        SettingsStore::shared().stringValue(QStringLiteral("general.colorMode"), QStringLiteral("light"));
    return ShThemeState::darkFor(mode, mode == QLatin1String("system") && Appearance::shared().isDark());
}

QColor PgPal::c(quint32 rgb)
{
    return cIn(rgb, isDark());
}

QColor PgPal::c2(quint32 light, quint32 dark)
{
    return c2In(light, dark, isDark());
}

QColor PgPal::cIn(quint32 rgb, bool dark)
{
    return TdxTheme::rgb(TdxDarkMap::remap(rgb, dark));
}

QColor PgPal::c2In(quint32 light, quint32 dark, bool isDark)
{
    return TdxTheme::rgb(isDark ? dark : light);
}

QColor PgPal::avatarFillIn(bool dark)
{
    return TdxRoles::contactBadgeFillFor(dark);
}

QColor PgPal::avatarInkIn(bool dark)
{
    return TdxRoles::contactBadgeInkFor(dark);
}
