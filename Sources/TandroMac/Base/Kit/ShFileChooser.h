#pragma once
// The system's file and folder choosers without the widgets module: Qt Quick's dialogs, which
// take the desktop's own chooser where the platform offers one and draw their own in the window
// otherwise. A call returns at once and the answer comes later: waiting in a nested event loop
// inside a view's click handler let the window close under the handler, and the view then died
// in the middle of it.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace ShFileChooser {

using Answer = std::function<void(const QString &)>;

// `done` gets the file picked, or empty when the chooser was closed without one, unless
// `context` is gone by then. Filters read as "Pictures (*.jpg *.png)".
void openFile(const QString &title, const QStringList &nameFilters, QObject *context, Answer done);

// The folder picked, starting in `start`, or empty, the same way.
void folder(const QString &title, const QString &start, QObject *context, Answer done);

// Closes unanswered the choosers open over `window`; false when there was none. A window that
// closes on Escape asks this first: while a drawn chooser is still taking the keyboard, the
// key would otherwise close the window behind it.
bool dismissOver(QObject *window);

} // namespace ShFileChooser
