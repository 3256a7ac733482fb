/*
 * Builds web links on a base address: a non-blank value in the environment wins over the
 * compiled-in one, and it is read again on each call.
 */
#include "PgWeb.h"

#include <QUrl>

#ifndef TANDRO_WEB_BASE
#define TANDRO_WEB_BASE "https://web.tandro.app"
#endif

namespace {

QString withoutTrailingSlash(QString text)
{
    // Removes every trailing slash, so a value made only of slashes ends up empty and counts as no
    // override.
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QString overridden()
{
    return withoutTrailingSlash(qEnvironmentVariable("TANDRO_WEB_BASE").trimmed());
}

} // namespace

QString PgWeb::base()
{
    const QString env = overridden();
    return env.isEmpty() ? withoutTrailingSlash(QStringLiteral(TANDRO_WEB_BASE)) : env;
}

QString PgWeb::page(const QString &path)
{
    return base() + path;
}

QString PgWeb::site(const QString &url)
{
    const QString env = overridden();
    if (env.isEmpty())
        return url;
    // Scheme and host are dropped. Path /help with query a=1 and fragment top gives the tail
    // /help?a=1#top, still percent-encoded.
    const QUrl built(url);
    QString tail = built.path(QUrl::FullyEncoded);
    if (built.hasQuery())
        tail += u'?' + built.query(QUrl::FullyEncoded);
    if (built.hasFragment())
        tail += u'#' + built.fragment(QUrl::FullyEncoded);
    return env + tail;
}
