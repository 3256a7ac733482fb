#pragma once
// The My account page's view of the signed-in user: the name, the masked address, the
// presence and the initials, and signing out from the page.

#include <QColor>
#include <QObject>
#include <QQmlEngine>

class AppState;
class ShAuthModel;
class ShHomeModel;
class Workspace;

class StAcct : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    Q_PROPERTY(QString presenceName READ presenceName NOTIFY changed)
    Q_PROPERTY(QColor presenceColor READ presenceColor NOTIFY changed)

public:
    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    // The portal opens in the workspace read at each use: tests install their own.
    StAcct(AppState &app, ShHomeModel &home, ShAuthModel &auth, Workspace &(*workspace)(), QObject *parent);
    static StAcct &shared();
    static StAcct *create(QQmlEngine *, QJSEngine *);

    bool hasUser() const;
    QString name() const;
    QString email() const;
    QString initials() const;
    QString presenceName() const;
    QColor presenceColor() const;

    // The first three characters before the at sign, then three asterisks.
    Q_INVOKABLE static QString masked(const QString &email);
    static QString twoInitials(const QString &name);
    Q_INVOKABLE void openPortal(const QString &path) const;
    Q_INVOKABLE void signOut();

signals:
    void changed();

private:
    AppState &m_app;
    ShHomeModel &m_home;
    ShAuthModel &m_auth;
    Workspace &(*m_workspace)();
};
