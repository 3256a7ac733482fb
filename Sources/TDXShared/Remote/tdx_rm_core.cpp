#include "tdx_rm_core.h"

#include "RmText.h"

#include <algorithm>
#include <cstring>
#include <new>

using tandro::rm::EndsWith;
using tandro::rm::Narrow;
using tandro::rm::Utf8Length;
using tandro::rm::Wide;

namespace {

struct KeyPair
{
    int vk;
    int mac;
};

// Windows virtual-key code to Mac key code; the generic modifier rows stand before their
// left-hand variants so the reverse map prefers them.
constexpr KeyPair kKeyMap[] = {
    {65, 0},    {83, 1},    {68, 2},    {70, 3},    {72, 4},    {71, 5},   {90, 6},    {88, 7},   {67, 8},   {86, 9},
    {66, 11},   {81, 12},   {87, 13},   {69, 14},   {82, 15},   {89, 16},  {84, 17},   {79, 31},  {85, 32},  {73, 34},
    {80, 35},   {76, 37},   {74, 38},   {75, 40},   {78, 45},   {77, 46},  {49, 18},   {50, 19},  {51, 20},  {52, 21},
    {54, 22},   {53, 23},   {57, 25},   {55, 26},   {56, 28},   {48, 29},  {187, 24},  {189, 27}, {221, 30}, {219, 33},
    {222, 39},  {186, 41},  {220, 42},  {188, 43},  {191, 44},  {190, 47}, {192, 50},  {226, 10}, {13, 36},  {9, 48},
    {32, 49},   {8, 51},    {27, 53},   {16, 56},   {160, 56},  {161, 60}, {17, 59},   {162, 59}, {163, 62}, {18, 58},
    {164, 58},  {165, 61},  {20, 57},   {112, 122}, {113, 120}, {114, 99}, {115, 118}, {116, 96}, {117, 97}, {118, 98},
    {119, 100}, {120, 101}, {121, 109}, {122, 103}, {123, 111}, {37, 123}, {38, 126},  {39, 124}, {40, 125}, {36, 115},
    {35, 119},  {33, 116},  {34, 121},  {46, 117},  {45, 114},  {96, 82},  {97, 83},   {98, 84},  {99, 85},  {100, 86},
    {101, 87},  {102, 88},  {103, 89},  {104, 91},  {105, 92},  {106, 67}, {107, 69},  {109, 78}, {110, 65}, {111, 75},
    {144, 71},
};
static_assert(std::size(kKeyMap) == 101);

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

} // namespace

struct tdx_rm_throttle
{
    uint64_t lastMs = 0;
    uint8_t hasLast = 0;
    double x = 0;
    double y = 0;
};

extern "C" {

int tdx_rm_can_offer(const char *identity)
{
    const auto id = Wide(identity);
    return id.size() >= 8 && EndsWith(id, U"-native") ? 1 : 0;
}

int tdx_rm_sharer_of(const char *trackIdentity, char *out, int size)
{
    if (out && size >= 1)
        out[0] = 0;
    const auto id = Wide(trackIdentity);
    std::string owner;
    if (id.size() >= 8 && EndsWith(id, U"|screen"))
        owner = Narrow(id.substr(0, id.size() - 7));
    const auto n = owner.size();
    if (size < 1 || n == 0 || !out || n + 1 > std::size_t(size))
        return 0;
    std::memcpy(out, owner.data(), n);
    out[n] = 0;
    return int(n);
}

int tdx_rm_map_point(int picW, int picH, int clamp, double *outU, double *outV, double viewW, double viewH,
                     double scale, double panX, double panY, double px, double py)
{
    if (!(viewW > 0) || !(viewH > 0) || picW < 1 || picH < 1 || !(scale > 0))
        return 0;
    const double fit = std::min(viewW / picW, viewH / picH);
    const double w = fit * picW * scale;
    const double h = fit * picH * scale;
    if (!(w > 0) || !(h > 0))
        return 0;
    const double left = viewW / 2 + panX - w / 2;
    const double top = viewH / 2 + panY - h / 2;
    double u = (px - left) / w;
    double v = (py - top) / h;
    if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) {
        if (!clamp)
            return 0;
        u = Clamp01(u);
        v = Clamp01(v);
    }
    if (outU)
        *outU = u;
    if (outV)
        *outV = v;
    return 1;
}

void tdx_rm_inject_point(double *outX, double *outY, double left, double top, double width, double height, double u,
                         double v)
{
    if (outX)
        *outX = left + Clamp01(u) * (width - 1);
    if (outY)
        *outY = top + Clamp01(v) * (height - 1);
}

int tdx_rm_wheel_clamp(int delta)
{
    return std::clamp(delta, -TDX_RM_WHEEL_LIMIT, TDX_RM_WHEEL_LIMIT);
}

int tdx_rm_key_allowed(int vk, int control, int alt)
{
    if (vk < 1 || vk > 254 || vk == 91 || vk == 92)
        return 0;
    if (alt && (vk == 9 || vk == 115))
        return 0;
    if (control && vk == 27)
        return 0;
    if (control && alt && vk == 46)
        return 0;
    return 1;
}

int tdx_rm_host_key_allowed(int vk, int control, int alt)
{
    if (vk < 1 || vk > 254 || vk == 91 || vk == 92)
        return 0;
    if ((control && vk == 27) || (alt && vk == 115))
        return 0;
    if (control && alt && ((vk >= 112 && vk <= 123) || vk == 8 || vk == 46))
        return 0;
    return 1;
}

int tdx_rm_keys_captured(int state, int keys, int focused)
{
    return state == TDX_RM_CONTROLLING && keys && focused ? 1 : 0;
}

tdx_rm_throttle *tdx_rm_throttle_new(void)
{
    return new (std::nothrow) tdx_rm_throttle{};
}

void tdx_rm_throttle_free(tdx_rm_throttle *t)
{
    delete t;
}

int tdx_rm_throttle_want(tdx_rm_throttle *t, uint64_t nowMs, double x, double y)
{
    if (!t)
        return 1;
    if (t->hasLast && ((x == t->x && y == t->y) || nowMs - t->lastMs < TDX_RM_MOVE_INTERVAL_MS))
        return 0;
    t->lastMs = nowMs;
    t->x = x;
    t->y = y;
    t->hasLast = 1;
    return 1;
}

void tdx_rm_throttle_reset(tdx_rm_throttle *t)
{
    if (t) {
        t->hasLast = 0;
        t->lastMs = 0;
    }
}

int tdx_rm_throttle_last(const tdx_rm_throttle *t, double *outX, double *outY)
{
    const bool has = t && t->hasLast;
    if (outX)
        *outX = has ? t->x : 0.5;
    if (outY)
        *outY = has ? t->y : 0.5;
    return has ? 1 : 0;
}

int tdx_rm_clip_fits(const char *text)
{
    return Utf8Length(Wide(text)) <= TDX_RM_CLIP_LIMIT ? 1 : 0;
}

int tdx_rm_clip_should_send(int on, int allowed, const char *text, const char *last)
{
    if (!on || !allowed)
        return 0;
    const auto t = Wide(text);
    return !t.empty() && t != Wide(last) && Utf8Length(t) <= TDX_RM_CLIP_LIMIT ? 1 : 0;
}

int tdx_rm_clip_should_accept(int on, int allowed, const char *text)
{
    if (!on || !allowed)
        return 0;
    const auto t = Wide(text);
    return !t.empty() && Utf8Length(t) <= TDX_RM_CLIP_LIMIT ? 1 : 0;
}

int tdx_rm_bar_button_shown(int sharing, int isWindow, int portion, int canSend, int people)
{
    return sharing && !isWindow && !portion && canSend && people > 0 ? 1 : 0;
}

int tdx_rm_vk_to_mac(int vk)
{
    for (const auto &row : kKeyMap)
        if (row.vk == vk)
            return row.mac;
    return -1;
}

int tdx_rm_mac_to_vk(int mac)
{
    for (const auto &row : kKeyMap)
        if (row.mac == mac)
            return row.vk;
    return 0;
}
}
