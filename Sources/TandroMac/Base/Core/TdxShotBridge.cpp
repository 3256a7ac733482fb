/*
 * Fills in the same join record on every call, as a host with microphone and camera on.
 */
#include "TdxShotBridge.h"

TdxShotBridge::TdxShotBridge(QObject *parent)
    : QObject(parent)
{
}

MeetingJoin TdxShotBridge::join() const
{
    MeetingJoin j;
    j.id = MeetingId::parse(u"3729900572");
    j.title = QStringLiteral("Weekly Planning");
    j.displayName = QStringLiteral("Alex Morgan");
    j.micOn = true;
    j.camOn = true;
    j.asHost = true;
    return j;
}
