/*
 * Answers whether the join screens are dark from the stored colour mode and, for "system", the
 * desktop's look. Its signal follows any settings change, so it can fire while the answer stays
 * the same.
 */
#include "MtMode.h"

#include "Appearance.h"
#include "GeneralSettings.h"
#include "SettingsStore.h"

#include <QPointer>

MtMode::MtMode(const SettingsStore &settings, Appearance &(*appearance)(), QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_appearance(appearance)
{
    connect(&settings, &SettingsStore::changed, this, &MtMode::changed);
    // The callback holds a QPointer, which turns null when this object is deleted; a bare `this`
    // would dangle.
    QPointer<MtMode> self(this);
    appearance().watch([self] {
        if (self)
            emit self->changed();
    });
}

MtMode *MtMode::create(QQmlEngine *, QJSEngine *)
{
    return new MtMode(SettingsStore::shared(), &Appearance::shared, nullptr);
}

bool MtMode::darkFor(const QString &mode, bool systemDark)
{
    if (mode == QLatin1String("dark"))
        return true;
    if (mode == QLatin1String("system"))
        return systemDark;
    return false;
}

bool MtMode::isDark() const
{
    const QString mode = GeneralSettings::read(m_settings).colorMode;
    // The desktop is asked only when the setting follows it.
    return darkFor(mode, mode == QLatin1String("system") && m_appearance().isDark());
}

QColor MtMode::pick(quint32 light, quint32 dark) const
{
    // 0x1A262626 is masked to 0x262626, giving 38 for each channel.
    const quint32 rgb = (isDark() ? dark : light) & 0xFFFFFFu;
    return QColor::fromRgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}
