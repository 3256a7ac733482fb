/*
 * Offers the naming rules to C callers and adds two audio helpers, a gate that decides between
 * local and far voice and a level meter. Text functions decode their UTF-8 arguments, call the
 * matching rule and write the result through guarded, while those that return a number catch
 * failures themselves, because no exception may cross into C. Only the gate keeps state between
 * calls, in a handle that the caller creates, updates and frees.
 */
#include "tdx_rc_core.h"

#include "RcNaming.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace tandro::lrec::detail;

// A new gate starts on the far side. pendingSince is when the wait for a switch began, with 0
// meaning that none is running, so the clock passed in should stay above 0.
struct tdx_rc_gate
{
    bool local = false;
    int64_t pendingSince = 0;
};

namespace {

// Runs a text function with every failure (memory) turned into -1 and an empty buffer.
template <typename F> int guarded(char *out, size_t size, F &&make) noexcept
{
    try {
        return Put(make(), out, size);
    } catch (...) {
        // Put may not have run when make() throws, so the buffer is emptied here.
        if (out && size)
            out[0] = '\0';
        return -1;
    }
}

} // namespace

extern "C" {

int tdx_rc_meeting_folder_name(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                               const char *topic, char *out, size_t size)
{
    return guarded(out, size,
                   [&] { return MeetingFolderName(year, month, day, hour, minute, second, FromUtf8(topic)); });
}

int tdx_rc_with_counter(const char *name, int32_t n, char *out, size_t size)
{
    return guarded(out, size, [&] { return WithCounter(FromUtf8(name), n); });
}

int tdx_rc_parse_folder_name(const char *name, int32_t *year, int32_t *month, int32_t *day, int32_t *hour,
                             int32_t *minute, int32_t *second, char *topic, size_t topicSize)
{
    try {
        const FolderNameParts p = ParseFolderName(FromUtf8(name));
        // Null targets are skipped, so a caller can ask for some fields only. The values are
        // written even if the name doesn't match, so the return value must be checked before using
        // them.
        for (auto [to, v] : {std::pair{year, p.year},
                             {month, p.month},
                             {day, p.day},
                             {hour, p.hour},
                             {minute, p.minute},
                             {second, p.second}})
            if (to)
                *to = v;
        // A topic too long for the buffer leaves it empty; the return value still tells only
        // whether the name matched.
        if (topic && topicSize)
            Put(p.topic, topic, topicSize);
        return p.ok ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int tdx_rc_video_name(int32_t n, char *out, size_t size)
{
    return guarded(out, size, [&] { return VideoName(n); });
}

int32_t tdx_rc_video_number(const char *name)
{
    try {
        return VideoNumber(FromUtf8(name));
    } catch (...) {
        return 0;
    }
}

int tdx_rc_info_text(const char *topic, const char *meetingId, int32_t year, int32_t month, int32_t day, int32_t hour,
                     int32_t minute, int32_t second, char *out, size_t size)
{
    return guarded(out, size, [&] {
        return InfoText(FromUtf8(topic), FromUtf8(meetingId), year, month, day, hour, minute, second);
    });
}

int tdx_rc_add_root(const char *list, const char *root, size_t max, char *out, size_t size)
{
    return guarded(out, size, [&] {
        Text joined;
        // With the list "a|b" and the root "c" this gives "c|a|b". A refused root still returns
        // the list, with its blank entries removed.
        for (const Text &r : AddRoot(SplitRoots(FromUtf8(list)), FromUtf8(root), max)) {
            if (r.empty())
                continue;
            if (!joined.empty())
                joined.push_back(U'|');
            joined += r;
        }
        return joined;
    });
}

int tdx_rc_same_path(const char *a, const char *b)
{
    try {
        return SamePath(FromUtf8(a), FromUtf8(b)) ? 1 : 0;
    } catch (...) {
        // A failure reads as two different paths.
        return 0;
    }
}

int tdx_rc_initials(const char *name, char *out, size_t size)
{
    return guarded(out, size, [&] { return Initials(FromUtf8(name)); });
}

tdx_rc_gate *tdx_rc_gate_new(void)
{
    return new (std::nothrow) tdx_rc_gate;
}

void tdx_rc_gate_free(tdx_rc_gate *gate)
{
    delete gate;
}

// Switches sides only after the other side alone has been heard for a while. Say the gate is far
// and only local voice is fresh from 1000 on: that call starts the wait, 1499 still returns 0 and
// 1500 returns 1. Switching back takes 800 instead of 500.
int tdx_rc_gate_update(tdx_rc_gate *gate, int64_t now, int64_t localVoice, int64_t farVoice)
{
    if (!gate)
        return 0;
    // A voice counts as fresh up to and including 300 after its last time; a time of 0 or less
    // means not heard.
    const bool localFresh = localVoice > 0 && now - localVoice <= 300;
    const bool farFresh = farVoice > 0 && now - farVoice <= 300;
    const bool cond = gate->local ? (farFresh && !localFresh) : (localFresh && !farFresh);
    // Also taken when both sides are fresh or both silent: the gate holds its side, and any
    // interruption makes the wait start over.
    if (!cond) {
        gate->pendingSince = 0;
        return gate->local ? 1 : 0;
    }
    if (gate->pendingSince == 0)
        gate->pendingSince = now;
    if (now - gate->pendingSince < (gate->local ? 800 : 500))
        return gate->local ? 1 : 0;
    gate->local = !gate->local;
    // Without this the next switch would measure its wait from the old start.
    gate->pendingSince = 0;
    return gate->local ? 1 : 0;
}

float tdx_rc_dbfs(const float *samples, int32_t count)
{
    // Also keeps the division below from dividing by zero.
    if (!samples || count < 1)
        return -100.0f;
    double sum = 0;
    for (int32_t i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    const double rms = std::sqrt(sum / count);
    // 0.00001 is exactly -100 dB, so the floor joins the curve without a step and log10 never sees
    // 0. A steady 0.5 gives about -6, and 1.0 gives 0.
    if (rms <= 0.00001)
        return -100.0f;
    return std::max(-100.0f, static_cast<float>(20.0 * std::log10(rms)));
}

} // extern "C"
