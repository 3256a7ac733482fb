#pragma once
// One session with the desktop portal (Wayland desktops): a screen cast of what the user picks in
// the portal's own dialog and, where the portal offers it, remote input on that same session.
// Every step is a portal request answered later by a Response signal; a step the portal leaves
// unanswered fails after its time-out. Main thread.

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <functional>

struct PortalTiming
{
    // A step the portal answers by itself.
    std::chrono::milliseconds answer{10000};
    // The step where the user picks in the portal's dialog.
    std::chrono::milliseconds choose{180000};
};

struct PortalOptions
{
    bool cursor = true;
    // Ask for keyboard and pointer on the same session, where the portal offers it.
    bool input = true;
};

class PortalDesktop final : public QObject
{
    Q_OBJECT

public:
    using Timing = PortalTiming;
    using Options = PortalOptions;
    enum class Failure { None, Cancelled, Refused, NoAnswer, NoPortal, NoStream };

    explicit PortalDesktop(const QDBusConnection &bus, Timing timing = {}, QObject *parent = nullptr);
    ~PortalDesktop() override;

    // The interface's version on the bus's portal; 0 when the portal lacks it.
    static uint version(const QDBusConnection &bus, const QString &interface);
    static const QString kScreenCast;
    static const QString kRemoteDesktop;

    // Creates the session, selects sources (and devices), starts it (the user's dialog) and opens
    // the PipeWire remote; `done` runs once, on the main thread, with Failure::None when the
    // stream can be read.
    void open(const Options &options, std::function<void(Failure, const QString &why)> done);
    // Ends the session with the portal; the Closed callback does not run for it.
    void close();
    bool isOpen() const { return m_state == State::Open; }

    uint node() const { return m_node; }
    // The stream's place and size in the desktop's logical coordinates; empty when not told.
    QPoint position() const { return m_position; }
    QSize size() const { return m_size; }
    // 1 a monitor, 2 a window.
    uint sourceType() const { return m_sourceType; }
    const QDBusUnixFileDescriptor &pipewire() const { return m_pipewire; }
    // Devices granted on the session: 1 keyboard, 2 pointer (the portal's bits).
    uint devices() const { return m_devices; }
    QString sessionPath() const { return m_session; }

    // Remote input on the session; each returns false when the session has no such device.
    bool pointerMotionAbsolute(QPointF inStream);
    bool pointerButton(int evdevButton, bool down);
    bool pointerAxis(double dx, double dy);
    bool keyboardKeysym(int keysym, bool down);

signals:
    // As `done`, for awaiting; Failure as an int.
    void opened(int failure, const QString &why);

public:
    // The portal ended the session by itself (the user stopped it from the desktop's indicator).
    std::function<void()> closed;

    // The session now sharing through the portal, for the input backend; null when none.
    static PortalDesktop *active();

private slots:
    void requestResponse(uint response, const QVariantMap &results);
    void sessionClosed();

private:
    enum class State { Idle, Creating, Selecting, SelectingDevices, Starting, Opening, Open, Failed };

    void request(const QString &interface, const QString &method, QVariantList args, QVariantMap options,
                 std::chrono::milliseconds within, State next);
    void step(const QVariantMap &results);
    void fail(Failure failure, const QString &why);
    void finish(Failure failure, const QString &why);
    void openRemote();
    bool notify(const QString &method, const QVariantList &args, uint device);
    QString ownPath(const QString &kind, const QString &token) const;
    QString token();

    QDBusConnection m_bus;
    Timing m_timing;
    Options m_options;
    std::function<void(Failure, const QString &)> m_done;
    State m_state = State::Idle;
    QString m_session;
    QString m_requestPath;
    QTimer m_timeout;
    bool m_remoteDesktop = false;
    uint m_node = 0;
    QPoint m_position;
    QSize m_size;
    uint m_sourceType = 0;
    uint m_devices = 0;
    QDBusUnixFileDescriptor m_pipewire;
    int m_serial = 0;
};
