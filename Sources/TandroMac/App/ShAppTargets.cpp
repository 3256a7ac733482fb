/*
 * Forwards the session's calls to the page models and windows, keeping no state of its own.
 */
#include "ShAppTargets.h"

#include "PgActivityModel.h"
#include "PgChatKeys.h"
#include "PgChatModel.h"
#include "PgContactsModel.h"
#include "ShFeedbackWindow.h"
#include "ShGetStarted.h"

#include "PgScheduleWindow.h"
#include "ShMeetingsModel.h"

ShAppTargets &ShAppTargets::shared()
{
    // ShAppWiring keeps a plain pointer to this object in its areas; a function static stays valid
    // for as long as they use it.
    static ShAppTargets targets;
    return targets;
}

// HomeHost::stopServices calls this right after closeFeedback and before
// ShActivityWiring::signedOut.
void ShAppTargets::closeSchedule()
{
    PgScheduleWindow::closeWindow();
}

void ShAppTargets::resetMeetingsPage()
{
    ShMeetingsModel::shared().reset();
}

void ShAppTargets::meetingsHint(const QString &hint, bool error)
{
    ShMeetingsModel::shared().hint(hint, error);
}

void ShAppTargets::loadMeetings()
{
    ShMeetingsModel::shared().load();
}

void ShAppTargets::collectActivity()
{
    PgActivityModel::shared().collect();
}

void ShAppTargets::stopActivity()
{
    PgActivityModel::shared().signedOut();
    // The directory is per user too; the next one loads their own.
    PgContactsModel::shared().reset();
}

void ShAppTargets::reloadGetStarted()
{
    ShGetStarted::shared().reload();
}

void ShAppTargets::resetChatKeys()
{
    // Resets only the key history reached through the chat model, not the model itself.
    PgChatModel::shared().keys()->reset();
}

void ShAppTargets::closeFeedback()
{
    ShFeedbackWindow::close();
}
