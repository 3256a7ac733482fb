/*
 * Decides after launch whether to greet a newly installed version. checkAfterLaunch() starts
 * wait(), which reschedules itself every half second until the session is known or the waits run
 * out. It then compares the running version and build with the one kept in the settings, stores
 * the new one, and opens the popup unless a meeting or the Join window is in the way.
 */
#include "ShInstalledWindow.h"

#include "AppState.h"
#include "GeneralSettings.h"
#include "SettingsFields.h"
#include "ShAuthModel.h"
#include "ShMain.h"
#include "ShPopupHost.h"
#include "ShSystem.h"
#include "TdxLog.h"

#include <QUrl>

namespace {

std::function<void(double, std::function<void()>)> g_installedLater;

QString buildNumber()
{
#ifdef TANDRO_BUILD_NUMBER
    return QStringLiteral(TANDRO_BUILD_NUMBER);
#else
    return QString();
#endif
}

} // namespace

void ShInstalledWindow::setLater(std::function<void(double, std::function<void()>)> later)
{
    g_installedLater = std::move(later);
}

ShPopupHost &ShInstalledWindow::host()
{
    static ShPopupHost *host = new ShPopupHost(nullptr);
    return *host;
}

void ShInstalledWindow::checkAfterLaunch(const Hubs &hubs)
{
    // Returns before anything is stored, so a smoke run does not use up the greeting of the next
    // normal launch.
    if (qEnvironmentVariable("TDX_SMOKE") == QLatin1String("1"))
        return;
    wait(hubs, 0);
}

void ShInstalledWindow::wait(const Hubs &hubs, int n)
{
    // While the session stays unknown, n = 0 to 15 each wait 0.5 s, 16 waits or 8 s in all; n = 16
    // decides without it.
    if (!hubs.auth.sessionKnown() && n <= kMaxWaits) {
        auto next = [hubs, n] {
            wait(hubs, n + 1);
        };
        if (g_installedLater)
            g_installedLater(0.5, next);
        else
            ShMain::later(0.5, next);
        return;
    }
    const QString current = versionFull(false);
    // Only equality is checked, so a return to an older version or a change of the build alone is
    // greeted too.
    if (current == WindowSettings::read(hubs.settings).lastVersion)
        return;
    // Greeted from now on, even when a meeting keeps the window away.
    WindowSettings::fields().write(hubs.settings, &WindowSettings::lastVersion, current);
    // A launch into a meeting, or into its Join window, is not greeted over it.
    if (hubs.app.route().isMeeting() || (hubs.joining && hubs.joining()))
        return;
    open(hubs.shell);
}

QString ShInstalledWindow::versionFull(bool display, const QString &version, const QString &build)
{
    // A build of "0" counts as none: version 2.4 then gives "2.4" in both forms.
    if (build.isEmpty() || build == u"0")
        return version;
    return display ? version + QStringLiteral(" (") + build + u')' : version + u'.' + build;
}

QString ShInstalledWindow::versionFull(bool display)
{
    return versionFull(display, ShSystem::versionText(), buildNumber());
}

void ShInstalledWindow::open(const ShPopupShell &shell)
{
    ShPopupHost::Spec spec;
    spec.title = QStringLiteral("Tandro");
    spec.size = QSize(379, 196);
    spec.source = QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Utility/qml/ShInstalledView.qml"));
    spec.properties = [] {
        return QVariantMap{{QStringLiteral("version"), versionFull(true)}};
    };
    if (host().open(shell, spec))
        TdxLog::line(QStringLiteral("launch: \"The installation was successful\" shown"));
}
