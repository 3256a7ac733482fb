#pragma once
// The entry to conversion: opens a "Convert Meeting Recording" window for the recordings that
// no open window handles yet. Main thread.

#include <QSet>
#include <QStringList>

#include <functional>

class RcConvertModel;

namespace RcConvertWindow {
void show(const QStringList &paths, bool askLocation, std::function<void()> onDone = {});
// The same window with only a message and OK, over every other window of the app.
void tell(const QString &head, const QString &message);
// Lower-cased paths that an open window converts or still has to.
QSet<QString> &converting();
// The models of the open windows, oldest first.
QList<RcConvertModel *> openModels();
} // namespace RcConvertWindow
