#include "ShOpenFiles.h"

#include "ShServicesHost.h"
#include "ShWindowGuard.h"
#include "TdxLog.h"

#include <QFileInfo>
#include <QUrl>

void ShOpenFiles::fromArguments(const QStringList &arguments, ShServicesHost *host)
{
    if (arguments.size() < 3)
        return;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] != QLatin1String("--convert"))
            continue;
        const QString path = QUrl::fromLocalFile(arguments[i + 1]).toLocalFile();
        if (QFileInfo(path).suffix().toLower() != QLatin1String("tdxrec"))
            continue;
        TdxLog::line(QStringLiteral("open: a local recording to convert"));
        ShWindowGuard::front(ShWindowGuard::shared().window());
        if (host)
            host->convertRecording(path);
    }
}
