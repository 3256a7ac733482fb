#pragma once
// The system's file and folder choosers without the widgets module: Qt Quick's dialogs, which
// take the desktop's own chooser where the platform offers one and draw their own in the window
// otherwise. Each call waits for the answer, as the widgets' static choosers did.

#include <QString>
#include <QStringList>

namespace ShFileChooser {

// The file picked, or empty when the chooser was closed without one. Filters read as
// "Pictures (*.jpg *.png)".
QString openFile(const QString &title, const QStringList &nameFilters);

// The folder picked, starting in `start`, or empty.
QString folder(const QString &title, const QString &start);

} // namespace ShFileChooser
