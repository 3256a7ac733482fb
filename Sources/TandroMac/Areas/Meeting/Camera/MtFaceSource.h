#pragma once
// Where auto-framing finds the face: the face tracker, or a test source. Called on the camera
// thread; it never waits for a model.

#include <cstdint>
#include <optional>

struct MtFaceBox
{
    // Centre and size of the face box in pixels of the frame it was asked with.
    float cx = 0, cy = 0, w = 0, h = 0;
};

class MtFaceSource
{
public:
    virtual ~MtFaceSource() = default;
    // Hands the BGRA frame to the tracker and returns the newest face, or none when no face
    // was seen lately.
    virtual std::optional<MtFaceBox> face(const uint8_t *bgra, int width, int height, int stride) = 0;
};
