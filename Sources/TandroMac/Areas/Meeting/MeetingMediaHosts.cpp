#include "MeetingMediaHosts.h"

#include "MeetingSession.h"

MtPrejoin *MeetingMediaHosts::makePrejoin(MeetingSession &session, MtPrejoin::Host &host)
{
    auto *prejoin = new MtPrejoin(
        *session.features()->devices, *session.features()->localMedia, *session.features()->policy, session.mtClock(),
        host, session.hubs().settings, session.hubs().videoFx(), session.hubs().state,
        [&session]() -> ShTray & { return session.hubs().tray(); }, &session);
    // The card's titles and labels follow the phase and who and where the meeting is.
    for (auto signal : {&MeetingSession::cardsChanged, &MeetingSession::whoWhereChanged})
        QObject::connect(&session, signal, prejoin, &MtPrejoin::changed);
    return prejoin;
}
