/*
 * Lets a second copy of the app pass its link or recording to the running one and then end.
 * handOffIfSecond() tries to hand over first and otherwise claims the channel, on which listen()
 * later installs the receiver. A recording travels as a file URL, so one string serves both kinds
 * and the receiver tells them apart.
 */
#include "ShSingleInstance.h"

#include "InstanceHandOff.h"
#include "ShDeepLinkCenter.h"
#include "MeetingLink.h"
#include "ShMain.h"
#include "ShOpenFiles.h"
#include "ShSmoke.h"
#include "TdxLog.h"
#include "TdxShot.h"

#include <QGuiApplication>
#include <QUrl>
#include <QThread>
#include <QWindow>

namespace {

bool g_listening = false;

// Like an activation of the app: its shown windows come forward; hidden ones stay hidden.
void raiseShownWindows()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible())
            window->raise();
    }
}

} // namespace

bool ShSingleInstance::switchedOff()
{
    return TdxShot::active() || ShSmoke::noHandOff();
}

bool ShSingleInstance::handOffIfSecond(InstanceHandOff &channel, const QStringList &arguments)
{
    if (switchedOff())
        return false;
    // A meeting link wins over a recording, and only the first recording is handed over. With
    // neither, the empty link is still sent.
    QString link = MeetingLink::findInArgs(arguments).value_or(QString());
    if (link.isEmpty())
        if (const QString recording = ShOpenFiles::recordingIn(arguments); !recording.isEmpty())
            link = QUrl::fromLocalFile(recording).toString();
    // A copy that starts at the same moment may take the channel between the two steps.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // If the hand-over finds nobody and another copy then claims first, the next round can
        // reach that copy.
        if (const std::optional<qint64> pid = channel.handTo(link)) {
            TdxLog::line(QStringLiteral("start: Tandro is already running (pid %1) - %2; this copy ends")
                             .arg(*pid)
                             .arg(link.isEmpty() ? QStringLiteral("it was brought to the front")
                                                 : QStringLiteral("the link was handed to it")));
            TdxLog::flush();
            QThread::msleep(kPauseMs);
            return true;
        }
        if (channel.claim())
            return false;
    }
    return false; // the channel cannot be had: run on, without receiving hand-offs
}

bool ShSingleInstance::listening()
{
    return g_listening;
}

void ShSingleInstance::listen(InstanceHandOff &channel, ShDeepLinkCenter &links, const ShWindowGuard &guard,
                              ShServicesHost *host)
{
    if (g_listening)
        return;
    // Set before the checks below, so a call that returns early still counts and later calls do
    // nothing.
    g_listening = true;
    if (switchedOff())
        return;
    // The channel is normally claimed already by handOffIfSecond(); claim() runs only when it is
    // not.
    if (!channel.claimed() && !channel.claim())
        return;
    channel.setReceiver([&links, &guard, host](const QString &link) {
        // The link is copied because the parameter is only a reference; links, guard and host must
        // outlive the receiver.
        ShMain::run([&links, &guard, host, link] {
            raiseShownWindows();
            if (const QUrl url(link); url.isLocalFile()) {
                if (ShOpenFiles::isRecording(url.toLocalFile()))
                    ShOpenFiles::open(url.toLocalFile(), guard, host);
                // A local file that is not a recording is dropped here and never reaches the link
                // handler.
                return;
            }
            links.handle(link);
        });
    });
}
