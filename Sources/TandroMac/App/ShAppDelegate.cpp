/*
 * Turns the launch arguments and the system's open events into work passed to ShMain::run. Launch
 * either shows a single screenshot target or brings up the app: the instance listener, the saved
 * session, then the command line's link and files. URLs arriving later are split into local paths
 * and links; recordings go to the conversion window, links to the deep-link center.
 */
#include "ShAppDelegate.h"
#include "InstanceHandOff.h"
#include "MeetingLink.h"

#include "RcConvertWindow.h"
#include "RcLibrary.h"
#include "SettingsStore.h"
#include "ShAppWiring.h"
#include "ShAuthModel.h"
#include "ShDeepLinkCenter.h"
#include "ShLaunch.h"
#include "ShLaunchTargets.h"
#include "ShMain.h"
#include "ShOpenFiles.h"
#include "ShSingleInstance.h"
#include "ShSystem.h"
#include "ShWindowGuard.h"
#include "SystemInfo.h"
#include "TdxLog.h"
#include "TdxShot.h"

#include <QFileInfo>
#include <QFileOpenEvent>

ShAppDelegate::ShAppDelegate(QObject *parent)
    : QObject(parent)
{
}

bool ShAppDelegate::isRecording(const QString &path)
{
    // Only the text after the last dot counts, in any case: "a.b.TDXREC" passes, "a.tdxrec.bak"
    // does not. The file need not exist.
    return QFileInfo(path).suffix().toLower() == QLatin1String("tdxrec");
}

void ShAppDelegate::didFinishLaunching(const QStringList &args)
{
    const QString link = MeetingLink::findInArgs(args).value_or(QString());
    ShMain::run([link, args] {
        TdxLog::line(QStringLiteral("start: Tandro for %1 %2")
                         .arg(SystemInfo::shared().platformName(), ShSystem::versionText()));
        if (const std::optional<QString> shot = TdxShot::id()) {
            if (ShLaunchTargets *launch = ShAppWiring::areas().launch)
                launch->launchShot(*shot);
            // Screenshot mode ends here, so no session is restored and the command line's link and
            // files are ignored.
            return;
        }
        ShLaunch::run();
        ShSingleInstance::listen(InstanceHandOff::shared(), ShDeepLinkCenter::shared(), ShWindowGuard::shared(),
                                 ShAppWiring::areas().services);
        ShAuthModel::shared().restoreSession();
        if (!link.isEmpty())
            ShDeepLinkCenter::shared().handle(link);
        ShOpenFiles::fromArguments(args, ShWindowGuard::shared(), ShAppWiring::areas().services);
    });
}

void ShAppDelegate::openUrls(const QList<QUrl> &urls)
{
    // The queued work captures these string lists by value, so it does not depend on the caller's
    // list still existing.
    QStringList files;
    QStringList links;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
        else
            links.append(url.toString(QUrl::FullyEncoded));
    }
    ShMain::run([files, links] {
        if (TdxShot::active())
            return;
        for (const QString &path : files) {
            // Other local files are skipped without a message.
            if (!isRecording(path))
                continue;
            TdxLog::line(QStringLiteral("open: a local recording to convert"));
            ShWindowGuard::front(ShWindowGuard::shared().window());
            RcConvertWindow::show({path}, false, RcLibrary::shared(), SettingsStore::shared());
        }
        for (const QString &link : links)
            ShDeepLinkCenter::shared().handle(link);
    });
}

bool ShAppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FileOpen) {
        // Returning true consumes the event, so the watched object never receives it.
        openUrls({static_cast<QFileOpenEvent *>(event)->url()});
        return true;
    }
    return QObject::eventFilter(watched, event);
}
