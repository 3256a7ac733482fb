#pragma once
// What the launch runs in areas of their own: screenshot mode (before and after the window),
// the post-install check and the caption models' fetch. None installed: the launch leaves them out.

#include "ShPort.h"

class QString;

class ShLaunchTargets : public ShPort<ShLaunchTargets>
{
public:
    virtual ~ShLaunchTargets() = default;

    virtual void prepareShot(const QString &id) = 0;
    virtual void launchShot(const QString &id) = 0;
    virtual void checkInstalled() = 0;
    virtual void fetchCaptionModels() = 0;
};
