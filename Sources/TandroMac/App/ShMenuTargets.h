#pragma once
// What the main menu and the pages' help notice open in areas of their own: settings, the help
// assistant, feedback and problem reports, the test checklist and the profile cards (updates,
// what's new). Without one those menu entries are disabled.

class QString;

class ShMenuTargets
{
public:
    enum ProfileCard { UpdatesCard = 1, WhatsNewCard = 2, AboutCard = 3 };

    virtual ~ShMenuTargets() = default;

    virtual void openSettings(const QString &page, const QString &anchor) = 0;
    virtual void openAssistant() = 0;
    virtual void openFeedback(bool report, const QString &meetingId) = 0;
    virtual void openChecklist() = 0;
    virtual void showProfileCard(int card) = 0;
};
