/*
 * The data, state and cache locations are an XDG base folder plus the app's own, while the media
 * folders come from Qt's standard locations, with a folder under home when Qt names none. Paths
 * are worked out anew on each call and are not created, except through ensureDir().
 */
#include "TdxPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString xdgOr(const char *variable, const QString &fallbackUnderHome)
{
    // Only an absolute value counts: "data/x" is ignored in favour of the fallback under home,
    // while "/tmp/a/../b" becomes "/tmp/b".
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
}

} // namespace

QString TdxPaths::appSupport()
{
    return xdgOr("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/Tandro");
}

QString TdxPaths::appFile(const QString &name)
{
    return appSupport() + QLatin1Char('/') + name;
}

QString TdxPaths::settingsFile()
{
    return appFile(QStringLiteral("settings.json"));
}

QString TdxPaths::logsDir()
{
    return xdgOr("XDG_STATE_HOME", QStringLiteral(".local/state")) + QStringLiteral("/Tandro");
}

QString TdxPaths::logFile()
{
    return logsDir() + QStringLiteral("/tandro.log");
}

QString TdxPaths::cacheDir()
{
    return xdgOr("XDG_CACHE_HOME", QStringLiteral(".cache")) + QStringLiteral("/Tandro");
}

QString TdxPaths::videosDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    return dir.isEmpty() ? QDir::homePath() + QStringLiteral("/Videos") : dir;
}

QString TdxPaths::documentsDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return dir.isEmpty() ? QDir::homePath() + QStringLiteral("/Documents") : dir;
}

QString TdxPaths::picturesDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return dir.isEmpty() ? QDir::homePath() + QStringLiteral("/Pictures") : dir;
}

bool TdxPaths::ensureDir(const QString &path)
{
    // mkpath() also succeeds when the folder already exists, so callers need not check first.
    return QDir().mkpath(path);
}
