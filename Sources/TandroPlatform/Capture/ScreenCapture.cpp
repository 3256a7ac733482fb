#include "ScreenCapture.h"

#include "linux/PortalScreenCapture.h"
#include "linux/X11ComposedStream.h"
#include "linux/X11Panels.h"
#include "linux/X11ScreenCapture.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

std::unique_ptr<ScreenCapture> &slot()
{
    static std::unique_ptr<ScreenCapture> backend;
    return backend;
}

} // namespace

QSize ScreenCapture::sourceSize(const CapturePlan &plan) const
{
    if (!plan.region.isEmpty())
        return plan.region.size();
    const auto frame = plan.windowId ? windowFrame(plan.windowId) : screenBounds(plan.screen);
    return frame ? frame->size() : QSize();
}

QImage ScreenCapture::screenStill(const QString &screen)
{
    const auto bounds = screenBounds(screen);
    if (!bounds)
        return {};
    ShareSource source;
    source.id = QStringLiteral("screen:") + screen;
    source.screen = screen;
    source.frame = *bounds;
    return snapshot(source, bounds->size());
}

QCoro::Task<QString> ScreenCapture::prepare(const CapturePlan &)
{
    co_return QString();
}

bool ScreenCapture::waylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

QSize ScreenCapture::sentSize(QSize source)
{
    if (source.width() <= 0 || source.height() <= 0)
        return {};
    const double scale = std::min({1.0, 1920.0 / source.width(), 1080.0 / source.height()});
    // Encoders want even sides.
    auto even = [](double v) {
        return std::max(2, int(std::floor(v / 2)) * 2);
    };
    return {even(source.width() * scale), even(source.height() * scale)};
}

void ScreenCapture::setShareable(QWindow *window, bool shareable)
{
    X11ComposedStream::markShareable(window, shareable);
}

void ScreenCapture::setPanel(QWindow *window)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        X11Panels::keepOffTaskbar(window);
}

ScreenCapture &ScreenCapture::shared()
{
    auto &s = slot();
    if (!s && waylandSession())
        s = std::make_unique<PortalScreenCapture>(QDBusConnection::sessionBus());
    else if (!s)
        s = std::make_unique<X11ScreenCapture>();
    return *s;
}

void ScreenCapture::install(std::unique_ptr<ScreenCapture> backend)
{
    slot() = std::move(backend);
}
