#pragma once
// The demo academy's rooms as most tests want them: anyone with the link straight in, before the
// host too. Stored as the academy's own values, unlocked, so a test's own settings (the host's,
// or the academy's again) still decide; the service's defaults are a waiting room and no entry
// before the host.

#include "ServiceWebSettings.h"
#include "TandroService.h"

inline bool openRooms(TandroService &service)
{
    const QString academy = QStringLiteral("org-northfield");
    return ServiceWebSettings::setOrgValue(service, academy, QStringLiteral("meeting.waitingRoom"), false, false) &&
           ServiceWebSettings::setOrgValue(service, academy, QStringLiteral("meeting.joinBeforeHost"), true, false);
}
