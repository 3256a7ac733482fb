#pragma once
// The face tracker's front: hands camera pictures to the ONNX face tracker when it runs (asking
// for the face models when it does not), and runs the tracker's part of the effects self-test.
// Any thread; one camera thread at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

class FxOnnxFace
{
public:
    static FxOnnxFace &shared();

    // True when the tracker took the picture, whether or not it found a face. The crop
    // (fractions of the picture, (0, 0, 1) for none) is where the face is handed out.
    bool track(const uint8_t *bgra, int width, int height, int stride, float cropL = 0, float cropT = 0,
               float cropW = 1);
    bool trackNv12(const uint8_t *luma, int lumaStride, const uint8_t *chroma, int chromaStride, int width, int height,
                   float cropL = 0, float cropT = 0, float cropW = 1);

    struct SelfTest
    {
        bool found = false;
        std::array<float, 27> probe{};
        double meshMs = 0;
    };
    // `frames` tracks (at least one) of one NV12 picture 33 ms apart; none when the tracker does
    // not run, the bytes are too few or it stops.
    static std::optional<SelfTest> selfTest(const uint8_t *nv12, size_t bytes, int width, int height, int frames);

private:
    std::mutex m_lock;
    std::vector<uint8_t> m_nv12;
};
