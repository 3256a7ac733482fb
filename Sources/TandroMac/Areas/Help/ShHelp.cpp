/*
 * Maps the assistant's action ids to what they open, and supplies the context, web origins and
 * button labels the assistant works with. Scheduling and settings open their windows directly; the
 * other known actions go through one shared targets pointer that setTargets has to fill first.
 * Until then signedIn and inMeeting read false and calls on the targets are skipped. runAction is
 * the dispatcher: it logs and records the id, reads the session state once, then takes one branch.
 */
#include "ShHelp.h"

#include "PgScheduleWindow.h"
#include "PgWeb.h"
#include "ShAuthLinks.h"
#include "ShMain.h"
#include "StWindowController.h"
#include "TdxLog.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Borrowed: nothing here deletes it, so the object has to outlive its use or be replaced through
// setTargets.
ShHelpTargets *g_targets = nullptr;
QString g_last;

QString originOf(const QString &url)
{
    return QUrl(url).adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

bool inMeeting()
{
    return g_targets && g_targets->inMeeting();
}

void frontMain()
{
    if (g_targets)
        g_targets->frontMain();
}

bool startsWithOrigin(const QString &url, const QString &origin)
{
    if (origin.isEmpty() || !url.startsWith(origin))
        return false;
    if (url.size() == origin.size())
        return true;
    // A bare prefix match would accept a longer host that merely begins with the origin's text.
    // The next character must therefore end the host: a dot, a colon or an at sign there is
    // refused.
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

bool ShHelp::signedIn()
{
    return g_targets && g_targets->signedIn();
}

QString ShHelp::lastAction()
{
    return g_last;
}

QString ShHelp::context(const QString &given)
{
    // Signed out wins over whatever the view passed in. Signed in, a leftover "signin" is ignored
    // and the context is worked out again from the meeting state.
    if (!signedIn())
        return u"signin"_s;
    if (!given.isEmpty() && given != u"signin"_s)
        return given;
    return inMeeting() ? u"meeting"_s : u"home"_s;
}

bool ShHelp::safeWebUrl(const QString &url)
{
    if (url.isEmpty() || url.size() > 2048)
        return false;
    for (const uint c : url.toUcs4()) {
        // Refuses controls and space, double quote, angle brackets, backslash, caret, backtick,
        // braces, pipe and delete. One such character anywhere rejects the whole address.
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
    // Exact ids come before the prefixes; an unknown id gets an empty label.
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
    // Already showing, it only takes the focus again.
    if (g_targets)
        g_targets->showSignInTab();
}

namespace {

void openUrl(const QString &url)
{
    if (g_targets)
        g_targets->openUrl(url);
}

} // namespace

void ShHelp::runAction(const QString &a)
{
    // A web action is logged without its address. The id is recorded before any branch, so
    // lastAction also reports actions that end up refused or unknown.
    TdxLog::line(u"help: action "_s + (a.startsWith(u"web:"_s) ? u"web"_s : a));
    g_last = a;
    const bool in = signedIn();
    const bool meeting = inMeeting();
    if (a == u"forgot"_s) {
        frontMain();
        if (g_targets)
            g_targets->forgotPassword();
    } else if (a == u"signup"_s) {
        openUrl(portalOrigin() + u"/signup"_s);
    } else if (a == u"signin"_s) {
        if (!in)
            showSignIn();
    } else if (a == u"join"_s) {
        if (!meeting) {
            frontMain();
            if (g_targets)
                g_targets->openJoin();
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
            // With a meeting already running this only brings the main window forward; no second
            // meeting is started.
            frontMain();
            if (!meeting && g_targets)
                g_targets->newMeeting();
        }
    } else if (a.startsWith(u"settings:"_s)) {
        // The prefix is nine characters long: "settings:Audio" gives "Audio", and a bare
        // "settings:" falls back to "General".
        const QString page = a.mid(9).isEmpty() ? u"General"_s : a.mid(9);
        ShMain::run([page] { StWindowController::openLater(page); });
    } else if (a.startsWith(u"web:"_s)) {
        // Checked here as well as in ShHelpChat::action, because runAction is public and can be
        // called without the chat.
        if (safeWebUrl(a.mid(4)))
            openUrl(a.mid(4));
        else
            TdxLog::line(kBlocked);
    } else if (a == u"feedback"_s) {
        if (!in)
            showSignIn();
        else if (g_targets)
            g_targets->openFeedback();
    } else if (a == u"support"_s) {
        openUrl(u"mailto:"_s + supportAddress());
    } else {
        TdxLog::line(u"help: unknown action ignored"_s);
    }
}

void ShHelp::open()
{
    if (inMeeting()) {
        // No null check is needed: inMeeting is true only when targets are set.
        g_targets->openWindow();
        return;
    }
    // Back in the main window the docked panel takes over from the meeting's window.
    if (g_targets)
        g_targets->closeWindow();
    frontMain();
    if (g_targets)
        g_targets->showPanel(!signedIn());
}
