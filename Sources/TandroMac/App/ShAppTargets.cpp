#include "ShAppTargets.h"

#include "ShFeedbackWindow.h"
#include "ShGetStarted.h"

#include "PgScheduleWindow.h"
#include "ShMeetingsModel.h"

ShAppTargets &ShAppTargets::shared()
{
    static ShAppTargets targets;
    return targets;
}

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

void ShAppTargets::reloadGetStarted()
{
    ShGetStarted::shared().reload();
}

void ShAppTargets::closeFeedback()
{
    ShFeedbackWindow::close();
}
