/*
 * Holds one mode and theme pair for the whole process and turns the settings' strings into those
 * values. Readers take the stored pair and never resolve it themselves. seed() fills only the
 * gaps, while set() overwrites both and announces a difference through the one notifier object
 * that C++ and QML share.
 */
#include "ShThemeState.h"

#include "Appearance.h"
#include "GeneralSettings.h"
#include "SettingsStore.h"

#include <optional>

namespace {

struct Resolved
{
    // Empty means not resolved yet, which is not the same as a resolved false or 0: seed() fills
    // the first and leaves the second alone.
    std::optional<bool> dark;
    std::optional<int> theme;
};

Resolved &state()
{
    static Resolved value;
    return value;
}

} // namespace

ShThemeState::ShThemeState(QObject *parent)
    : QObject(parent)
{
}

ShThemeState &ShThemeState::notifier()
{
    static ShThemeState *instance = new ShThemeState(nullptr);
    return *instance;
}

ShThemeState *ShThemeState::create(QQmlEngine *, QJSEngine *)
{
    ShThemeState *s = &notifier();
    // Otherwise the QML engine would own the singleton and could delete an object that C++ still
    // uses.
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

// Light and the first theme until the theme center seeds them; the app builds the center
// before its first view.
bool ShThemeState::dark()
{
    return state().dark.value_or(false);
}

int ShThemeState::theme()
{
    return state().theme.value_or(0);
}

void ShThemeState::seed(const SettingsStore &settings, const Appearance &appearance)
{
    Resolved &s = state();
    if (!s.dark)
        s.dark = resolveDark(settings, appearance);
    if (!s.theme)
        s.theme = resolveTheme(settings);
}

void ShThemeState::set(bool isDark, int index)
{
    Resolved &s = state();
    // Compared before the writes. An empty optional equals no value, so set(false, 0) on an
    // unseeded state still emits, though dark() and theme() already returned that.
    const bool same = s.dark == isDark && s.theme == index;
    s.dark = isDark;
    s.theme = index;
    if (!same)
        emit notifier().changed();
}

bool ShThemeState::darkFor(const QString &colorMode, bool systemDark)
{
    if (colorMode == QLatin1String("dark"))
        return true;
    if (colorMode == QLatin1String("system"))
        return systemDark;
    return false;
}

int ShThemeState::themeFor(const QString &name)
{
    if (name == QLatin1String("bloom"))
        return 1;
    if (name == QLatin1String("agave"))
        return 2;
    if (name == QLatin1String("rose"))
        return 3;
    // Unknown, empty or differently cased names land here: "Rose" gives 0, not 3.
    return 0;
}

bool ShThemeState::resolveDark(const SettingsStore &settings, const Appearance &appearance)
{
    const QString mode = GeneralSettings::read(settings).colorMode;
    // The system is asked only when the mode follows it.
    return darkFor(mode, mode == QLatin1String("system") && appearance.isDark());
}

bool ShThemeState::followsDesktop(const SettingsStore &settings)
{
    return GeneralSettings::read(settings).followsDesktop();
}

int ShThemeState::resolveTheme(const SettingsStore &settings)
{
    return themeFor(GeneralSettings::read(settings).theme);
}
