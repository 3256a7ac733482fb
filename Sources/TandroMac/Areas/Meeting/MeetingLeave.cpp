// The ways out of a meeting, the end cards and the notices.
#include "MeetingSession.h"
#include "MeetingSessionState.h"

#include "MtFeedbackOpener.h"
#include "MeetingSettings.h"
#include "SettingsStore.h"

#include "MtApi.h"
#include "MtRoomEvents.h"
#include "MtRun.h"
#include "MtText.h"

#include "Pasteboard.h"
#include "ShAuthLinks.h"

#include "RoomClient.h"

#include <QUrl>

QCoro::Task<> MeetingSession::State::tearDown()
{
    QPointer<MeetingSession> self(&session);
    prejoin->stopPreview();
    session.windowPort()->tearDown();
    features->micMeter->detach();
    for (MtRepeater *timer : {&waitTimer}) {
        if (*timer)
            (*timer)->cancel();
        timer->reset();
    }
    // A waiter who goes gives the place up, so the host's list stops showing them now.
    if (!waitId.isEmpty() && session.meetingIdValue().isValid()) {
        const QString place = QStringLiteral("/meetings/") + session.meetingId() + QStringLiteral("/wait/") +
                              std::exchange(waitId, QString());
        [](QString place) -> QCoro::Task<> {
            co_await MtApi::call(QStringLiteral("DELETE"), place, std::nullopt, QString());
        }(place);
    }
    // Pending recording grace timers, the window's and the small views' state.
    features->roomInfo->onTearDown();
    features->recorder->recTearDown();
    features->roomInfo->clearRecPaused();
    features->hostTools->onTearDown();
    features->policy->onTearDown();

    features->tiles->b4TearDown();
    stats->stop(mtPhase.is(MtPhase::Kind::Room));
    features->recorder->postAdminLock(false);
    features->encryption->stop();
    features->dialogs->setMenu(std::nullopt);
    if (features->dialogs->dialog())
        features->dialogs->setDialog(std::nullopt);
    co_await runDisconnectCapped(kDisconnectCapSeconds);
    // What the closed room still had to say (its own goodbye among it) no longer applies.
    if (!self)
        co_return;
    events->take();
    features->tiles->onRoomClosed();
}

void MeetingSession::State::afterTearDown(std::function<void(MeetingSession &)> then)
{
    // On the next turn, as a click handler would: a second click meanwhile sees `leaving`.
    QMetaObject::invokeMethod(
        &session,
        [self = QPointer<MeetingSession>(&session), then = std::move(then)] {
            if (!self)
                return;
            [](QPointer<MeetingSession> self, std::function<void(MeetingSession &)> then) -> QCoro::Task<> {
                co_await self->m_d->tearDown();
                if (self)
                    then(*self);
            }(self, then);
        },
        Qt::QueuedConnection);
}

void MeetingSession::leaveMeeting()
{
    if (m_d->leaving)
        return;
    m_d->leaving = true;
    const bool wasHost = m_d->isHost;
    const bool inRoomNow = inRoom();
    MtRun::step(QStringLiteral("leave: Leave meeting chosen"));
    // The service hears that the host went: a meeting nobody may be in without its host sends
    // the others back to wait for it. The answer changes nothing here.
    if (wasHost && inRoomNow && meetingIdValue().isValid())
        MtApi::call(QStringLiteral("POST"),
                    QStringLiteral("/meetings/") + meetingId() + QStringLiteral("/host/leave"), QJsonObject());
    m_d->afterTearDown([wasHost, inRoomNow](MeetingSession &self) {
        self.m_d->leaving = false;
        if (inRoomNow && self.m_d->giveFeedback)
            if (MtFeedbackOpener *feedback = MtFeedbackOpener::installed())
                feedback->open(self.meetingId(), self.selfName());
        if (inRoomNow && !wasHost)
            self.m_d->showStatus(MtStatusCard::YouLeft);
        else
            self.goHome();
    });
}

void MeetingSession::endForAll()
{
    if (m_d->leaving)
        return;
    m_d->leaving = true;
    m_d->endingForAll = true;
    const QString id = meetingId();
    MtRun::step(QStringLiteral("leave: End meeting for all chosen"));
    // On the next turn, as a click handler would: a second click meanwhile sees `leaving`.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<MeetingSession>(this), id] {
            if (!self)
                return;
            [](QPointer<MeetingSession> self, QString id) -> QCoro::Task<> {
                // Whatever the service answers, the host leaves.
                if (!id.isEmpty())
                    co_await MtApi::call(QStringLiteral("POST"),
                                         QStringLiteral("/meetings/") + id + QStringLiteral("/host/end"),
                                         QJsonObject());
                if (!self)
                    co_return;
                co_await self->m_d->tearDown();
                if (!self)
                    co_return;
                self->m_d->leaving = false;
                if (self->m_d->giveFeedback)
                    if (MtFeedbackOpener *feedback = MtFeedbackOpener::installed())
                        feedback->open(self->meetingId(), self->selfName());
                self->goHome();
            }(self, id);
        },
        Qt::QueuedConnection);
}

void MeetingSession::toggleGiveFeedback()
{
    m_d->giveFeedback = !m_d->giveFeedback;
    m_d->hubs.settings.setValue(MeetingSettings::kGiveFeedback, m_d->giveFeedback);
    emit giveFeedbackChanged();
}

void MeetingSession::cancelJoin()
{
    MtRun::step(QStringLiteral("leave: the join was cancelled before the room opened"));
    m_d->leaving = true;
    ++m_d->joinGen;
    m_d->afterTearDown([](MeetingSession &self) { self.goHome(); });
}

void MeetingSession::State::showStatus(MtStatusCard card)
{
    session.setMtPhase(MtPhase::ended(card));
    if (card != MtStatusCard::MeetingEnded && card != MtStatusCard::YouLeft)
        return;
    cards->setStatusLeft(3);
    QPointer<MeetingSession> self(&session);
    after(1000, [self] {
        if (self)
            self->m_d->statusCountdown();
    });
}

void MeetingSession::State::statusCountdown()
{
    if (!(mtPhase == MtPhase::ended(MtStatusCard::MeetingEnded) ||
          mtPhase == MtPhase::ended(MtStatusCard::YouLeft)))
        return;
    cards->setStatusLeft(cards->statusLeft() - 1);
    if (cards->statusLeft() < 1) {
        session.goHome();
        return;
    }
    QPointer<MeetingSession> self(&session);
    after(1000, [self] {
        if (self)
            self->m_d->statusCountdown();
    });
}

QString MeetingSession::inviteLinkFor(const QString &joinUrl, const QString &webBase, const QString &meetingId,
                                      const QString &passcode)
{
    if (!joinUrl.isEmpty())
        return joinUrl;
    QString link = webBase + QStringLiteral("/j/") + meetingId;
    if (!passcode.isEmpty())
        link += QStringLiteral("?pc=") + QString::fromLatin1(QUrl::toPercentEncoding(passcode));
    return link;
}

QString MeetingSession::inviteLink() const
{
    // The policy may keep the passcode out of the grant's link; the portal's own form is ours.
    if (!m_d->roomJoinUrl.isEmpty())
        return m_d->features->policy->dmInvite(m_d->roomJoinUrl);
    return inviteLinkFor(m_d->roomJoinUrl, ShAuthLinks::webBase(), meetingId(), m_d->features->hostTools->roomPass());
}

void MeetingSession::copyInvite()
{
    m_d->hubs.pasteboard().setText(m_d->features->policy->dmInvite(
        MtText::inviteClip(inviteLink(), meetingId(), m_d->features->hostTools->roomPass())));
    m_d->cards->showNotice(QStringLiteral("Invite link copied"), 2500, 0);
}
