/*
 * Sends pointer and keyboard events through an open portal session and keeps its own record of
 * held keys. The session is looked up anew for each call, so with none given the injector follows
 * whichever one is active. refusal() checks the portal first and the session's granted devices
 * second; key() fills m_held, from which controlHeld() and altHeld() answer.
 */
#include "PortalInputInjector.h"

#include "X11InputInjector.h"
#include "linux/PortalDesktop.h"

#include <algorithm>

namespace {

// The kernel's button codes, which the portal takes.
constexpr int kBtnLeft = 0x110;
constexpr int kBtnRight = 0x111;
constexpr int kBtnMiddle = 0x112;
// Smooth-scroll units of one wheel line.
constexpr double kLine = 10.0;

} // namespace

const QString PortalInputInjector::kNoRemoteDesktop =
    QStringLiteral("This desktop's portal does not offer remote control, so a participant cannot control this "
                   "computer.");
const QString PortalInputInjector::kNotAllowed =
    QStringLiteral("To let a participant control this computer, allow remote control in the system dialog when you "
                   "share your screen.");

PortalInputInjector::PortalInputInjector(const QDBusConnection &bus, PortalDesktop *session)
    : m_bus(bus)
    , m_session(session)
{
}

PortalDesktop *PortalInputInjector::session() const
{
    return m_session ? m_session : PortalDesktop::active();
}

QString PortalInputInjector::refusal() const
{
    // -1 means not asked yet. The first answer is kept as 1 or 0, so the portal version is asked
    // for once per injector.
    if (m_offered < 0)
        m_offered = PortalDesktop::version(m_bus, PortalDesktop::kRemoteDesktop) > 0 ? 1 : 0;
    if (!m_offered)
        return kNoRemoteDesktop;
    // Both low device bits must be set: a value of 1 or 2 alone still gives kNotAllowed.
    const PortalDesktop *s = session();
    if (!s || !s->isOpen() || (s->devices() & 3u) != 3u)
        return kNotAllowed;
    return {};
}

bool PortalInputInjector::moveTo(QPoint global)
{
    PortalDesktop *s = session();
    if (!s || !s->isOpen())
        return false;
    // Stream coordinates; the portal keeps the pointer inside the stream.
    QPointF at = global - s->position();
    // With a 1920 wide stream at x = 1920, global x 4000 becomes 2080 and is clamped to 1919. The
    // size test also keeps the upper bound from falling below 0, which std::clamp does not permit.
    if (s->size().isValid() && !s->size().isEmpty())
        at = QPointF(std::clamp(at.x(), 0.0, double(s->size().width() - 1)),
                     std::clamp(at.y(), 0.0, double(s->size().height() - 1)));
    return s->pointerMotionAbsolute(at);
}

bool PortalInputInjector::button(Button which, bool down)
{
    PortalDesktop *s = session();
    const int code = which == Button::Left ? kBtnLeft : which == Button::Right ? kBtnRight : kBtnMiddle;
    return s && s->pointerButton(code, down);
}

bool PortalInputInjector::wheel(int lines)
{
    // wheel(3) sends a vertical value of -30; zero lines send nothing and return false.
    PortalDesktop *s = session();
    // Positive lines scroll up, where the portal's positive values scroll down.
    return s && lines != 0 && s->pointerAxis(0.0, -kLine * lines);
}

bool PortalInputInjector::key(int vk, bool down)
{
    PortalDesktop *s = session();
    const unsigned long keysym = X11InputInjector::keysymFor(vk);
    if (!s || keysym == 0 || !s->keyboardKeysym(int(keysym), down))
        return false;
    // Reached only after the session accepted the key, so a failed send leaves m_held as it was.
    if (down)
        m_held.insert(vk);
    else
        m_held.remove(vk);
    return true;
}

bool PortalInputInjector::controlHeld() const
{
    return m_held.contains(17) || m_held.contains(162) || m_held.contains(163);
}

bool PortalInputInjector::altHeld() const
{
    return m_held.contains(18) || m_held.contains(164) || m_held.contains(165);
}
