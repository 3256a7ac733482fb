/*
 * Carries out what the menus, the launch and the help assistant ask for by passing each request to
 * the part of the app that does the work. One shared object stands behind all three target
 * interfaces and keeps no data of its own: answers such as signedIn are read from AppState at the
 * moment of the call. The two helpers below gather the shared objects that popups and the feedback
 * window need, so callers pass only what the user chose.
 */
#include "ShUtilityWiring.h"

#include "CaptionSettings.h"
#include "ShHelp.h"

#include "AppState.h"
#include "CcModelStore.h"
#include "PgOpen.h"
#include "ScShareState.h"
#include "SettingsStore.h"
#include "ShAuthModel.h"
#include "ShCardState.h"
#include "ShChecklist.h"
#include "ShChecklistModel.h"
#include "ShFeedbackWindow.h"
#include "ShHelpWindow.h"
#include "ShHomeModel.h"
#include "ShInstalledWindow.h"
#include "ShPopupHost.h"
#include "ShProfileCards.h"
#include "ShShot.h"
#include "ShThemeCenter.h"
#include "ShWindowGuard.h"
#include "StWindowController.h"
#include "Workspace.h"

#include <QWindow>

namespace {

ShPopupShell popupShell()
{
    return {ShWindowGuard::shared(), ShThemeCenter::shared()};
}

ShFeedbackWindow::Hubs feedbackHubs()
{
    return {AppState::shared(), ScShareState::shared(), SettingsStore::shared(), ShHomeModel::shared(), popupShell()};
}

} // namespace

// Built on the first call and then kept until the program exits, so the interface references
// handed out stay valid.
ShUtilityWiring &ShUtilityWiring::shared()
{
    static ShUtilityWiring wiring;
    return wiring;
}

void ShUtilityWiring::openAssistant()
{
    ShHelp::open();
}

void ShUtilityWiring::openSettings(const QString &page, const QString &anchor)
{
    StWindowController::openLater(page, anchor);
}

void ShUtilityWiring::openFeedback(bool report, const QString &meetingId)
{
    ShFeedbackWindow::open(feedbackHubs(), report, meetingId);
}

// The assistant's form takes no arguments: it opens the same window as the overload above, with
// report off and no meeting named.
void ShUtilityWiring::openFeedback()
{
    ShFeedbackWindow::open(feedbackHubs(), false, QString());
}

bool ShUtilityWiring::signedIn() const
{
    return AppState::shared().user().has_value();
}

// Judged by the route the app is on, so the answer changes as soon as the route does.
bool ShUtilityWiring::inMeeting() const
{
    return AppState::shared().route().isMeeting();
}

// Does nothing while the guard has no main window to bring forward.
void ShUtilityWiring::frontMain()
{
    if (QWindow *w = ShWindowGuard::shared().window())
        ShWindowGuard::front(w);
}

void ShUtilityWiring::showSignInTab()
{
    ShAuthModel::shared().signedOutTab(QStringLiteral("assistant"));
}

void ShUtilityWiring::forgotPassword()
{
    ShAuthModel::shared().forgotPassword();
}

void ShUtilityWiring::openJoin()
{
    ShHomeModel::shared().openJoin(QString(), QString());
}

void ShUtilityWiring::newMeeting()
{
    ShHomeModel::shared().newMeeting(false);
}

void ShUtilityWiring::showPanel(bool signedOut)
{
    ShHomeModel::shared().showHelp(signedOut);
}

void ShUtilityWiring::openWindow()
{
    ShHelpWindow::open(popupShell());
}

void ShUtilityWiring::closeWindow()
{
    ShHelpWindow::close();
}

void ShUtilityWiring::openUrl(const QString &url)
{
    PgOpen::url(Workspace::shared(), url);
}

void ShUtilityWiring::openChecklist()
{
    ShChecklist::open(popupShell(), ShChecklistModel::shared());
}

void ShUtilityWiring::showProfileCard(int card)
{
    ShProfileCards::show(popupShell(), ShCardState::shared(), card);
}

// For callers that hold only ShLaunchTargets; main calls ShShot::prepare directly, since that has
// to happen before the single-instance check.
void ShUtilityWiring::prepareShot(const QString &id)
{
    ShShot::prepare(id);
}

void ShUtilityWiring::launchShot(const QString &id)
{
    ShShot::launch(id);
}

// Whether the join window is open is passed as a function, not a value, so it can be asked when
// the answer matters. The function captures nothing and so depends on no caller's lifetime.
void ShUtilityWiring::checkInstalled()
{
    ShInstalledWindow::checkAfterLaunch({ShAuthModel::shared(), SettingsStore::shared(), AppState::shared(), popupShell(),
                                         [] { return ShHomeModel::shared().joinOpen(); }});
}

// The setting is read at each call and nothing is remembered, so a later change to it starts no
// download from here.
void ShUtilityWiring::fetchCaptionModels()
{
    // Only for a user who has captions on in every meeting; others fetch when they turn them on.
    if (CaptionSettings::read(SettingsStore::shared()).always)
        CcModelStore::shared().autoFetch();
}
