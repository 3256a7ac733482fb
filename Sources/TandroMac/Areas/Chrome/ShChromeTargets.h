#pragma once
// What the shell chrome opens in areas of their own: settings, the help assistant, feedback and
// problem reports, the test checklist, the profile cards of those areas, the schedule window and
// a new whiteboard. The app's wiring hands it over; a target it does not have stays disabled.

class QString;

class ShChromeTargets
{
public:
    enum Target {
        Settings,
        Assistant,
        Feedback,
        ProblemReport,
        Checklist,
        UpdatesCard,
        WhatsNewCard,
        AboutCard,
        Schedule,
        Whiteboard,
        ChatMessage,
    };

    virtual ~ShChromeTargets() = default;

    virtual bool has(Target target) const = 0;
    // page: the settings page to open, empty for the last one.
    virtual void open(Target target, const QString &page) = 0;
};
