/*
 * Holds one atomic tier number and derives the time limits and tests from it, next to the firm
 * pass that stretches probabilities in place. The tier can change at run time and the next budget
 * call sees it. The environment switches are read on first use and kept for the life of the
 * process.
 */
#include "SegBudget.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> g_tier{1};

} // namespace

namespace tandro {

void segSetTier(int tier)
{
    g_tier.store(tier < 0 ? 0 : (tier > 2 ? 2 : tier));
}

void segFirm(float *probs, int count)
{
    if (!probs)
        return;
    for (int i = 0; i < count; ++i) {
        const float p = probs[i];
        const float v = (p - 0.2f) * 3.3333333f;
        // The negated test sends NaN to 0 along with the negatives. A p of 0.2 gives 0, 0.35 gives
        // about 0.5 and 0.8 is capped at 1.
        probs[i] = !(v > 0) ? 0.0f : (v >= 1 ? 1.0f : v);
    }
}

int segTier()
{
    return g_tier.load();
}

bool segFirmOn()
{
    static const bool on = [] {
        const char *v = std::getenv("TANDRO_VB_FIRM");
        return !(v && std::strcmp(v, "0") == 0);
    }();
    return on;
}

bool segStableOn()
{
    static const bool on = [] {
        const char *v = std::getenv("TANDRO_VB_STAB");
        return !(v && v[0] == '0');
    }();
    return on;
}

} // namespace tandro

extern "C" double tdx_fx_edge_budget_ms(void)
{
    static const double fromEnv = [] {
        const char *v = std::getenv("TANDRO_EDGE_BUDGET_MS");
        if (!v || !*v)
            return -1.0;
        char *end = nullptr;
        const double d = std::strtod(v, &end);
        // Trailing text such as "12ms" fails the end test, and the -1 then hands the choice to the
        // tier.
        return (end && *end == '\0' && d >= 5 && d <= 100) ? d : -1.0;
    }();
    if (fromEnv > 0)
        return fromEnv;
    return g_tier.load() == 2 ? 36.0 : 12.0;
}

extern "C" double tdx_fx_oseg_budget(int32_t index)
{
    const bool low = g_tier.load() == 0;
    switch (index) {
    case 0:
        return low ? 10 : 20;
    case 1:
        return 24;
    case 2:
        return tdx_fx_edge_budget_ms();
    case 3:
        return 12;
    case 4:
        return low ? 1 : 2;
    case 5:
        return 64;
    case 6:
        return 512;
    }
    return 0;
}

extern "C" int32_t tdx_fx_edge_fits(double general, double edge)
{
    return general >= 0 && edge >= 0 && general + edge <= tdx_fx_edge_budget_ms() ? 1 : 0;
}

extern "C" int32_t tdx_fx_edge_too_slow(double general, double edge)
{
    // The factor leaves a gap above the fit test: with a budget of 12, a sum up to 12 fits but
    // only one above 18 is too slow.
    return general + edge > 1.5 * tdx_fx_edge_budget_ms() ? 1 : 0;
}

extern "C" int32_t tdx_fx_edge_aspect_ok(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // 1280 x 720 gives 1.0 and passes; 640 x 480 gives 0.75 and fails.
    const double r = (double(width) * 288.0) / (double(height) * 512.0);
    return r >= 0.88 && r <= 1.12 ? 1 : 0;
}
