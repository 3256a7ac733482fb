#pragma once
// The invite form's state: the address as typed (cut at 120 characters), the role, the error
// under the form and the one request at a time. Closes itself only after a good invitation.

#include "PgContactsModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <QCoroTask>

class PgContactsInviteForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(int roleIndex READ roleIndex WRITE setRoleIndex NOTIFY changed)
    Q_PROPERTY(QString err READ err NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The directory the invitation goes to; the view hands in the page's model.
    Q_PROPERTY(PgContactsModel *contacts READ contacts WRITE setContacts NOTIFY contactsChanged)
    Q_PROPERTY(QStringList roles READ roles NOTIFY contactsChanged)

public:
    explicit PgContactsInviteForm(QObject *parent = nullptr);

    PgContactsModel *contacts() const { return m_contacts; }
    void setContacts(PgContactsModel *contacts);
    QString email() const { return m_email; }
    void setEmail(const QString &email);
    int roleIndex() const { return m_roleIndex; }
    void setRoleIndex(int index);
    QString err() const { return m_err; }
    bool busy() const { return m_busy; }
    // "Teacher", and "Admin" for the academy's owner only.
    QStringList roles() const;

    Q_INVOKABLE void submit();

signals:
    void changed();
    void contactsChanged();
    void close();

private:
    QCoro::Task<> send();

    QPointer<PgContactsModel> m_contacts;
    QString m_email;
    int m_roleIndex = 0;
    QString m_err;
    bool m_busy = false;
};
