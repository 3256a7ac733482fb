#pragma once
// A person in the middle of the frame, at the resolution a segmentation gives: the mask the
// effects benchmarks run with in place of a model, so they time the effects alone.

#include "MtMaskSource.h"

class BoxMasks final : public MtMaskSource
{
public:
    bool sameFrame() const override { return true; }
    std::optional<MtPersonMask> run(const uint8_t *, int, int, int) override
    {
        MtPersonMask m;
        m.width = 256;
        m.height = 144;
        m.bytes.assign(size_t(m.width) * size_t(m.height), 0);
        for (int y = 20; y < m.height; ++y)
            for (int x = 80; x < 176; ++x)
                m.bytes[size_t(y) * size_t(m.width) + size_t(x)] = 255;
        return m;
    }
};
