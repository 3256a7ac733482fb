#pragma once
// Scripted stand-ins for the areas that are not built yet, behind the interfaces their callers
// own. A test sets the reactions it needs; install() connects the double through the app's
// wiring and the destructor takes it out again.

#include "DesktopHostDouble.h"
#include "NotifyHostDouble.h"
#include "SearchHostDouble.h"
#include "ShAppWiring.h"
#include "ShDesktopHost.h"
#include "ShLaunchTargets.h"
#include "ShMenuTargets.h"
#include "ShNotifyHost.h"
#include "ShSearchHost.h"
#include "ShServicesHost.h"
#include "ShSessionTargets.h"

#include <QString>
#include <QStringList>

#include <functional>

inline ShDesktopHost *&areaOf(ShAppWiring::Areas &a, ShDesktopHost *) { return a.desktop; }
inline ShNotifyHost *&areaOf(ShAppWiring::Areas &a, ShNotifyHost *) { return a.notify; }
inline ShSearchHost *&areaOf(ShAppWiring::Areas &a, ShSearchHost *) { return a.search; }
inline ShServicesHost *&areaOf(ShAppWiring::Areas &a, ShServicesHost *) { return a.services; }
inline ShMenuTargets *&areaOf(ShAppWiring::Areas &a, ShMenuTargets *) { return a.menu; }
inline ShLaunchTargets *&areaOf(ShAppWiring::Areas &a, ShLaunchTargets *) { return a.launch; }
inline ShSessionTargets *&areaOf(ShAppWiring::Areas &a, ShSessionTargets *) { return a.session; }

template <typename Port, typename Double = Port> struct InstalledDouble : Double
{
    void install() { connectAs(this); }
    ~InstalledDouble() override
    {
        ShAppWiring::Areas areas = ShAppWiring::areas();
        if (areaOf(areas, static_cast<Port *>(nullptr)) == this)
            connectAs(nullptr);
    }

private:
    static void connectAs(Port *port)
    {
        ShAppWiring::Areas areas = ShAppWiring::areas();
        areaOf(areas, static_cast<Port *>(nullptr)) = port;
        ShAppWiring::connectAreas(areas);
    }
};

struct DesktopDouble : InstalledDouble<ShDesktopHost, DesktopHostDouble>
{
};

struct NotifyDouble : InstalledDouble<ShNotifyHost, NotifyHostDouble>
{
};

struct SearchDouble : InstalledDouble<ShSearchHost, SearchHostDouble>
{
};

// Records every call by name, in order; tasks and conversions keep their arguments too.
struct LaterAreasDouble : InstalledDouble<ShServicesHost>
{
    struct Menu : InstalledDouble<ShMenuTargets>
    {
        QStringList *calls = nullptr;
        void openSettings(const QString &page, const QString &) override { calls->append("settings " + page); }
        void openAssistant() override { calls->append(QStringLiteral("help")); }
        void openFeedback(bool report, const QString &) override { calls->append(report ? "report" : "feedback"); }
        void openChecklist() override { calls->append(QStringLiteral("checklist")); }
        void showProfileCard(int card) override { calls->append(QStringLiteral("card %1").arg(card)); }
    };
    struct Session : InstalledDouble<ShSessionTargets>
    {
        QStringList *calls = nullptr;
        void installEffects() override { calls->append(QStringLiteral("fx")); }
        void startNoiseStatus() override { calls->append(QStringLiteral("noise")); }
        void collectActivity() override { calls->append(QStringLiteral("collect")); }
        void reloadGetStarted() override { calls->append(QStringLiteral("getStarted")); }
        void startChatToasts() override { calls->append(QStringLiteral("chatToasts")); }
        void stopActivity() override { calls->append(QStringLiteral("activityStop")); }
        void resetTasks() override { calls->append(QStringLiteral("tasksReset")); }
        void closeRecordingPlayers() override { calls->append(QStringLiteral("players")); }
        void resetChatKeys() override { calls->append(QStringLiteral("chatKeys")); }
        void closeFeedback() override { calls->append(QStringLiteral("feedbackClose")); }
        void closeSchedule() override { calls->append(QStringLiteral("scheduleClose")); }
        void resetMeetingsPage() override { calls->append(QStringLiteral("meetingsReset")); }
        void meetingsHint(const QString &, bool) override { calls->append(QStringLiteral("meetingsHint")); }
        void loadMeetings() override { calls->append(QStringLiteral("meetingsLoad")); }
    };

    QStringList calls;
    QStringList tasksOpened;
    QStringList boardsOpened;
    QStringList converted;
    Menu menu;
    Session session;

    void installAll()
    {
        menu.calls = &calls;
        session.calls = &calls;
        install();
        menu.install();
        session.install();
    }
    void openTask(const QString &id) override { tasksOpened.append(id); }
    void openBoard(const QString &id, const QString &templ) override { boardsOpened.append(id + u'/' + templ); }
    void convertRecording(const QString &path) override { converted.append(path); }
};
