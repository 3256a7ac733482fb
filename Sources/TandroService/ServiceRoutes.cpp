/*
 * Joins the separate areas of the service into one: the first function has each area register its
 * routes, the second has them create their tables. The areas do not meet here except through the
 * TandroService handed to each. An area that owns tables belongs in both lists, since its handlers
 * query what its ensureSchema made. ServiceRooms, for one, stands only in the first, because it
 * works on the meetings and meeting_times tables and makes none itself.
 */
#include "ServiceRoutes.h"

#include "ServiceAuth.h"
#include "ServiceAvatar.h"
#include "ServiceBoards.h"
#include "ServiceCaptionModels.h"
#include "ServiceCaptionsTranslate.h"
#include "ServiceMeetingE2ee.h"
#include "ServiceLiveRecording.h"
#include "ServiceChatFiles.h"
#include "ServiceContacts.h"
#include "ServiceBackgrounds.h"
#include "ServiceGifs.h"
#include "ServiceHelp.h"
#include "ServiceFeedback.h"
#include "ServiceUtility.h"
#include "ServiceMeetingAsks.h"
#include "ServiceMeetingChat.h"
#include "ServiceMeetingHost.h"
#include "ServiceWebSettings.h"
#include "ServiceMeetingJoin.h"
#include "ServiceMeetings.h"
#include "ServiceNotes.h"
#include "ServiceRecordings.h"
#include "ServiceRooms.h"
#include "ServiceSchedule.h"
#include "ServiceScheduler.h"
#include "ServiceTasks.h"
#include "ServiceTeamChat.h"
#include "TandroService.h"

void installServiceRoutes(TandroService &service)
{
    ServiceAuth::install(service);
    ServiceAvatar::install(service);
    ServiceMeetings::install(service);
    ServiceRecordings::install(service);
    ServiceNotes::install(service);
    // Its GET and POST paths under /v1/meetings do not compete with ServiceSchedule's
    // /v1/meetings/:id, which is registered for PATCH and DELETE.
    ServiceRooms::install(service);
    ServiceMeetingJoin::install(service);
    ServiceMeetingE2ee::install(service);
    // Scheduling, changing and deleting meetings.
    ServiceSchedule::install(service);
    ServiceScheduler::install(service);
    // In-meeting host tools, chat, live recording and the web portal's meeting settings.
    ServiceMeetingHost::install(service);
    ServiceMeetingChat::install(service);
    ServiceMeetingAsks::install(service);
    ServiceChatFiles::install(service);
    ServiceFeedback::install(service);
    ServiceUtility::install(service);
    ServiceLiveRecording::install(service);
    ServiceWebSettings::install(service);
    ServiceTasks::install(service);
    ServiceBoards::install(service);
    ServiceContacts::install(service);
    ServiceHelp::install(service);
    ServiceBackgrounds::install(service);
    ServiceGifs::install(service);
    ServiceCaptionModels::install(service);
    ServiceCaptionsTranslate::install(service);
    ServiceTeamChat::install(service);
}

bool ensureServiceSchemas(TandroService &service, QString *error)
{
    // The chain runs from left to right and stops at the first area that fails, so the areas after
    // it are not tried and tables made before it are not undone here. A new area goes after those
    // whose tables it needs.
    const bool ok = ServiceAuth::ensureSchema(service) && ServiceAvatar::ensureSchema(service) &&
                    ServiceMeetings::ensureSchema(service) && ServiceRecordings::ensureSchema(service) &&
                    ServiceNotes::ensureSchema(service) && ServiceMeetingJoin::ensureSchema(service) &&
                    ServiceMeetingE2ee::ensureSchema(service)
                    // Scheduling, and the live meeting's host tools, chat and recording state.
                    && ServiceSchedule::ensureSchema(service) && ServiceScheduler::ensureSchema(service) &&
                    ServiceMeetingHost::ensureSchema(service) && ServiceMeetingChat::ensureSchema(service) &&
                    ServiceChatFiles::ensureSchema(service) && ServiceFeedback::ensureSchema(service) &&
                    ServiceUtility::ensureSchema(service) && ServiceLiveRecording::ensureSchema(service) &&
                    ServiceWebSettings::ensureSchema(service) && ServiceTasks::ensureSchema(service) &&
                    ServiceBoards::ensureSchema(service) && ServiceContacts::ensureSchema(service) &&
                    ServiceTeamChat::ensureSchema(service);
    // The text is the same whichever area failed. A caller with no use for it may pass null, and
    // on success the string is left untouched.
    if (!ok && error)
        *error = QStringLiteral("could not create the database tables");
    return ok;
}
