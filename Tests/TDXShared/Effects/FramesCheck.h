#pragma once
// What the frame overlays' tests share: the overlay drawn the slow way, the tier they run at and
// the library's log read back.

#include "FxLib.h"
#include "Frames/FramesFx.h"

#include <string>
#include <vector>

// What RenderFrame must produce: the phase painted afresh, converted and blended.
inline std::vector<uint8_t> Reference(int index, std::vector<uint8_t> picture, int w, int h, uint64_t timeMs)
{
    namespace frm = tandro::fx::frm;
    frm::Img img(w, h);
    frm::DrawFrame(index, img, frm::PhaseAt(index, timeMs), false);
    frm::Layer layer;
    frm::ToLayer(img, layer);
    frm::BlendLayer(layer, picture.data(), w, h);
    return picture;
}

inline void SetTier(const char *tier)
{
    tdx_fx_tier_decide(8, 4, 1, 1, 0, tier, nullptr);
}

// Empties the library's log; how many of its lines held `text`.
inline int LogCount(const std::string &text)
{
    char line[512];
    int n = 0;
    while (tdx_fx_log_pop(line, int32_t(sizeof line)) == 1)
        n += std::string(line).find(text) != std::string::npos;
    return n;
}
