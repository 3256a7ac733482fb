#include "MeetingMediaHosts.h"

#include "MeetingSession.h"
#include "MtSendPlan.h"
#include "MtSounds.h"

#include "AudioDeviceManager.h"

MeetingLocalMedia *MeetingMediaHosts::makeLocalMedia(MeetingSession &session, bool micOn, bool camOn)
{
    // The features are the session's children: they call these only while it is there.
    MeetingSession *s = &session;
    MeetingLocalMedia::Host host{
        .audio = [s]() -> tandro::room::AudioDeviceManager & {
            return s->audioDevices() ? *s->audioDevices() : tandro::room::AudioDeviceManager::shared();
        },
        .room = [s] { return s->room(); },
        .inRoom = [s] { return s->inRoom(); },
        .leaving = [s] { return s->leaving(); },
        .isHost = [s] { return s->isHost(); },
        .isSample = [s] { return s->isSample(); },
        .grantSettings = [s]() -> const std::optional<QJsonObject> & { return s->grantSettings(); },
        .security = [s] { return s->hostToolsFeature()->security(); },
        .refreshParticipants = [s] { s->hostToolsFeature()->refreshParticipants(); },
        .rebuildTiles = [s] { s->tilesFeature()->rebuildTiles(); },
        .logSendPlan = [s] { s->tilesFeature()->sendPlan().logSendPlan(); },
        .avSettling = [s] { return s->avSettling(); },
        .encryptionApplying = [s] { return s->encryption()->applying(); },
        .pttActive = [s] { return s->windowPort()->x().pttActive; },
        .sounds = [s]() -> MtSounds & { return s->sounds(); },
        .notice = [s](const QString &text, int ms) { s->noticeFor(text, ms); },
        // A device the app cannot use is a problem to tell, never a confirmation's check mark.
        .notAllowed = [s](MtRun::Media media) { s->showNotice(MeetingLocalMedia::notAllowedText(media), 12000, 2); },
        .announce = [s](const QString &kind, const QString &text,
                        bool hostOnly) { s->a11yAnnounce(kind, text, hostOnly); },
    };
    return new MeetingLocalMedia(*session.devices(), std::move(host), micOn, camOn, &session);
}

MtPrejoin *MeetingMediaHosts::makePrejoin(MeetingSession &session, MtPrejoin::Host &host)
{
    auto *prejoin = new MtPrejoin(*session.devices(), *session.localMedia(), *session.policyFeature(),
                                  session.mtClock(), host, &session);
    // The card's titles and labels follow the phase and who and where the meeting is.
    for (auto signal : {&MeetingSession::cardsChanged, &MeetingSession::whoWhereChanged})
        QObject::connect(&session, signal, prejoin, &MtPrejoin::changed);
    return prejoin;
}
