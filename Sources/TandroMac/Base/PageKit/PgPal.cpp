/*
 * Turns 0xRRGGBB numbers into colours for the mode in force. isDark() reads the setting and, in
 * system mode, the appearance; c() and c2() pass its answer to cIn() and c2In(), which keep no
 * state. A change of settings or appearance is announced through changed().
 */
#include "PgPal.h"

#include "GeneralSettings.h"
#include "ShThemeState.h"
#include "TdxDarkMap.h"
#include "TdxRoles.h"
#include "TdxTheme.h"

#include "Appearance.h"
#include "SettingsStore.h"

#include <QPointer>

PgPal::PgPal(const SettingsStore &settings, Appearance &(*appearance)(), QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_appearance(appearance)
{
    connect(&settings, &SettingsStore::changed, this, [this] {
        followDesktop();
        emit changed();
    });
    followDesktop();
}

// The desktop is watched from the moment the mode follows it: watching joins the session bus,
// which a window in the light or dark mode does without.
void PgPal::followDesktop()
{
    // Also run on each settings change, so m_following keeps the watch from being set twice.
    if (m_following || !ShThemeState::followsDesktop(m_settings))
        return;
    m_following = true;
    // If this object dies first, the pointer turns null and the callback does nothing.
    QPointer<PgPal> self(this);
    m_appearance().watch([self] {
        if (self)
            emit self->changed();
    });
}

PgPal &PgPal::shared()
{
    static PgPal *instance = new PgPal(SettingsStore::shared(), &Appearance::shared, nullptr);
    return *instance;
}

PgPal *PgPal::create(QQmlEngine *, QJSEngine *)
{
    PgPal *pal = &shared();
    // Keeps the QML engine from deleting the shared instance.
    QJSEngine::setObjectOwnership(pal, QJSEngine::CppOwnership);
    return pal;
}

bool PgPal::isDark() const
{
    const QString mode = GeneralSettings::read(m_settings).colorMode;
    // Appearance is asked only in system mode.
    return ShThemeState::darkFor(mode, mode == QLatin1String("system") && m_appearance().isDark());
}

QColor PgPal::c(quint32 rgb) const
{
    return cIn(rgb, isDark());
}

QColor PgPal::c2(quint32 light, quint32 dark) const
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
