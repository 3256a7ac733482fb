#pragma once
// Opens the end-of-meeting feedback window after a meeting was left; the app installs the
// one that draws it. None installed: no window.

#include <QString>

class MtFeedbackOpener
{
public:
    virtual ~MtFeedbackOpener() = default;
    virtual void open(const QString &meetingId, const QString &guestName) = 0;

    static MtFeedbackOpener *installed() { return slot(); }
    static void install(MtFeedbackOpener *opener) { slot() = opener; }

private:
    static MtFeedbackOpener *&slot()
    {
        static MtFeedbackOpener *opener = nullptr;
        return opener;
    }
};
