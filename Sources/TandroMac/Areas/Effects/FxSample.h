#pragma once
// Effects drawn without a camera: the sample face with its landmarks as a scene, one still
// render of a pick of effects on a copy of it, and pictures of NV12 bytes. Any thread.

#include "FxCatalog.h"

#include <QImage>
#include <QRect>

#include <optional>
#include <vector>

namespace FxSample {

struct Scene
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> nv12;
    std::vector<float> points = std::vector<float>(256);
    std::vector<int32_t> regionCounts = std::vector<int32_t>(10);
};

using Pick = FxPick;

struct Result
{
    std::vector<uint8_t> nv12;
    int code = 0;
    int changed = 0;
    double ms = 0;
};

// Even sides of 64 to 4096; none otherwise.
std::optional<Scene> scene(int width, int height);
Result render(const Pick &pick, const Scene &in, bool face, double timeMs);
// The picture of NV12 bytes, cut to `crop` when that leaves at least 2 x 2 pixels.
QImage image(const std::vector<uint8_t> &nv12, int width, int height, std::optional<QRectF> crop = std::nullopt);

} // namespace FxSample
