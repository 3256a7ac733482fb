// The sample meeting of screenshot mode: a session that never connects, in the phase the
// requested picture needs.
#include "MeetingSession.h"
#include "MeetingTiles.h"

#include "MtSample.h"

std::unique_ptr<MeetingSession> MeetingSession::sample(const QString &kind, QObject *parent)
{
    const bool waiting = kind == QLatin1String("waiting");
    MeetingJoin join;
    join.code = MtSample::kCode;
    join.title = MtSample::kTitle;
    join.displayName = MtSample::kHostName;
    join.micOn = true;
    join.camOn = false;
    join.asHost = !waiting;
    join.meta = MtSample::kMeta;
    auto s = std::make_unique<MeetingSession>(join, Deps{}, parent);
    s->m_isSample = true;
    s->m_joinGen = 1;
    s->m_topic = MtSample::kTitle;
    s->m_meetingId = MtSample::kCode;
    s->setMicOn(true);
    s->setCamOn(false);
    s->m_joinName = waiting ? MtSample::kHostName : QString();
    if (kind == QLatin1String("prejoin")) {
        s->m_prejoin->setSampleState(true, false, true);
        s->setMtPhase(MtPhase::of(MtPhase::Kind::Prejoin));
    } else if (waiting) {
        s->m_isHost = false;
        s->m_waitTopic = MtSample::kTitle;
        s->m_waitHeadline = QStringLiteral("Please wait, the meeting host will let you in soon.");
        s->m_waitStatus.clear();
        s->m_waitSpin = true;
        s->m_waitLeaveLabel = QStringLiteral("Leave");
        s->setMtPhase(MtPhase::of(MtPhase::Kind::Waiting));
    } else {
        s->sampleRoom();
        // The two panel pictures show their panel open beside the room.
        if (kind == QLatin1String("participants"))
            s->setPanel(MtPanel::Participants);
        else if (kind == QLatin1String("meetingchat"))
            s->setPanel(MtPanel::Chat);
    }
    return s;
}

void MeetingSession::sampleRoom()
{
    // The room timer does nothing for a sample, so the clock stays where it is set.
    m_isHost = true;
    m_roomStart = m_deps.clock->now().addSecs(-MtSample::kClockSeconds);
    m_roomInfo->setClock(MtSample::kClockSeconds);
    m_tileFeature->setViewSpeaker(false);
    setMtPhase(MtPhase::of(MtPhase::Kind::Room));
}
