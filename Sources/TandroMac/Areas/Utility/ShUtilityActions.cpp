/*
 * Gives the QML views one singleton through which they close their windows, open links and read
 * version texts. Nearly every method forwards to the class that owns the window or the text, so
 * little is kept here beyond the references handed to the constructor. QML and C++ share the one
 * instance from shared().
 */
#include "ShUtilityActions.h"

#include "AppState.h"
#include "SettingsStore.h"
#include "ShChecklist.h"
#include "ShInstalledWindow.h"
#include "ShPopupHost.h"
#include "ShProfileCards.h"
#include "ShSystem.h"
#include "ShUpdates.h"
#include "ShFeedbackModel.h"
#include "ShHomeModel.h"
#include "TdxPaths.h"
#include "Workspace.h"

ShUtilityActions::ShUtilityActions(const AppState &app, const SettingsStore &settings, const ShHomeModel &home,
                                   std::function<Workspace &()> workspace, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_settings(settings)
    , m_home(home)
    , m_workspace(std::move(workspace))
{
}

ShUtilityActions &ShUtilityActions::shared()
{
    // Created on first use and never deleted. Workspace::shared is passed as a function, not
    // called here, so each link or folder opens in the workspace current at that moment.
    static ShUtilityActions *instance = new ShUtilityActions(AppState::shared(), SettingsStore::shared(),
                                                             ShHomeModel::shared(), &Workspace::shared, nullptr);
    return *instance;
}

ShUtilityActions *ShUtilityActions::create(QQmlEngine *, QJSEngine *)
{
    ShUtilityActions *a = &shared();
    // The QML engine would otherwise own the object returned by create() and delete it with
    // itself, leaving shared() with a dangling instance.
    QJSEngine::setObjectOwnership(a, QJSEngine::CppOwnership);
    return a;
}

void ShUtilityActions::closeCard()
{
    // Closes the popup window only; the card state behind the signed-in home's avatar is not
    // touched.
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
    openLink(ShUpdates::siteRoot());
}

void ShUtilityActions::openLink(const QString &url)
{
    // Both openSite and the update card's download() end here.
    ShSystem::open(m_workspace(), url);
}

void ShUtilityActions::openLogFolder()
{
    ShChecklist::openLogFolder(m_workspace());
}

QString ShUtilityActions::siteHost() const
{
    return ShUpdates::siteHost();
}

QObject *ShUtilityActions::sampleForm(bool report)
{
    return new ShFeedbackModel(report, QString(), TdxPaths::logFile(), m_app, m_settings, m_home, this);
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
