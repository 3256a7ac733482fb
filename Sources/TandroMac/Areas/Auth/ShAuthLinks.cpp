/*
 * Builds the addresses for the signed-out views from two roots, the web portal's base and the site
 * of the privacy page, and opens them through the workspace. The text methods are static; only
 * open uses the instance, for its workspace getter.
 */
#include "ShAuthLinks.h"

#include "PgWeb.h"
#include "ShSystem.h"
#include "Workspace.h"

#include <QUrl>

#ifndef TANDRO_PRIVACY_URL
// Used only when the build does not define its own address. siteBase derives the website's root
// from it, so changing it moves the terms page too.
#define TANDRO_PRIVACY_URL "https://tandro.app/privacy"
#endif
#ifndef TANDRO_SUPPORT_EMAIL
#define TANDRO_SUPPORT_EMAIL "support@tandro.app"
#endif

ShAuthLinks::ShAuthLinks(Workspace &(*workspace)(), QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
{
}

ShAuthLinks *ShAuthLinks::create(QQmlEngine *, QJSEngine *)
{
    return new ShAuthLinks(&Workspace::shared);
}

QString ShAuthLinks::webBase()
{
    return PgWeb::base();
}

QString ShAuthLinks::siteBase()
{
    // The public website is the privacy page's site.
    const QUrl privacy(QStringLiteral(TANDRO_PRIVACY_URL));
    // The result ends without a slash, so termsUrl can append "/terms" directly.
    return privacy.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QString ShAuthLinks::supportEmail()
{
    return QStringLiteral(TANDRO_SUPPORT_EMAIL);
}

QString ShAuthLinks::signUpUrl()
{
    return webBase() + QStringLiteral("/signup");
}

QString ShAuthLinks::termsUrl()
{
    return PgWeb::site(siteBase() + QStringLiteral("/terms"));
}

QString ShAuthLinks::termsProbeUrl()
{
    return webBase() + QStringLiteral("/terms");
}

QString ShAuthLinks::privacyUrl()
{
    return PgWeb::site(QStringLiteral(TANDRO_PRIVACY_URL));
}

QString ShAuthLinks::supportUrl()
{
    return QStringLiteral("mailto:") + supportEmail();
}

QString ShAuthLinks::hostOf(const QString &url)
{
    QString rest = url;
    const qsizetype scheme = rest.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        rest = rest.mid(scheme + 3);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    // A port stays in the result: a host with ":8080" before "/signup" is returned with ":8080".
    return slash >= 0 ? rest.left(slash) : rest;
}

QString ShAuthLinks::versionLine()
{
    return QStringLiteral("Version: ") + ShSystem::versionText();
}

void ShAuthLinks::open(const QString &url) const
{
    ShSystem::open(m_workspace(), url);
}
