#pragma once
// Notifications through the session bus's org.freedesktop.Notifications service.

#include "../SystemNotifier.h"

#include <QHash>

class LinuxSystemNotifier : public SystemNotifier
{
    Q_OBJECT

public:
    LinuxSystemNotifier();

    void show(const QString &tag, const QString &title, const QString &body) override;
    void withdraw(const QString &tag) override;

private slots:
    void onAction(uint id, const QString &action);
    void onClosed(uint id, uint reason);

private:
    void listen();

    QHash<QString, uint> m_ids; // tag → the server's id of its shown notification
    bool m_listening = false;
};
