#pragma once
// Where the camera processor's person masks come from: the segmentation, or a test source.
// Called on the camera thread (same-frame) or on the processor's segmentation thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MtPersonMask
{
    std::vector<uint8_t> bytes; // width × height, 255 = person; empty when only the grid is new
    int width = 0;
    int height = 0;
    // The source's own low-resolution mask grid is new with this frame (see maskGrid()).
    bool gridNew = false;
};

// Which effects the mask is for: a matte for the background or the light, the grid for framing.
struct MtMaskWant
{
    bool background = true;
    bool light = false;
    bool autoFrame = false;
};

class MtMaskSource
{
public:
    virtual ~MtMaskSource() = default;
    // True while a mask is computed on the camera's own frame, inside the frame's processing.
    virtual bool sameFrame() const = 0;
    // A mask for the BGRA frame, or none when the source cannot give one.
    virtual std::optional<MtPersonMask> run(const uint8_t *bgra, int width, int height, int stride) = 0;
    // The same for the effects in `want`; sources that make the same mask for all ignore it.
    virtual std::optional<MtPersonMask> runFor(const uint8_t *bgra, int width, int height, int stride,
                                               const MtMaskWant &want)
    {
        (void)want;
        return run(bgra, width, height, stride);
    }
    // True when the source keeps the Low tier's model cadence itself and wants every frame.
    virtual bool pacesItself() const { return false; }
    // The newest low-resolution person mask grid (rows of `width` bytes), which framing
    // measures when a result says it is new; none for sources without one.
    virtual std::optional<MtPersonMask> maskGrid() const { return std::nullopt; }
    // Why the source can make no mask at all; empty while it can, or still may.
    virtual std::string noMask() const { return {}; }
    // The user asked for a mask effect again while there is none: a source that refused for a
    // passing reason may try once more.
    virtual void askAgain() {}
};
