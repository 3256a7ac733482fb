/*
 * Supplies the version text and passes usable links to the workspace.
 */
#include "ShSystem.h"

#include "Workspace.h"

#include <QCoreApplication>
#include <QUrl>

QString ShSystem::versionFrom(const QString &bundleValue)
{
    return bundleValue.isEmpty() ? QStringLiteral("2.0") : bundleValue;
}

QString ShSystem::versionText()
{
    return versionFrom(QCoreApplication::applicationVersion());
}

void ShSystem::open(Workspace &workspace, const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // "page.html" parses as a valid relative URL, so the scheme check is what turns it away.
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return;
    workspace.open(url);
}
