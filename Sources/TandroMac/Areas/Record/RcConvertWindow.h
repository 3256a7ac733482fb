#pragma once
// The entry to conversion: opens a "Convert Meeting Recording" window for the recordings that
// no open window handles yet. Main thread.

#include <QSet>
#include <QStringList>

#include <functional>

class RcConvertModel;
class RcLibrary;
class SettingsStore;

namespace RcConvertWindow {
// The library hears of each conversion; a folder chosen for the recordings goes into the settings.
// An unattended window (the meeting ended) leaves the keyboard where it is and ends by saying
// where the recording is.
void show(const QStringList &paths, bool askLocation, RcLibrary &library, SettingsStore &settings,
          std::function<void()> onDone = {}, bool unattended = false);
// The same window with only a message and OK, over every other window of the app.
void tell(const QString &head, const QString &message, RcLibrary &library, SettingsStore &settings);
// Lower-cased paths that an open window converts or still has to.
QSet<QString> &converting();
// The models of the open windows, oldest first.
QList<RcConvertModel *> openModels();
} // namespace RcConvertWindow
