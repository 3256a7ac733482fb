#pragma once
// The web pages and the address that the signed-out views open: the web portal's sign-up page,
// the public website's terms and privacy pages, the support address. The web portal's address is
// a build setting; TANDRO_WEB_BASE in the environment overrides it for development and tests.

#include <QObject>
#include <QQmlEngine>
#include <QString>

class Workspace;

class ShAuthLinks : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString signUpUrl READ signUpUrl CONSTANT)
    Q_PROPERTY(QString termsUrl READ termsUrl CONSTANT)
    Q_PROPERTY(QString privacyUrl READ privacyUrl CONSTANT)
    Q_PROPERTY(QString supportUrl READ supportUrl CONSTANT)
    Q_PROPERTY(QString portalHost READ portalHost CONSTANT)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)

public:
    // Links open in the workspace read at each use: tests install their own.
    explicit ShAuthLinks(Workspace &(*workspace)(), QObject *parent = nullptr);
    static ShAuthLinks *create(QQmlEngine *, QJSEngine *);

    // The web portal without a trailing "/".
    static QString webBase();
    static QString siteBase();
    static QString supportEmail();

    static QString signUpUrl();
    // The terms page as the public website serves it, and as the web portal answers the probe.
    static QString termsUrl();
    static QString termsProbeUrl();
    static QString privacyUrl();
    static QString supportUrl();

    // The host of a URL text: everything up to the first "://" goes, then the text is cut
    // before the next "/".
    static QString hostOf(const QString &url);
    static QString portalHost() { return hostOf(signUpUrl()); }
    static QString versionLine();

    Q_INVOKABLE void open(const QString &url) const;

private:
    Workspace &(*m_workspace)();
};
