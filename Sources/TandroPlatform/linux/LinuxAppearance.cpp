/*
 * Answers whether the desktop is dark from a cached portal value, with the palette as fallback
 * while that value is empty. The first isDark() makes one blocking bus read; after that, only the
 * change signal replaces the cached value. Handlers run on such a signal, and on a palette change
 * while no portal preference is known.
 */
#include "LinuxAppearance.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
// The read blocks the calling thread, so this bounds how long the first isDark() waits for a
// portal that does not answer.
constexpr int kPortalTimeoutMs = 500;

} // namespace

LinuxAppearance::LinuxAppearance(QObject *parent)
    : QObject(parent)
{
}

std::optional<bool> LinuxAppearance::schemeDark(const QVariant &value)
{
    QVariant v = value;
    // Read() wraps the value in one variant more than ReadOne(); unwrap whatever comes.
    for (int depth = 0; depth < 4; ++depth) {
        if (v.userType() == qMetaTypeId<QDBusVariant>())
            v = qvariant_cast<QDBusVariant>(v).variant();
        else if (v.userType() == qMetaTypeId<QDBusArgument>())
            v = qdbus_cast<QVariant>(qvariant_cast<QDBusArgument>(v));
        else
            break;
    }
    bool ok = false;
    // A reply of variant(variant(uint 1)) is peeled twice by the loop, then reads as 1 and gives
    // true; 0 converts but states no preference, so it ends as nullopt.
    const uint scheme = v.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

bool LinuxAppearance::paletteDark()
{
    if (!qGuiApp)
        return false;
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void LinuxAppearance::readPortal() const
{
    if (m_read)
        return;
    // Set before the call, so a missing bus or a failed read is not tried again on every isDark().
    m_read = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kInterface, QStringLiteral("Read"));
    call << kGroup << kKey;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_portalDark = schemeDark(reply.arguments().constFirst());
}

bool LinuxAppearance::isDark() const
{
    readPortal();
    if (m_portalDark)
        return *m_portalDark;
    return paletteDark();
}

void LinuxAppearance::watch(std::function<void()> handler)
{
    // The signal and the event filter are set up with the first handler only; later handlers share
    // them.
    if (m_handlers.empty()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected())
            bus.connect(kPortalService, kPortalPath, kInterface, QStringLiteral("SettingChanged"), this,
                        SLOT(onSettingChanged(QString, QString, QDBusVariant)));
        if (qGuiApp && !m_filtering) {
            qGuiApp->installEventFilter(this);
            m_filtering = true;
        }
    }
    m_handlers.push_back(std::move(handler));
}

void LinuxAppearance::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group != kGroup || key != kKey)
        return;
    // The signal's value is newer than a read could be, so a later isDark() must not ask again and
    // overwrite it.
    m_read = true;
    m_portalDark = schemeDark(value.variant());
    notify();
}

bool LinuxAppearance::eventFilter(QObject *watched, QEvent *event)
{
    // With a portal preference the palette does not affect isDark(), so its change is no news to
    // the handlers.
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange && !m_portalDark)
        notify();
    return QObject::eventFilter(watched, event);
}

void LinuxAppearance::notify()
{
    for (const auto &handler : m_handlers)
        handler();
}
