#pragma once
// The settings page's camera preview: runs each frame of the page's own camera track through
// the preview's frame processor (never the one a meeting sends through), re-reading the effect
// settings at most every 300 ms, and says how the shown picture is placed so that it keeps the
// camera's orientation. Frames arrive on the capture thread; with no view attached nothing is
// processed.

#include "MediaHooks.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <mutex>

class MtVideoFx;
namespace tandro::room {
class LocalVideoTrack;
}

class FxPreviewTap final : public tandro::room::VideoRenderer
{
public:
    // What the view draws: the frame and the degrees of user rotation baked into its pixels.
    using Sink = std::function<void(const tandro::room::VideoFrame &frame, int baked)>;
    // Sees each camera frame beside the picture made of it (the video diagnostic).
    using Watch = std::function<void(const tandro::room::VideoFrame &camera, const tandro::room::VideoFrame &shown)>;

    explicit FxPreviewTap(MtVideoFx &fx, std::function<double()> clockMs = {});
    ~FxPreviewTap() override;

    // Adds the tap to the page's camera track once; a second call for the same track does nothing.
    // The track must outlive the tap or be detached from it first.
    void attach(tandro::room::LocalVideoTrack &track);
    void detach();
    // The view on screen; none stops the processing of preview frames.
    void setSink(Sink sink);
    void setMirrored(bool mirrored);
    void setWatch(Watch watch);
    // Whether the re-read settings may draw a background; always unless set.
    void setBackgroundAllowed(std::function<bool()> allowed);
    int bakedShown() const;

    void renderFrame(const tandro::room::VideoFrame &frame) override;

    // Where the picture goes in the host rectangle: turned back against the baked rotation,
    // flipped first when mirrored.
    struct Placement
    {
        QSizeF bounds;
        QPointF centre;
        double rotationDeg = 0;
        bool flip = false;
        bool operator==(const Placement &) const = default;
    };
    Placement place(const QRectF &host) const;
    static Placement placement(int baked, bool mirrored, const QRectF &host);

private:
    MtVideoFx &m_fx;
    std::function<double()> m_clock;
    mutable std::mutex m_lock;
    Sink m_sink;
    Watch m_watch;
    std::function<bool()> m_allowBackground;
    tandro::room::LocalVideoTrack *m_track = nullptr;
    int m_baked = 0;
    bool m_mirrored = false;
    double m_lastSync = 0;
};
