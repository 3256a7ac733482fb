#pragma once
// A private session bus of the test's own with a desktop side that answers from a thread of its
// own, as the portal's process would. The bus daemon ends with the test, however the test ends.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QThread>
#include <QVariantMap>

#include <functional>

class FakePortalBus
{
public:
    static const QString kService;
    static const QString kPath;

    FakePortalBus();
    ~FakePortalBus();

    // Starts the daemon and the desktop's connection; false with the reason in `why`.
    bool start(QString *why);
    // Unregisters the desktop, ends its thread and the daemon.
    void stop();
    QString address() const { return m_address; }

    // Runs on the desktop's thread and waits for it; `work` gets the desktop's connection.
    void onDesktop(const std::function<void(QDBusConnection &)> &work);
    // Claims the portal's name and puts the object at the portal's path, on the desktop's thread.
    bool serve(const std::function<QObject *(QDBusConnection &)> &make, QDBusConnection::RegisterOptions options);

    // The same for an object that answers every path under the portal's (its sessions, requests).
    bool serveTree(const std::function<QDBusVirtualObject *(QDBusConnection &)> &make);

    // Where the portal puts the request that call names with that token.
    static QString requestPath(const QDBusMessage &call, const QString &token);
    // Sends the request's Response from the desktop side after the call's reply has gone out.
    static void respondLater(QObject *context, QDBusConnection bus, const QString &requestPath, uint response,
                             const QVariantMap &results);

private:
    QProcess m_daemon;
    QThread m_desktop;
    QObject *m_anchor = nullptr;
    QObject *m_served = nullptr;
    QString m_address;
};
