/*
 * Parses strictly, then hands only valid, non-empty addresses to the workspace.
 */
#include "PgOpen.h"

#include "Workspace.h"

#include <QUrl>

void PgOpen::url(Workspace &workspace, const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return;
    workspace.open(url);
}
