// The ways out of a meeting, the end cards and the notices.
#include "MeetingSession.h"

#include "MtFeedbackOpener.h"
#include "SettingsStore.h"

#include "MtApi.h"
#include "MtRoomEvents.h"
#include "MtRun.h"
#include "MtText.h"

#include "Pasteboard.h"
#include "ShAuthLinks.h"

#include "RoomClient.h"

#include <QUrl>

QCoro::Task<> MeetingSession::tearDown()
{
    QPointer<MeetingSession> self(this);
    m_prejoin->stopPreview();
    windowPort()->tearDown();
    m_micMeter->detach();
    for (MtRepeater *timer : {&m_waitTimer}) {
        if (*timer)
            (*timer)->cancel();
        timer->reset();
    }
    // Pending recording grace timers, the window's and the small views' state.
    m_roomInfo->onTearDown();
    dataOnTearDown();
    m_hostTools->onTearDown();
    m_policy->onTearDown();

    m_tileFeature->b4TearDown();
    m_stats->stop(m_mtPhase.is(MtPhase::Kind::Room));
    m_recorder->postAdminLock(false);
    m_encryption->stop();
    m_dialogs->setMenu(std::nullopt);
    if (m_dialogs->dialog())
        m_dialogs->setDialog(std::nullopt);
    co_await runDisconnectCapped(kDisconnectCapSeconds);
    // What the closed room still had to say (its own goodbye among it) no longer applies.
    if (!self)
        co_return;
    m_events->take();
    m_tileFeature->onRoomClosed();
}

void MeetingSession::afterTearDown(std::function<void(MeetingSession &)> then)
{
    // On the next turn, as a click handler would: a second click meanwhile sees `leaving`.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<MeetingSession>(this), then = std::move(then)] {
            if (!self)
                return;
            [](QPointer<MeetingSession> self, std::function<void(MeetingSession &)> then) -> QCoro::Task<> {
                co_await self->tearDown();
                if (self)
                    then(*self);
            }(self, then);
        },
        Qt::QueuedConnection);
}

void MeetingSession::leaveMeeting()
{
    if (m_leaving)
        return;
    m_leaving = true;
    const bool wasHost = m_isHost;
    const bool inRoomNow = inRoom();
    MtRun::step(QStringLiteral("leave: Leave meeting chosen"));
    // The service hears that the host went: a meeting nobody may be in without its host sends
    // the others back to wait for it. The answer changes nothing here.
    if (wasHost && inRoomNow && !m_meetingId.isEmpty())
        MtApi::call(QStringLiteral("POST"), QStringLiteral("/meetings/") + m_meetingId + QStringLiteral("/host/leave"),
                    QJsonObject());
    afterTearDown([wasHost, inRoomNow](MeetingSession &self) {
        self.m_leaving = false;
        if (inRoomNow && self.m_giveFeedback)
            if (MtFeedbackOpener *feedback = MtFeedbackOpener::installed())
                feedback->open(self.m_meetingId, self.selfName());
        if (inRoomNow && !wasHost)
            self.showStatus(MtStatusCard::YouLeft);
        else
            self.goHome();
    });
}

void MeetingSession::endForAll()
{
    if (m_leaving)
        return;
    m_leaving = true;
    m_endingForAll = true;
    const QString id = m_meetingId;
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
                co_await self->tearDown();
                if (!self)
                    co_return;
                self->m_leaving = false;
                if (self->m_giveFeedback)
                    if (MtFeedbackOpener *feedback = MtFeedbackOpener::installed())
                        feedback->open(self->m_meetingId, self->selfName());
                self->goHome();
            }(self, id);
        },
        Qt::QueuedConnection);
}

void MeetingSession::toggleGiveFeedback()
{
    m_giveFeedback = !m_giveFeedback;
    SettingsStore::shared().setValue(QStringLiteral("giveFeedback"), m_giveFeedback);
    emit giveFeedbackChanged();
}

void MeetingSession::cancelJoin()
{
    MtRun::step(QStringLiteral("leave: the join was cancelled before the room opened"));
    m_leaving = true;
    ++m_joinGen;
    afterTearDown([](MeetingSession &self) { self.goHome(); });
}

void MeetingSession::showStatus(MtStatusCard card)
{
    setMtPhase(MtPhase::ended(card));
    if (card != MtStatusCard::MeetingEnded && card != MtStatusCard::YouLeft)
        return;
    set(m_statusLeft, 3, &MeetingSession::cardsChanged);
    QPointer<MeetingSession> self(this);
    after(1000, [self] {
        if (self)
            self->statusCountdown();
    });
}

void MeetingSession::statusCountdown()
{
    if (!(m_mtPhase == MtPhase::ended(MtStatusCard::MeetingEnded) ||
          m_mtPhase == MtPhase::ended(MtStatusCard::YouLeft)))
        return;
    set(m_statusLeft, m_statusLeft - 1, &MeetingSession::cardsChanged);
    if (m_statusLeft < 1) {
        goHome();
        return;
    }
    QPointer<MeetingSession> self(this);
    after(1000, [self] {
        if (self)
            self->statusCountdown();
    });
}

void MeetingSession::showNotice(const QString &text, int ms, int kind)
{
    if (text.isEmpty() || !inRoom())
        return;
    const MtNotice notice{++m_noticeSeq, text, kind};
    m_notice = notice;
    emit noticeChanged();
    QPointer<MeetingSession> self(this);
    after(ms, [self, id = notice.id] {
        if (self && self->m_notice && self->m_notice->id == id) {
            self->m_notice.reset();
            emit self->noticeChanged();
        }
    });
}

int MeetingSession::noticeKind(const QString &text)
{
    static const char *const kProblems[] = {"could not",  "couldn't",  "cannot",       "can't",       "did not",
                                            "failed",     "error",     "stopped",      "not allowed", "no longer",
                                            "turned off", "try again", "not connected"};
    const QString lower = text.toLower();
    for (const char *word : kProblems) {
        if (lower.contains(QLatin1String(word)))
            return 2;
    }
    return 1;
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
    if (!m_roomJoinUrl.isEmpty())
        return m_policy->dmInvite(m_roomJoinUrl);
    return inviteLinkFor(m_roomJoinUrl, ShAuthLinks::webBase(), m_meetingId, m_hostTools->roomPass());
}

void MeetingSession::copyInvite()
{
    Pasteboard::shared().setText(
        m_policy->dmInvite(MtText::inviteClip(inviteLink(), m_meetingId, m_hostTools->roomPass())));
    showNotice(QStringLiteral("Invite link copied"), 2500, 0);
}
