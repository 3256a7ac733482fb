#include "ShAreaLinks.h"

#include "AuNoiseStatus.h"
#include "FxThumbCache.h"
#include "MtAppLink.h"
#include "PgScheduleModel.h"
#include "ShHelp.h"
#include "ShMain.h"
#include "ShNoticeWiring.h"
#include "StNoiseStatus.h"
#include "StShortcutCenter.h"
#include "StStatsFeed.h"
#include "StVideoStudio.h"

namespace {
bool g_connected = false;
} // namespace

MtAppLink &ShAreaLinks::meetingLink()
{
    static MtAppLink *link = new MtAppLink;
    return *link;
}

bool ShAreaLinks::connected()
{
    return g_connected;
}

void ShAreaLinks::connect()
{
    if (g_connected)
        return;
    g_connected = true;
    MtAppLink &meetings = meetingLink();
    QObject::connect(&meetings, &MtAppLink::statsSnapshot, &StStatsFeed::shared(), &StStatsFeed::take);
    // F1 in the meeting window: the assistant's own window while the meeting runs.
    QObject::connect(&meetings, &MtAppLink::helpKeyPressed, [] { ShMain::run([] { ShHelp::open(); }); });
    QObject::connect(&StShortcutCenter::shared(), &StShortcutCenter::fired, &meetings,
                     [&meetings](const QString &id) { emit meetings.shortcutFired(id); });
    // The audio settings show the noise engine's line from the first meeting on.
    QObject::connect(&AuNoiseStatus::notices(), &AuNoiseNotices::changed, &StNoiseStatus::shared(),
                     &StNoiseStatus::take);
    QObject::connect(&FxThumbCache::shared(), &FxThumbCache::changed, &StVideoStudio::shared(),
                     &StVideoStudio::thumbsChanged);
    // A schedule window's saves: the status hint and the reminders' agenda.
    PgScheduleModel::setChangeTarget(&ShNoticeWiring::meetingsChanged);
}
