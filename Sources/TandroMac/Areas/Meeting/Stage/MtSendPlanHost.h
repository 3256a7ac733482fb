#pragma once
// What the camera send plan reads and asks of the meeting; the meeting session implements it.

#include "RoomError.h"
#include "TrackStatistics.h"

#include <QCoroTask>

#include <optional>

class MtSendPlanHost
{
public:
    virtual ~MtSendPlanHost() = default;
    virtual bool inRoom() const = 0;
    virtual int clock() const = 0; // the published meeting clock, seconds
    virtual bool camOn() const = 0;
    virtual void setCamOn(bool on) = 0;
    virtual bool busyAv() const = 0;
    virtual void setBusyAv(bool busy) = 0;
    virtual bool isHost() const = 0;
    // The local participant's first camera publication's track statistics; empty when missing.
    virtual std::optional<tandro::room::TrackStatistics> cameraStatistics() const = 0;
    // Unpublishes the local camera (telling the others) when it is published, ignoring errors.
    virtual QCoro::Task<> unpublishCamera() = 0;
    // The session's publishCamera(): capture and publish options of the current plan.
    virtual QCoro::Task<tandro::room::RoomResult<void>> publishCamera() = 0;
    virtual bool cameraEnabled() const = 0; // the room client's word on the local camera
    virtual void rebuildTiles() = 0;
};
