#pragma once
// What the launch runs in areas of their own: screenshot mode (before and after the window),
// the post-install check and the caption models' fetch. Without one the launch leaves them out.

class QString;

class ShLaunchTargets
{
public:
    virtual ~ShLaunchTargets() = default;

    virtual void prepareShot(const QString &id) = 0;
    virtual void launchShot(const QString &id) = 0;
    virtual void checkInstalled() = 0;
    virtual void fetchCaptionModels() = 0;
};
