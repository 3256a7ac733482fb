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

void ShSystem::open(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return;
    Workspace::shared().open(url);
}
