#include "StC.h"

#include "SettingsStore.h"
#include "ShThemeCenter.h"
#include "TdxDarkMap.h"
#include "TdxTheme.h"

StC::StC(ShThemeCenter &theme, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_theme(theme)
    , m_dark(resolve())
{
    // The shell's theme center notices the setting and the desktop's appearance; the kit
    // follows it so the settings window and the main window change together.
    connect(&theme, &ShThemeCenter::stampChanged, this, &StC::refresh);
    connect(&settings, &SettingsStore::changed, this, &StC::refresh);
}

StC &StC::shared()
{
    static StC *palette = new StC(ShThemeCenter::shared(), SettingsStore::shared(), nullptr);
    return *palette;
}

StC *StC::create(QQmlEngine *, QJSEngine *)
{
    StC *c = &shared();
    QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
    return c;
}

bool StC::resolve() const
{
    return m_theme.resolveDark();
}

QColor StC::palFor(quint32 rgb, bool dark)
{
    return TdxTheme::rgb(TdxDarkMap::remap(rgb, dark));
}

void StC::refresh()
{
    const bool dark = resolve();
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit changed();
}
