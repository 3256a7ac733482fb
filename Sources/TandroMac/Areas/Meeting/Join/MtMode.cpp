#include "MtMode.h"

#include "Appearance.h"
#include "SettingsStore.h"

#include <QPointer>

MtMode::MtMode(QObject *parent)
    : QObject(parent)
{
    connect(&SettingsStore::shared(), &SettingsStore::changed, this, &MtMode::changed);
    QPointer<MtMode> self(this);
    Appearance::shared().watch([self] {
        if (self)
            emit self->changed();
    });
}

bool MtMode::darkFor(const QString &mode, bool systemDark)
{
    if (mode == QLatin1String("dark"))
        return true;
    if (mode == QLatin1String("system"))
        return systemDark;
    return false;
}

bool MtMode::isDark()
{
    const QString mode = SettingsStore::shared().stringValue(QStringLiteral("general.colorMode"), QStringLiteral("light"));
    // The desktop is asked only when the setting follows it.
    return darkFor(mode, mode == QLatin1String("system") && Appearance::shared().isDark());
}

QColor MtMode::pick(quint32 light, quint32 dark)
{
    const quint32 rgb = (isDark() ? dark : light) & 0xFFFFFFu;
    return QColor::fromRgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}
