#pragma once
// Screen capture through the desktop portal (Wayland desktops): the portal's own dialog picks the
// screen or window, so the picker lists one source standing for it; the pictures come from the
// PipeWire stream the portal opens, through GStreamer's pipewiresrc.

#include "../ScreenCapture.h"
#include "PortalDesktop.h"

#include <QDBusConnection>

class PortalScreenCapture final : public ScreenCapture
{
public:
    explicit PortalScreenCapture(const QDBusConnection &bus, PortalDesktop::Timing timing = {});
    ~PortalScreenCapture() override;

    // The one source the picker shows.
    static const QString kSourceId;
    static const QString kSourceTitle;
    static const QString kScreen;

    QString backendName() const override { return QStringLiteral("portal"); }
    QList<ShareSource> sources(bool includeOwn) override;
    std::optional<QRect> screenBounds(const QString &screen) const override;
    std::optional<QRect> windowFrame(quint32) const override { return std::nullopt; }
    QImage snapshot(const ShareSource &, QSize) override { return {}; }
    QCoro::Task<QString> prepare(const CapturePlan &plan) override;
    void abandonPrepared() override;
    bool sharesPortions() const override { return false; }
    std::expected<std::unique_ptr<ScreenCaptureStream>, QString>
    start(const CapturePlan &plan, std::shared_ptr<tandro::room::LocalVideoTrack> track,
          std::function<void(Ended)> ended) override;

    // The session of the running or prepared share; tests read what the portal granted.
    PortalDesktop &desktop() { return *m_desktop; }

private:
    class Stream;

    QDBusConnection m_bus;
    PortalDesktop::Timing m_timing;
    std::unique_ptr<PortalDesktop> m_desktop;
    Stream *m_running = nullptr;
};
