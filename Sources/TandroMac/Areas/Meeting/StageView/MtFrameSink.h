#pragma once
// The renderer a video view attaches to a track. Frames arrive on media threads; the sink keeps
// only the latest as a picture ready to upload (BGRA shared as it came, NV12 converted here, off
// the main thread) and tells the view once per batch that something new is there. A mirrored
// view gets its pictures mirrored here, in the pass that makes them anyway: the software scene
// graph would otherwise make a mirrored copy of every frame while it draws. An NV12 frame shown at
// half its size or less is converted at the size shown, not at the camera's: a small tile of a
// 720p camera would otherwise convert, upload and shrink a million pixels thirty times a second.
// Drawn on the CPU, a frame that fills its box is cut to the box's shape and converted at the
// box's size, so the window copies it rather than filtering every pixel of it again; a frame a few
// pixels larger than its box (a 320 x 180 layer in a 318 x 178 tile) loses those pixels at its
// edges rather than being resampled.

#include "MediaHooks.h"

#include <QImage>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class MtFrameSink final : public tandro::room::VideoRenderer
{
public:
    // Called on the media thread after a new frame is kept; must be cheap and thread-safe.
    explicit MtFrameSink(std::function<void()> arrived);

    void renderFrame(const tandro::room::VideoFrame &frame) override;
    // From the next frame on; any thread.
    void setMirror(bool mirror) { m_mirror.store(mirror, std::memory_order_relaxed); }
    // The box the picture is drawn into, in device pixels, and whether it fills the box (cropped)
    // or fits inside it; an empty box means the frame's own size. `onCpu`: the window is drawn
    // without a graphics device, which scales every picture itself. From the next frame on; any thread.
    void setShown(QSize box, bool fill, bool onCpu = false);
    // What of a frame of `frame` pixels is converted, and at what size, to be shown in `box`.
    struct Cut
    {
        QRect region;  // of the frame; its left and top even, so the chroma pairs stay whole
        QSize picture; // no larger than the region
    };
    static Cut cut(QSize frame, QSize box, bool fill, bool onCpu = false);
    static QSize shownSize(QSize frame, QSize box, bool fill, bool onCpu = false)
    {
        return cut(frame, box, fill, onCpu).picture;
    }

    // The latest picture when it is newer than `seen`, the size of the frame it was made from and
    // of the part of that frame it shows; any thread.
    bool takeNewer(quint64 &seen, QImage &picture, QSize *frame = nullptr, QSize *shows = nullptr) const;
    quint64 received() const { return m_received.load(std::memory_order_relaxed); }

private:
    std::function<void()> m_arrived;
    mutable std::mutex m_lock;
    QImage m_latest;
    QSize m_latestFrame;
    QSize m_latestShows;
    quint64 m_serial = 0;
    // Media-thread side: conversion targets used in turn, so neither the latest picture nor the
    // one the scene graph still draws from is written (writing a shared one would copy it first).
    QImage m_scratch[3];
    int m_next = 0;
    std::vector<uint32_t> m_rows; // two converted rows before they are mirrored
    std::atomic<quint64> m_received{0};
    std::atomic<bool> m_mirror{false};
    std::atomic<quint64> m_shown{0}; // box width, height, fill and onCpu packed, so they change together
};
