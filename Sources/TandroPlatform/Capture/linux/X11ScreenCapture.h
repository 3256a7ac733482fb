#pragma once
// Screen capture on X11: screens by their RandR outputs (as Qt lists them), windows from the
// window manager's client list (its ordinary windows only). A screen's pictures leave out the
// app's own windows (X11ComposedStream); a window's are its own contents, whatever covers it
// (X11ComposedStream too; GStreamer's ximagesrc without the Composite extension). A
// window's thumbnail is its own pixels: under a compositing manager always, without one only
// while nothing lies over it (else none, and the picker says so).

#include "../ScreenCapture.h"

#include <QHash>
#include <QTimer>

#include <memory>

typedef struct xcb_connection_t xcb_connection_t;

class X11ScreenCapture final : public ScreenCapture
{
public:
    X11ScreenCapture();
    ~X11ScreenCapture() override;

    QString backendName() const override { return QStringLiteral("x11"); }
    QList<ShareSource> sources(bool includeOwn) override;
    std::optional<QRect> screenBounds(const QString &screen) const override;
    std::optional<QRect> workArea(const QString &screen) const override;
    std::optional<QRect> windowFrame(quint32 windowId) const override;
    QImage snapshot(const ShareSource &source, QSize maxSize) override;
    QImage screenStill(const QString &screen) override;
    bool leavesOutOwnWindows() const override;
    std::expected<std::unique_ptr<ScreenCaptureStream>, QString>
    start(const CapturePlan &plan, std::shared_ptr<tandro::room::LocalVideoTrack> track,
          std::function<void(Ended)> ended) override;

private:
    xcb_connection_t *connection() const;
    QString windowTitle(quint32 window) const;
    qint64 windowPid(quint32 window) const;
    QStringList atomNames(quint32 window, const char *property) const;
    bool compositing() const;
    bool coveredOnScreen(quint32 window) const;

    mutable xcb_connection_t *m_xcb = nullptr;
    // Keeps the windows' pixmaps while screens' thumbnails are asked for, so that they can
    // leave out the app's windows (the picker over the screen among them).
    xcb_connection_t *m_stills = nullptr;
    std::unique_ptr<QTimer> m_stillsIdle;
    mutable QHash<quint32, QString> m_atomNames;
};
