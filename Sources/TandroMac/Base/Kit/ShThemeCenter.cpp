/*
 * Keeps the resolved dark flag and theme index for QML in step with the settings and the desktop.
 * The constructor seeds ShThemeState and copies from it; after start, settings changes and desktop
 * notices both end in refresh, which resolves again and publishes any difference.
 */
#include "ShThemeCenter.h"

#include "ShThemeState.h"

#include "Appearance.h"
#include "SettingsStore.h"
#include "TdxLog.h"

#include <QPointer>
#include <QTimer>

namespace {

std::function<void()> &modeHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

ShThemeCenter::ShThemeCenter(SettingsStore &settings, Appearance &appearance, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_appearance(appearance)
{
    ShThemeState::seed(m_settings, m_appearance);
    m_isDark = ShThemeState::dark();
    m_themeIndex = ShThemeState::theme();
}

ShThemeCenter &ShThemeCenter::shared()
{
    // Never deleted, so the reference stays valid until the process ends.
    static ShThemeCenter *instance = new ShThemeCenter(SettingsStore::shared(), Appearance::shared(), nullptr);
    return *instance;
}

ShThemeCenter *ShThemeCenter::create(QQmlEngine *, QJSEngine *)
{
    ShThemeCenter *c = &shared();
    // Without this the QML engine could take ownership and delete the shared instance.
    QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
    return c;
}

void ShThemeCenter::setModeHook(std::function<void()> hook)
{
    modeHook() = std::move(hook);
}

bool ShThemeCenter::resolveDark() const
{
    return ShThemeState::resolveDark(m_settings, m_appearance);
}

void ShThemeCenter::refresh()
{
    if (m_started)
        followDesktop();
    const bool dark = resolveDark();
    const int theme = ShThemeState::resolveTheme(m_settings);
    // The members are compared too, so a difference between them and ShThemeState is still
    // announced.
    if (dark == ShThemeState::dark() && theme == ShThemeState::theme() && m_isDark == dark && m_themeIndex == theme)
        return;

    // The shared state and the hook go before the signals, so handlers already read the new mode.
    // A change of theme alone also emits isDarkChanged.
    ShThemeState::set(dark, theme);
    if (modeHook())
        modeHook()();
    m_isDark = dark;
    emit isDarkChanged();
    m_themeIndex = theme;
    emit themeIndexChanged();
    ++m_stamp;
    emit stampChanged();
    TdxLog::line(QStringLiteral("general: colour mode %1, theme %2")
                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                     .arg(theme));
}

void ShThemeCenter::start()
{
    if (m_started)
        return;
    // Set before refresh, which calls followDesktop only once started.
    m_started = true;
    refresh();

    // The store's signal is already queued to the main thread; refresh as a task of its own.
    connect(&m_settings, &SettingsStore::changed, this,
            [this] { QMetaObject::invokeMethod(this, &ShThemeCenter::refresh, Qt::QueuedConnection); });
}

// The desktop's colour scheme is watched from the moment the mode follows it: watching is a
// session-bus subscription, which a start in the light or dark mode does without.
void ShThemeCenter::followDesktop()
{
    // Checked on each refresh after start, so a later switch to following the desktop begins the
    // watch; m_following keeps it to one.
    if (m_following || !ShThemeState::followsDesktop(m_settings))
        return;
    m_following = true;
    QPointer<ShThemeCenter> self(this);
    m_appearance.watch([self] {
        if (!self)
            return;
        // Queued so that the timer starts on this object's thread.
        QMetaObject::invokeMethod(
            self.data(),
            [self] { QTimer::singleShot(kSystemDelayMs, Qt::PreciseTimer, self.data(), &ShThemeCenter::refresh); },
            Qt::QueuedConnection);
    });
}
