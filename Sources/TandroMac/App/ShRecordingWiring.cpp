/*
 * Connects the recording library's conversion signal to the user's notice, once per process. A
 * finished conversion passes through ShMain::run to a chain of checks that may stop it before the
 * card and the announcement.
 */
#include "ShRecordingWiring.h"

#include "NotifySettings.h"
#include "RcLibrary.h"
#include "SettingsStore.h"
#include "ShA11y.h"
#include "ShAppWiring.h"
#include "ShMain.h"
#include "ShReminders.h"
#include "ShSessionTargets.h"
#include "ShToasts.h"
#include "TdxLog.h"
#include "TdxShot.h"

namespace {

bool g_recordingStarted = false;

} // namespace

bool ShRecordingWiring::started()
{
    return g_recordingStarted;
}

void ShRecordingWiring::start()
{
    if (g_recordingStarted)
        return;
    g_recordingStarted = true;
    if (ShSessionTargets *later = ShAppWiring::areas().session)
        later->startNoiseStatus();
    // The connection has no receiver object to end it, so the flag above is what prevents a second
    // one and doubled notices.
    QObject::connect(&RcLibrary::shared(), &RcLibrary::converted,
                     [](const QString &mp4, const QString &, const QString &name) {
                         // Path and name are captured by copy, since the signal's references may
                         // not outlive the emission.
                         ShMain::run([mp4, name] { localRecordingReady(mp4, name); });
                     });
}

void ShRecordingWiring::localRecordingReady(const QString &path, const QString &name)
{
    if (path.isEmpty() || TdxShot::active())
        return;
    // Logged before the settings and silence checks, so a suppressed notice still leaves a trace.
    TdxLog::line(QStringLiteral("notifications: a local recording is ready (%1)")
                     .arg(name.isEmpty() ? QStringLiteral("no name") : name));
    if (!NotifySettings::read(SettingsStore::shared()).recordings)
        return;
    if (ShReminders::shared().silenced())
        return;
    ShToasts::shared().show(ShToasts::kLocalRecordingReady, path, name, QString(), QString());
    ShA11y::shared().say(QStringLiteral("Your recording is ready"));
}
