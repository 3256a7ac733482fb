#include "ShUtilityActions.h"

#include "ShChecklist.h"
#include "ShInstalledWindow.h"
#include "ShPopupHost.h"
#include "ShProfileCards.h"
#include "ShSystem.h"
#include "ShUpdates.h"
#include "ShFeedbackModel.h"
#include "TdxPaths.h"

ShUtilityActions::ShUtilityActions(QObject *parent)
    : QObject(parent)
{
}

ShUtilityActions &ShUtilityActions::shared()
{
    static ShUtilityActions *instance = new ShUtilityActions(nullptr);
    return *instance;
}

ShUtilityActions *ShUtilityActions::create(QQmlEngine *, QJSEngine *)
{
    ShUtilityActions *a = &shared();
    QJSEngine::setObjectOwnership(a, QJSEngine::CppOwnership);
    return a;
}

void ShUtilityActions::closeCard()
{
    ShProfileCards::host().close();
}

void ShUtilityActions::closeInstalled()
{
    ShInstalledWindow::host().close();
}

void ShUtilityActions::closeChecklist()
{
    ShChecklist::host().close();
}

void ShUtilityActions::openSite()
{
    ShSystem::open(ShUpdates::siteRoot());
}

void ShUtilityActions::openLogFolder()
{
    ShChecklist::openLogFolder();
}

QString ShUtilityActions::siteHost() const
{
    return ShUpdates::siteHost();
}

QObject *ShUtilityActions::sampleForm(bool report)
{
    return new ShFeedbackModel(report, QString(), TdxPaths::logFile(), this);
}

QString ShUtilityActions::version() const
{
    return ShSystem::versionText();
}

QString ShUtilityActions::installedVersion() const
{
    return ShInstalledWindow::versionFull(true);
}

QString ShUtilityActions::build() const
{
    return ShProfileCards::build();
}
