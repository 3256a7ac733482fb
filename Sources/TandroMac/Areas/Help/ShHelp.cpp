#include "ShHelp.h"

#include "AppState.h"
#include "PgOpen.h"
#include "PgScheduleWindow.h"
#include "PgWeb.h"
#include "ShAuthLinks.h"
#include "ShAuthModel.h"
#include "ShHomeModel.h"
#include "ShMain.h"
#include "ShWindowGuard.h"
#include "StWindowController.h"
#include "TdxLog.h"

#include <QGuiApplication>
#include <QUrl>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

ShHelpTargets *g_targets = nullptr;
QString g_last;

bool signedIn()
{
    return AppState::shared().user().has_value();
}

QString originOf(const QString &url)
{
    return QUrl(url).adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

void frontMain()
{
    if (QWindow *w = ShWindowGuard::shared().window())
        ShWindowGuard::front(w);
}

bool startsWithOrigin(const QString &url, const QString &origin)
{
    if (origin.isEmpty() || !url.startsWith(origin))
        return false;
    if (url.size() == origin.size())
        return true;
    const QChar next = url.at(origin.size());
    return next == u'/' || next == u'?' || next == u'#';
}

const QString kBlocked = u"help: blocked web action (not an Tandro https address)"_s;

} // namespace

ShHelp::ShHelp(QObject *parent)
    : QObject(parent)
{
}

QString ShHelp::portalOrigin()
{
    return originOf(PgWeb::base());
}

QString ShHelp::siteOrigin()
{
    return originOf(ShAuthLinks::siteBase());
}

QString ShHelp::supportAddress()
{
    return ShAuthLinks::supportEmail();
}

void ShHelp::setTargets(ShHelpTargets *targets)
{
    g_targets = targets;
}

QString ShHelp::lastAction()
{
    return g_last;
}

QString ShHelp::context(const QString &given)
{
    if (!signedIn())
        return u"signin"_s;
    if (!given.isEmpty() && given != u"signin"_s)
        return given;
    return AppState::shared().route().isMeeting() ? u"meeting"_s : u"home"_s;
}

bool ShHelp::safeWebUrl(const QString &url)
{
    if (url.isEmpty() || url.size() > 2048)
        return false;
    for (const uint c : url.toUcs4()) {
        if (c <= 0x20 || c == 0x22 || c == 0x3C || c == 0x3E || c == 0x5C || c == 0x5E || c == 0x60 ||
            (c >= 0x7B && c <= 0x7D) || c == 0x7F)
            return false;
    }
    return startsWithOrigin(url, portalOrigin()) || startsWithOrigin(url, siteOrigin());
}

QString ShHelp::defaultLabel(const QString &a)
{
    static const QHash<QString, QString> labels = {
        {u"forgot"_s, u"Reset password"_s},          {u"signup"_s, u"Sign up"_s},
        {u"signin"_s, u"Sign in"_s},                 {u"join"_s, u"Join a meeting"_s},
        {u"schedule"_s, u"Schedule a meeting"_s},    {u"newmeeting"_s, u"Start a new meeting"_s},
        {u"feedback"_s, u"Give feedback"_s},         {u"support"_s, u"Contact support"_s},
    };
    if (labels.contains(a))
        return labels.value(a);
    if (a.startsWith(u"settings:"_s))
        return u"Open Settings"_s;
    if (a.startsWith(u"web:"_s))
        return u"Open in browser"_s;
    return {};
}

bool ShHelp::canRun(const QString &a)
{
    return a != u"feedback"_s || !signedIn() || g_targets;
}

QString ShHelp::cannotRunTip(const QString &a)
{
    return canRun(a) ? QString() : u"The feedback window is not available in this version."_s;
}

void ShHelp::showSignIn()
{
    frontMain();
    ShAuthModel &auth = ShAuthModel::shared();
    // Already showing, it only takes the focus again.
    auth.signedOutTab(u"assistant"_s);
}

void ShHelp::runAction(const QString &a)
{
    TdxLog::line(u"help: action "_s + (a.startsWith(u"web:"_s) ? u"web"_s : a));
    g_last = a;
    const bool in = signedIn();
    const bool meeting = AppState::shared().route().isMeeting();
    if (a == u"forgot"_s) {
        frontMain();
        ShAuthModel::shared().forgotPassword();
    } else if (a == u"signup"_s) {
        PgOpen::url(portalOrigin() + u"/signup"_s);
    } else if (a == u"signin"_s) {
        if (!in)
            showSignIn();
    } else if (a == u"join"_s) {
        if (!meeting) {
            frontMain();
            ShHomeModel::shared().openJoin(QString(), QString());
        }
    } else if (a == u"schedule"_s) {
        if (in)
            PgScheduleWindow::open(std::nullopt, std::nullopt);
        else
            showSignIn();
    } else if (a == u"newmeeting"_s) {
        if (!in) {
            showSignIn();
        } else {
            frontMain();
            if (!meeting)
                ShHomeModel::shared().newMeeting(false);
        }
    } else if (a.startsWith(u"settings:"_s)) {
        const QString page = a.mid(9).isEmpty() ? u"General"_s : a.mid(9);
        ShMain::run([page] { StWindowController::openLater(page); });
    } else if (a.startsWith(u"web:"_s)) {
        if (safeWebUrl(a.mid(4)))
            PgOpen::url(a.mid(4));
        else
            TdxLog::line(kBlocked);
    } else if (a == u"feedback"_s) {
        if (!in)
            showSignIn();
        else if (g_targets)
            g_targets->openFeedback();
    } else if (a == u"support"_s) {
        PgOpen::url(u"mailto:"_s + supportAddress());
    } else {
        TdxLog::line(u"help: unknown action ignored"_s);
    }
}

void ShHelp::open()
{
    if (AppState::shared().route().isMeeting() && g_targets) {
        g_targets->openWindow();
        return;
    }
    // Back in the main window the docked panel takes over from the meeting's window.
    if (g_targets)
        g_targets->closeWindow();
    frontMain();
    ShHomeModel::shared().showHelp(!signedIn());
}
