#pragma once
// A benchmark's own home: the settings store and data it writes go to a fresh folder, not the
// user's.

#include <QTemporaryDir>

namespace tandro::bench {

// Points HOME, XDG_CONFIG_HOME and XDG_DATA_HOME into `home`; call before the application starts.
inline void useHome(const QTemporaryDir &home)
{
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
}

} // namespace tandro::bench
