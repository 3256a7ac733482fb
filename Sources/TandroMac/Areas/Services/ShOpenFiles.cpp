/*
 * Picks recordings out of the command line and passes each to the converter after bringing the
 * main window forward.
 */
#include "ShOpenFiles.h"

#include "ShServicesHost.h"
#include "ShWindowGuard.h"
#include "TdxLog.h"

#include <QFileInfo>
#include <QUrl>

namespace {

QStringList recordingsIn(const QStringList &arguments)
{
    QStringList out;
    // Starts after the program name and stops one short of the end, so a trailing "--convert"
    // without a value is ignored.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] != QLatin1String("--convert"))
            continue;
        // Made absolute against this process's working directory, because the path may be handed
        // to another running copy.
        const QString path = QFileInfo(QUrl::fromLocalFile(arguments[i + 1]).toLocalFile()).absoluteFilePath();
        if (ShOpenFiles::isRecording(path))
            out.append(path);
    }
    return out;
}

} // namespace

bool ShOpenFiles::isRecording(const QString &path)
{
    // Only the name is judged; the file need not exist.
    const QString name = QFileInfo(path).fileName().toLower();
    return name.endsWith(QLatin1String(".tdxrec")) || name == QLatin1String("tandro_0.mp4") ||
           name == QLatin1String("tandro_0.mov");
}

QString ShOpenFiles::recordingIn(const QStringList &arguments)
{
    // value(0) yields an empty string when the list is empty.
    return recordingsIn(arguments).value(0);
}

void ShOpenFiles::open(const QString &path, const ShWindowGuard &guard, ShServicesHost *host)
{
    TdxLog::line(QStringLiteral("open: a local recording to convert"));
    ShWindowGuard::front(guard.window());
    if (host)
        host->convertRecording(path);
}

void ShOpenFiles::fromArguments(const QStringList &arguments, const ShWindowGuard &guard, ShServicesHost *host)
{
    for (const QString &path : recordingsIn(arguments))
        open(path, guard, host);
}
