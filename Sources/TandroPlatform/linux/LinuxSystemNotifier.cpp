/*
 * Shows, replaces and withdraws desktop notifications through asynchronous D-Bus calls. A caller's
 * tag is tied to the server's numeric id in m_ids: the reply to Notify fills the entry, and later
 * calls and incoming signals look it up. An entry goes when its notification is withdrawn or the
 * server reports it closed.
 */
#include "LinuxSystemNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace {

const QString kNotifyService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotifyPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

LinuxSystemNotifier::LinuxSystemNotifier() = default;

// The bus is joined with the first notification, not at start: a signed-out window has none to show.
void LinuxSystemNotifier::listen()
{
    if (m_listening)
        return;
    m_listening = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(kNotifyService, kNotifyPath, kNotifyService, QStringLiteral("ActionInvoked"), this,
                SLOT(onAction(uint, QString)));
    bus.connect(kNotifyService, kNotifyPath, kNotifyService, QStringLiteral("NotificationClosed"), this,
                SLOT(onClosed(uint, uint)));
}

void LinuxSystemNotifier::show(const QString &tag, const QString &title, const QString &body)
{
    // Subscribed before the call goes out, so an early click or close is not missed.
    listen();
    // An id of 0 asks for a new notification, while a known tag's id replaces the one on screen.
    // The final -1 leaves the display time to the server.
    QDBusMessage call =
        QDBusMessage::createMethodCall(kNotifyService, kNotifyPath, kNotifyService, QStringLiteral("Notify"));
    // The body is plain text: servers that read markup would otherwise draw a sender's tags.
    call << QStringLiteral("Tandro") << m_ids.value(tag, 0u) << QString() << title << body.toHtmlEscaped()
         << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << QVariantMap() << -1;
    auto *watch = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    // The lambda is bound to this object, so a late reply cannot reach a destroyed notifier.
    connect(watch, &QDBusPendingCallWatcher::finished, this, [this, tag](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<uint> reply = *w;
        if (!reply.isError())
            m_ids.insert(tag, reply.value());
        w->deleteLater();
    });
}

void LinuxSystemNotifier::withdraw(const QString &tag)
{
    // An unknown tag gives 0, which no shown notification has. The entry is dropped at once, so
    // the closing signal that follows finds nothing to erase.
    const uint id = m_ids.take(tag);
    if (id == 0)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kNotifyService, kNotifyPath, kNotifyService,
                                                       QStringLiteral("CloseNotification"));
    call << id;
    QDBusConnection::sessionBus().asyncCall(call);
}

void LinuxSystemNotifier::onAction(uint id, const QString &action)
{
    Q_UNUSED(action);
    // Ids of other programs' notifications may arrive too; they match no entry and are ignored.
    for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it)
        if (it.value() == id) {
            // A copy, since a slot of activated may change m_ids and invalidate the iterator.
            const QString tag = it.key();
            emit activated(tag);
            return;
        }
}

void LinuxSystemNotifier::onClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    for (auto it = m_ids.begin(); it != m_ids.end(); ++it)
        if (it.value() == id) {
            m_ids.erase(it);
            return;
        }
}
