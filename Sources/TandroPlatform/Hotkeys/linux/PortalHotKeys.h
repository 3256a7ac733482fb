#pragma once
// Hot keys through the desktop portal's GlobalShortcuts interface (Wayland desktops): one
// session, whose shortcuts are bound together; the desktop may ask the user and answers
// later, so a chord it does not grant is reported through `refused`.

#include "HotKeys.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QMap>
#include <QObject>
#include <QVariantMap>

class PortalHotKeys final : public QObject, public HotKeys
{
    Q_OBJECT

public:
    explicit PortalHotKeys(const QDBusConnection &bus, QObject *parent = nullptr);
    // Whether the bus has a portal that offers global shortcuts.
    static bool offered(const QDBusConnection &bus);

    QString unavailable() const override { return QString(); }
    bool add(int id, QKeyCombination chord) override;
    void removeAll() override;

    // The portal's trigger text for a chord ("ALT+A").
    static QString trigger(QKeyCombination chord);

private slots:
    void sessionResponse(uint response, const QVariantMap &results);
    void bindResponse(uint response, const QVariantMap &results);
    // (session, shortcut id, time stamp, options)
    void activated(const QDBusMessage &message);

private:
    void bindSoon();
    void bind();
    QString requestPath(const QString &token) const;

    QDBusConnection m_bus;
    QString m_session;
    bool m_creating = false;
    bool m_bindQueued = false;
    QMap<int, QKeyCombination> m_wanted;
    QMap<int, QKeyCombination> m_asked;
    int m_serial = 0;
};
