#pragma once
// Input injection on Wayland through the desktop portal's RemoteDesktop interface, on the session
// of the running screen share: the portal only moves the pointer inside a stream of its own
// session, so the share asks for keyboard and pointer in the same dialog. The compositor does not
// tell where the pointer is, so pointer() has no answer.

#include "InputInjector.h"

#include <QDBusConnection>
#include <QSet>

class PortalDesktop;

class PortalInputInjector final : public InputInjector
{
public:
    // Null session: the one the running share opened.
    explicit PortalInputInjector(const QDBusConnection &bus, PortalDesktop *session = nullptr);

    static const QString kNoRemoteDesktop;
    static const QString kNotAllowed;

    QString refusal() const override;
    bool moveTo(QPoint global) override;
    bool button(Button which, bool down) override;
    bool wheel(int lines) override;
    bool key(int vk, bool down) override;
    std::optional<QPoint> pointer() const override { return std::nullopt; }
    // Only the keys injected here are known.
    bool controlHeld() const override;
    bool altHeld() const override;

private:
    PortalDesktop *session() const;

    QDBusConnection m_bus;
    PortalDesktop *m_session;
    mutable int m_offered = -1;
    QSet<int> m_held;
};
