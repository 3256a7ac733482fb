#pragma once
// For view tests: collects warnings while installed, so a test can fail on any QML warning,
// and saves a window picture when TANDRO_GRAB_DIR names a folder.

#include <QString>
#include <QStringList>

class QQuickWindow;

namespace QmlWarnings {

// The warnings collected since the last install().
QStringList &collected();
// Clears the list and starts collecting warnings, criticals and fatals.
void install();
// Stops collecting; messages go to the default handler again.
void uninstall();
// Saves the window as <TANDRO_GRAB_DIR>/<name>.png once its picture holds still; does nothing
// when the variable is unset.
// Returns false only when a picture was asked for and could not be saved.
bool grabIfAsked(QQuickWindow *window, const QString &name);
// Returns once the window has drawn a frame asked for now (false on time-out): what its first
// layout warns of has been said by then.
bool waitFrame(QQuickWindow *window, int timeoutMs = 5000);

} // namespace QmlWarnings
