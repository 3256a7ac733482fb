// The catalogue of effect items, thumbnails, the library clock, the log queue and the tier.
#include "FxArt.h"
#include "FxLib.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace tandro::fx;

// Encodes each wide character by its value, with null giving an empty string. For example 0xE9
// takes the two-byte branch and becomes 0xC3 0xA9.
std::string utf8(const wchar_t *text)
{
    std::string s;
    if (!text)
        return s;
    for (; *text; ++text) {
        const auto cp = uint32_t(*text);
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | cp >> 6);
            s += char(0x80 | (cp & 0x3F));
        } else if (cp <= 0xFFFF) {
            s += char(0xE0 | cp >> 12);
            s += char(0x80 | (cp >> 6 & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | (cp >> 18 & 7));
            s += char(0x80 | (cp >> 12 & 0x3F));
            s += char(0x80 | (cp >> 6 & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
    }
    return s;
}

// The items of one kind as three parallel lists. They grow only through add, which keeps one index
// valid in all three.
struct Kind
{
    std::vector<std::string> ids, names;
    std::vector<int> needsFace;
    void add(const wchar_t *id, const wchar_t *name, int face)
    {
        ids.push_back(utf8(id));
        names.push_back(utf8(name));
        // Any non-zero flag is stored as 1, so callers of tdx_fx_needs_face see only 0 or 1.
        needsFace.push_back(face ? 1 : 0);
    }
};

// The position in the array is the kind number of the C interface, so reordering the entries
// changes what callers get.
struct Catalogue
{
    Kind kinds[8];
};

// Copies every item table into owned UTF-8 strings, in table order. An index in the catalogue is
// therefore also the index that the thumbnail and render functions take.
Catalogue build()
{
    Catalogue c;
    for (int i = 0; i < FrameCount(); ++i) {
        const Item it = FrameItem(i);
        c.kinds[0].add(it.id, it.name, it.flag);
    }
    for (int i = 0; i < PropCount(); ++i) {
        const Item it = PropItem(i);
        c.kinds[1].add(it.id, it.name, it.flag);
    }
    for (int i = 0; i < AnimalCount(); ++i) {
        const Item it = AnimalItem(i);
        c.kinds[2].add(it.id, it.name, it.flag);
    }
    for (int i = 0; i < AvatarCount(); ++i)
        c.kinds[3].add(AvatarAt(i).id, AvatarAt(i).name, 1);
    for (int i = 0; i < StudioEyebrowCount(); ++i)
        c.kinds[4].add(StudioEyebrowItem(i).id, StudioEyebrowItem(i).name, 1);
    for (int i = 0; i < StudioMoustacheCount(); ++i)
        c.kinds[5].add(StudioMoustacheItem(i).id, StudioMoustacheItem(i).name, 1);
    c.kinds[6].add(L"lip", L"Lip colour", 1);
    for (int i = 0; i < tandro::fxbg::builtinCount(); ++i) {
        // Built-in backgrounds have no id of their own, so one is made from the position: the
        // third becomes "builtin:2". Reordering them changes which image an id means.
        const std::wstring id = L"builtin:" + std::to_wstring(i);
        c.kinds[7].add(id.c_str(), tandro::fxbg::builtinName(i), 0);
    }
    return c;
}

const Catalogue &catalogue()
{
    // Built once, on first use, even when several threads arrive together. It is const from then
    // on, so it is read without a lock and the string pointers handed out stay valid while the
    // library is loaded.
    static const Catalogue c = build();
    return c;
}

// Checks kind and index together and gives null when either is out of range. The id, name and face
// lookups rely on this before they index the lists.
const Kind *kindAt(int32_t kind, int32_t index)
{
    if (kind < 0 || kind > 7)
        return nullptr;
    const Kind &k = catalogue().kinds[kind];
    return index >= 0 && size_t(index) < k.ids.size() ? &k : nullptr;
}

using Clock = std::chrono::steady_clock;

Clock::time_point origin()
{
    // The first call fixes the zero point for the rest of the run.
    static const Clock::time_point t = Clock::now();
    return t;
}

// Guards g_logLines, which both the writer and the reader change.
std::mutex g_logLock;
std::deque<std::string> g_logLines;

// Until tdx_fx_tier_decide has run, the tier reads as High with source 0.
std::atomic<int32_t> g_tier{2};
std::atomic<int32_t> g_tierSource{0};

// The tier a text names ("low", "mid", "high" in any case, blanks around), or -1.
int named(const char *text)
{
    if (!text)
        return -1;
    std::string s(text);
    const char *blanks = " \t\n\r";
    const auto a = s.find_first_not_of(blanks);
    if (a == std::string::npos)
        return -1;
    s = s.substr(a, s.find_last_not_of(blanks) - a + 1);
    // No tier name has another length, so longer or shorter text is turned away before the case
    // folding. " High\n" is trimmed to four characters and gives 2.
    if (s.size() < 3 || s.size() > 4)
        return -1;
    for (char &ch : s)
        if (ch >= 'A' && ch <= 'Z')
            ch = char(ch - 'A' + 'a');
    return s == "low" ? 0 : s == "mid" ? 1 : s == "high" ? 2 : -1;
}

} // namespace

namespace tandro::perf {

enum class Tier : int32_t { Low = 0, Mid = 1, High = 2 };

// Packs the tier into the low 32 bits and its source into the high 32: 1 for the environment text,
// 2 for the setting, 0 for the automatic choice. Text that names no tier falls through to the next
// source, so "fast" in the environment with "mid" in the setting gives tier 1, source 2.
uint64_t Resolve(const char *envText, const char *settingText, Tier autoTier)
{
    if (const int t = named(envText); t >= 0)
        return uint64_t(uint32_t(t)) | (uint64_t(1) << 32);
    if (const int t = named(settingText); t >= 0)
        return uint64_t(uint32_t(t)) | (uint64_t(2) << 32);
    return uint64_t(uint32_t(autoTier));
}

} // namespace tandro::perf

void tandro::sk::Log(const wchar_t *text)
{
    try {
        // Converted before the lock is taken, so the lock covers only the queue. Any exception
        // ends here and the line is lost, which keeps logging from failing its caller.
        std::string line = utf8(text);
        std::lock_guard guard(g_logLock);
        if (g_logLines.size() < 64)
            g_logLines.push_back(std::move(line));
    } catch (...) {
    }
}

extern "C" {

int32_t tdx_fx_count(int32_t kind)
{
    return kind < 0 || kind > 7 ? 0 : int32_t(catalogue().kinds[kind].ids.size());
}

// The pointer belongs to the catalogue and must not be freed. A bad kind or index gives an empty
// string, not null.
const char *tdx_fx_id(int32_t kind, int32_t index)
{
    const Kind *k = kindAt(kind, index);
    return k ? k->ids[size_t(index)].c_str() : "";
}

const char *tdx_fx_name(int32_t kind, int32_t index)
{
    const Kind *k = kindAt(kind, index);
    return k ? k->names[size_t(index)].c_str() : "";
}

int32_t tdx_fx_needs_face(int32_t kind, int32_t index)
{
    const Kind *k = kindAt(kind, index);
    return k ? k->needsFace[size_t(index)] : 0;
}

// Matches the whole id byte by byte, so case counts. The first match wins, and -1 stands for an
// unknown id or kind.
int32_t tdx_fx_find(int32_t kind, const char *id)
{
    if (!id || !*id || kind < 0 || kind > 7)
        return -1;
    const auto &ids = catalogue().kinds[kind].ids;
    const size_t n = std::strlen(id);
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i].size() == n && std::memcmp(ids[i].data(), id, n) == 0)
            return int32_t(i);
    return -1;
}

int32_t tdx_fx_thumb(int32_t kind, int32_t index, uint32_t rgb, int32_t width, int32_t height, uint8_t *dst)
{
    // The upper limit bounds the buffer to 4096 x 4096 x 4 bytes, which is 64 MiB.
    if (width < 1 || width > 4096 || height < 1 || height > 4096 || !dst)
        return 0;
    try {
        // Drawn into a private buffer first, so that a failed or wrongly sized drawing never
        // reaches the caller's memory.
        std::vector<uint8_t> out;
        rgb &= 0xFFFFFF;
        switch (kind) {
        case 0:
            if (index < 0 || index >= FrameCount())
                return 0;
            FrameThumb(index, width, height, out);
            break;
        case 1:
            if (index < 0 || index >= PropCount())
                return 0;
            PropThumb(index, width, height, out);
            break;
        case 2:
            if (index < 0 || index >= AnimalCount())
                return 0;
            AnimalThumb(index, width, height, out);
            break;
        case 3:
            if (index < 0 || index >= AvatarCount())
                return 0;
            AvatarThumb(AvatarAt(index), width, height, out);
            break;
        case 4:
            // An item the catalogue does not hold has no tile, not an empty card.
            if (index < 0 || index >= StudioEyebrowCount())
                return 0;
            StudioThumb(0, index, rgb, width, height, out);
            break;
        case 5:
            if (index < 0 || index >= StudioMoustacheCount())
                return 0;
            StudioThumb(1, index, rgb, width, height, out);
            break;
        case 6:
            // There is a single lip item, so the index is not looked at.
            StudioThumb(2, 0, rgb, width, height, out);
            break;
        case 7:
            if (index < 0 || index >= tandro::fxbg::builtinCount())
                return 0;
            tandro::fxbg::builtinImage(index, width, height, out);
            break;
        default:
            return 0;
        }
        // The copy below writes out.size() bytes, so the size must match what the caller was told
        // to provide.
        if (out.size() != size_t(width) * size_t(height) * 4)
            return 0;
        std::memcpy(dst, out.data(), out.size());
        return 1;
    } catch (...) {
        return 0;
    }
}

uint32_t tdx_fx_avatar_background(int32_t avatar)
{
    return avatar >= 0 && avatar < AvatarCount() ? AvatarAt(avatar).background & 0xFFFFFF : 0x1A1A1A;
}

double tdx_fx_now_ms(void)
{
    // The origin is read before the current time. In the other order the very first call could
    // give a negative result.
    const auto o = origin();
    return std::chrono::duration<double, std::milli>(Clock::now() - o).count();
}

int32_t tdx_fx_log_pop(char *dst, int32_t capacity)
{
    // Room for at least one byte and the terminator is required.
    if (!dst || capacity < 2)
        return 0;
    std::lock_guard guard(g_logLock);
    if (g_logLines.empty())
        return 0;
    const std::string line = std::move(g_logLines.front());
    g_logLines.pop_front();
    // A line longer than the buffer is cut. It has already left the queue, so its tail cannot be
    // fetched by a second call.
    const size_t n = std::min(line.size(), size_t(capacity - 1));
    std::memcpy(dst, line.data(), n);
    dst[n] = 0;
    return 1;
}

int32_t tdx_fx_tier_decide(int32_t logical, int32_t physical, int32_t simd, int32_t gpu, uint64_t ramMB,
                           const char *envText, const char *settingText)
{
    using tandro::perf::Tier;
    Tier t;
    // Unknown core counts choose High, and a memory size of 0 passes the memory checks. With 8
    // logical and 4 physical cores, simd and gpu, 8192 MB gives High and 5000 MB gives Mid. One or
    // two physical cores give Low even with 8 logical ones.
    if (logical < 1)
        t = Tier::High;
    else if (logical < 3)
        t = Tier::Low;
    else if (physical == 1 || physical == 2)
        t = Tier::Low;
    else if (logical <= 4)
        t = simd && gpu && (ramMB == 0 || ramMB >= 4609) ? Tier::Mid : Tier::Low;
    else if (logical <= 7)
        t = Tier::Mid;
    else
        t = simd && gpu && (ramMB == 0 || ramMB >= 5632) ? Tier::High : Tier::Mid;
    // The hardware choice is only the fallback here: a tier named in either text replaces it.
    const uint64_t r = tandro::perf::Resolve(envText, settingText, t);
    const auto tier = int32_t(r & 0xFFFFFFFF), source = int32_t(r >> 32);
    g_tier.store(tier, std::memory_order_release);
    g_tierSource.store(source, std::memory_order_release);
    return tier;
}

int32_t tdx_fx_tier_is_low(void)
{
    return g_tier.load() == 0 ? 1 : 0;
}
int32_t tdx_fx_tier_source(void)
{
    return g_tierSource.load();
}

} // extern "C"
