#pragma once
// What the menus and the launch open in the utility area: feedback and problem reports, the
// test checklist, the profile cards, the settings window, the post-install greeting and
// screenshot mode.

#include "ShHelp.h"
#include "ShLaunchTargets.h"
#include "ShMenuTargets.h"

class ShUtilityWiring final : public ShMenuTargets, public ShLaunchTargets, public ShHelpTargets
{
public:
    static ShUtilityWiring &shared();

    void openSettings(const QString &page, const QString &anchor) override;
    // The help assistant: its own window during a meeting, else docked in the main window.
    void openAssistant() override;
    void openFeedback(bool report, const QString &meetingId) override;
    void openChecklist() override;
    void showProfileCard(int card) override;

    void prepareShot(const QString &id) override;
    void launchShot(const QString &id) override;
    void checkInstalled() override;
    // The speech models suited to this computer, in the background.
    void fetchCaptionModels() override;

    // What the assistant's answers and its entry point read and open.
    bool signedIn() const override;
    bool inMeeting() const override;
    void frontMain() override;
    void showSignInTab() override;
    void forgotPassword() override;
    void openJoin() override;
    void newMeeting() override;
    void showPanel(bool signedOut) override;
    void openFeedback() override;
    void openWindow() override;
    void closeWindow() override;
    void openUrl(const QString &url) override;
};
