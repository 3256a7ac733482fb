#pragma once
// What the layer requests read of the meeting; the meeting session implements it.

#include "MtPerfTierKind.h"
#include "MtStageTile.h"
#include "RemoteTrackPublication.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class MtTileLayersHost
{
public:
    struct CameraPublication
    {
        QString identity;
        std::shared_ptr<tandro::room::RemoteTrackPublication> publication;
    };

    virtual ~MtTileLayersHost() = default;
    virtual bool inRoom() const = 0;        // the phase is the room
    virtual bool roomConnected() const = 0; // the room client is connected
    // Every remote participant with an identity and a camera publication, in the room's order.
    virtual std::vector<CameraPublication> cameraPublications() const = 0;
    // The published tiles, in order.
    virtual std::vector<MtStageTile> stageTiles() const = 0;
    virtual bool windowAway() const = 0;
    virtual double backingScale() const = 0; // 2.0 when there is no window
    virtual MtPerfTierKind perfTier() const = 0;
    virtual qint64 nowMs() const = 0; // monotonic
    // Runs work once on the main thread after the delay.
    virtual void after(double seconds, std::function<void()> work) = 0;
};
