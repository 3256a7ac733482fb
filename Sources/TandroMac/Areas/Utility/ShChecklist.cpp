/*
 * Shows the checklist window over a model through one shared popup host, and opens the log folder.
 */
#include "ShChecklist.h"

#include "ShChecklistModel.h"
#include "ShPopupHost.h"
#include "TdxLog.h"
#include "TdxPaths.h"
#include "Workspace.h"

#include <QUrl>

ShPopupHost &ShChecklist::host()
{
    static ShPopupHost *host = new ShPopupHost(nullptr);
    return *host;
}

void ShChecklist::open(const ShPopupShell &shell, ShChecklistModel &model)
{
    model.setCopied(false);
    // Typed notes reach the file here, since setNotes() does not save. The model is captured by
    // reference and must outlive this callback.
    host().setOnClosed([&model] { model.save(); });
    ShPopupHost::Spec spec;
    spec.title = QStringLiteral("Test checklist");
    spec.size = QSize(640, 720);
    spec.resizable = true;
    spec.minSize = QSize(520, 460);
    spec.source = QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Utility/qml/ShChecklistView.qml"));
    if (host().open(shell, spec))
        TdxLog::line(QStringLiteral("checklist: opened"));
}

void ShChecklist::openLogFolder(Workspace &workspace)
{
    workspace.open(QUrl::fromLocalFile(TdxPaths::logsDir()));
}
