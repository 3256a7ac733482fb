/*
 * Opens the assistant as a resizable popup near the main window's right edge; asking again only
 * raises it, and just a newly made window is logged.
 */
#include "ShHelpWindow.h"

#include "ShPopupHost.h"
#include "TdxLog.h"

#include <QUrl>

ShPopupHost &ShHelpWindow::host()
{
    // Never deleted, so no popup is torn down during static destruction at exit.
    static ShPopupHost *host = new ShPopupHost(nullptr);
    return *host;
}

void ShHelpWindow::open(const ShPopupShell &shell)
{
    ShPopupHost::Spec spec;
    spec.title = QStringLiteral("Tandro Assistant");
    spec.size = QSize(400, 620);
    spec.resizable = true;
    spec.minSize = QSize(300, 380);
    spec.besideRight = true;
    spec.source = QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Help/qml/ShHelpWindowView.qml"));
    if (host().open(shell, spec))
        TdxLog::line(QStringLiteral("help: assistant window opened"));
}

void ShHelpWindow::close()
{
    host().close();
}
