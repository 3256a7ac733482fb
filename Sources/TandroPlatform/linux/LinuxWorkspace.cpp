/*
 * Passes the link to Qt and returns Qt's own success flag.
 */
#include "LinuxWorkspace.h"

#include <QDesktopServices>

bool LinuxWorkspace::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
