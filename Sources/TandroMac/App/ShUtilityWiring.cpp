#include "ShUtilityWiring.h"

#include "ShHelp.h"

#include "CcModelStore.h"
#include "ShChecklist.h"
#include "ShChecklistModel.h"
#include "ShFeedbackWindow.h"
#include "ShHelpWindow.h"
#include "ShInstalledWindow.h"
#include "ShProfileCards.h"
#include "ShShot.h"
#include "StWindowController.h"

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
    ShFeedbackWindow::open(report, meetingId);
}

void ShUtilityWiring::openFeedback()
{
    ShFeedbackWindow::open(false, QString());
}

void ShUtilityWiring::openWindow()
{
    ShHelpWindow::open();
}

void ShUtilityWiring::closeWindow()
{
    ShHelpWindow::close();
}

void ShUtilityWiring::openChecklist()
{
    ShChecklist::open(ShChecklistModel::shared());
}

void ShUtilityWiring::showProfileCard(int card)
{
    ShProfileCards::show(card);
}

void ShUtilityWiring::prepareShot(const QString &id)
{
    ShShot::prepare(id);
}

void ShUtilityWiring::launchShot(const QString &id)
{
    ShShot::launch(id);
}

void ShUtilityWiring::checkInstalled()
{
    ShInstalledWindow::checkAfterLaunch();
}

void ShUtilityWiring::fetchCaptionModels()
{
    CcModelStore::shared().autoFetch();
}
