#pragma once
// Notifications of the desktop: a card with a title and a text, named by a tag so that a newer
// one replaces it, and the user's click on it reported back.

#include <QObject>
#include <QString>

#include <memory>

class SystemNotifier : public QObject
{
    Q_OBJECT

public:
    ~SystemNotifier() override = default;

    // Shows the notification, replacing the one shown under the same tag.
    virtual void show(const QString &tag, const QString &title, const QString &body) = 0;
    virtual void withdraw(const QString &tag) = 0;

    static SystemNotifier &shared();
    static void install(std::unique_ptr<SystemNotifier> backend);

signals:
    // The user clicked the notification (or its default action).
    void activated(const QString &tag);
};
