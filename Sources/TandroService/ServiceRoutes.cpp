#include "ServiceRoutes.h"

#include "ServiceAuth.h"
#include "ServiceMeetingE2ee.h"
#include "ServiceMeetingJoin.h"
#include "ServiceMeetings.h"
#include "ServiceNotes.h"
#include "ServiceRecordings.h"
#include "ServiceRooms.h"
#include "ServiceSchedule.h"
#include "ServiceScheduleSettings.h"
#include "TandroService.h"

void installServiceRoutes(TandroService &service)
{
    ServiceAuth::install(service);
    ServiceMeetings::install(service);
    ServiceRecordings::install(service);
    ServiceNotes::install(service);
    ServiceRooms::install(service);
    ServiceMeetingJoin::install(service);
    ServiceMeetingE2ee::install(service);
    // Scheduling, changing and deleting meetings; the web portal's meeting rules.
    ServiceSchedule::install(service);
    ServiceScheduleSettings::install(service);
}

bool ensureServiceSchemas(TandroService &service, QString *error)
{
    const bool ok = ServiceAuth::ensureSchema(service)
                    && ServiceMeetings::ensureSchema(service)
                    && ServiceRecordings::ensureSchema(service)
                    && ServiceNotes::ensureSchema(service)
                    && ServiceMeetingJoin::ensureSchema(service)
                    && ServiceMeetingE2ee::ensureSchema(service)
                    // Scheduling and the web portal's meeting rules.
                    && ServiceSchedule::ensureSchema(service)
                    && ServiceScheduleSettings::ensureSchema(service);
    if (!ok && error)
        *error = QStringLiteral("could not create the database tables");
    return ok;
}
