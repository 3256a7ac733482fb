// The camera send plan as the meeting runs it: what it reads of the session, and the session's
// camera publications under its plan.
#include "MeetingSession.h"

#include "MtSendPlan.h"

#include "LocalParticipant.h"
#include "LocalTrackPublication.h"
#include "LocalVideoTrack.h"
#include "RoomClient.h"

class MeetingSession::SendHost : public MtSendPlanHost
{
public:
    explicit SendHost(MeetingSession &s)
        : m_s(s)
    {
    }

    bool inRoom() const override { return m_s.inRoom(); }
    int clock() const override { return m_s.m_clock; }
    bool camOn() const override { return m_s.camOn(); }
    void setCamOn(bool on) override { m_s.setCamOn(on); }
    bool busyAv() const override { return m_s.busyAv(); }
    void setBusyAv(bool busy) override { m_s.setBusyAv(busy); }
    bool isHost() const override { return m_s.m_isHost; }
    std::optional<tandro::room::TrackStatistics> cameraStatistics() const override
    {
        const auto pub = camera();
        if (!pub || !pub->videoTrack())
            return std::nullopt;
        return pub->videoTrack()->statistics();
    }
    QCoro::Task<> unpublishCamera() override
    {
        QPointer<MeetingSession> self(&m_s);
        if (const auto pub = camera())
            co_await m_s.m_room->localParticipant().unpublish(pub, true);
        Q_UNUSED(self);
    }
    QCoro::Task<tandro::room::RoomResult<void>> publishCamera() override { return m_s.publishCamera(); }
    bool cameraEnabled() const override { return m_s.m_room && m_s.m_room->localParticipant().isCameraEnabled(); }
    void rebuildTiles() override { m_s.rebuildTiles(); }

private:
    std::shared_ptr<tandro::room::LocalTrackPublication> camera() const
    {
        if (!m_s.m_room)
            return nullptr;
        return std::dynamic_pointer_cast<tandro::room::LocalTrackPublication>(
            m_s.m_room->localParticipant().firstCameraPublication());
    }

    MeetingSession &m_s;
};

void MeetingSession::makeSendPlan()
{
    m_sendHost = std::make_unique<SendHost>(*this);
    // No machine tier is measured yet: every machine starts on the middle plan and steps down
    // while its encoder stays short of CPU. The core count is unknown, so no reduced plan.
    m_sendPlan = std::make_unique<MtSendPlan>(*m_sendHost, MtPerfTierKind::Mid, 0);
    QPointer<MtSendPlan> plan(m_sendPlan.get());
    setCameraPlan([plan] { return plan ? plan->plan() : MtCamTierPlan{}; },
                  [plan] { return plan ? plan->cameraPublishOptionsNow() : tandro::room::VideoPublishOptions{}; });
}
