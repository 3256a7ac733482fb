#include "ShAuthLinks.h"

#include "ShSystem.h"

#include <QUrl>

#ifndef TANDRO_WEB_BASE
#define TANDRO_WEB_BASE "https://web.tandro.app"
#endif
#ifndef TANDRO_PRIVACY_URL
#define TANDRO_PRIVACY_URL "https://tandro.app/privacy"
#endif
#ifndef TANDRO_SUPPORT_EMAIL
#define TANDRO_SUPPORT_EMAIL "support@tandro.app"
#endif

namespace {

QString withoutTrailingSlash(QString text)
{
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

} // namespace

ShAuthLinks::ShAuthLinks(QObject *parent)
    : QObject(parent)
{
}

QString ShAuthLinks::webBase()
{
    const QString env = qEnvironmentVariable("TANDRO_WEB_BASE");
    return withoutTrailingSlash(env.isEmpty() ? QStringLiteral(TANDRO_WEB_BASE) : env);
}

QString ShAuthLinks::siteBase()
{
    // The public website is the privacy page's site.
    const QUrl privacy(QStringLiteral(TANDRO_PRIVACY_URL));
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
    return siteBase() + QStringLiteral("/terms");
}

QString ShAuthLinks::termsProbeUrl()
{
    return webBase() + QStringLiteral("/terms");
}

QString ShAuthLinks::privacyUrl()
{
    return QStringLiteral(TANDRO_PRIVACY_URL);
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
    return slash >= 0 ? rest.left(slash) : rest;
}

QString ShAuthLinks::versionLine()
{
    return QStringLiteral("Version: ") + ShSystem::versionText();
}

void ShAuthLinks::open(const QString &url)
{
    ShSystem::open(url);
}
