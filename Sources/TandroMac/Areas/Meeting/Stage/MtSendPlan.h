#pragma once
// How the local camera is published, and the step-down of that plan while the encoder stays
// short of CPU. A step is kept for the rest of the meeting. Main thread.

#include "MtCamTierPlan.h"
#include "MtCpuLoad.h"
#include "MtCpuWatch.h"
#include "MtPerfTierKind.h"
#include "MtSendPlanHost.h"
#include "MtSendTier.h"
#include "RoomTypes.h"

#include <QObject>
#include <QPointer>

class SettingsStore;

class MtSendPlan : public QObject
{
    Q_OBJECT

public:
    // The performance tier and physical core count are the machine's, detected once per run.
    MtSendPlan(MtSendPlanHost &host, MtPerfTierKind perfTier, int physicalCores, const SettingsStore &settings,
               HostStats &stats, QObject *parent = nullptr);

    MtSendTier tier() const { return m_tier; }
    int steps() const; // low 1, mid 2, high 0
    int cpuStep() const { return m_cpuStep; }
    const MtCpuWatch &cpuWatch() const { return m_watch; }

    // The reduced plan of one- and two-core machines on the mid tier, unless TANDRO_WEAK_OFF=1….
    bool camWeakNow() const;
    MtCamTierPlan plan() const;
    // Capture size and frame rate for the camera's capture options.
    tandro::room::VideoDimensions captureSize() const;
    int captureFps() const;
    tandro::room::VideoPublishOptions cameraPublishOptionsNow() const;

    // Before every camera publication.
    void logSendPlan();
    // Every second in the room; samples every fifth.
    void sendStatsTick();
    // Room entry clears the summary line's flag; entry and tear-down clear the watch.
    void roomEntered() { m_sendPlanLogged = false; }
    void resetWatch();

private:
    void camStepDown();
    static QCoro::Task<> republish(QPointer<MtSendPlan> self);
    bool hdOff() const;

    MtSendPlanHost &m_host;
    const SettingsStore &m_settings;
    MtSendTier m_tier;
    int m_physicalCores;
    MtCpuLoad m_load;
    int m_cpuStep = 0;
    MtCpuWatch m_watch;
    bool m_cpuNothingLowerLogged = false;
    bool m_sendPlanLogged = false;
};
