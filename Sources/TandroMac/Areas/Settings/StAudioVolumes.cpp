/*
 * Reads and sets the volume of a speaker or microphone on the sound server through libpulse. Both
 * calls open their own short-lived link, let find() turn the device id into the server's name and
 * per-channel volumes, and wait for the reply, so they block the calling thread. The object behind
 * shared() sits in one process-wide slot, built on first use unless install() has filled it.
 */
#include "StAudioVolumes.h"

#include "PulseLink.h"

#include <pulse/pulseaudio.h>

#include <QElapsedTimer>

#include <algorithm>

namespace {

using Link = tandro::platform::PulseLink;
// At most a second: a server that hangs must not hang the page.
constexpr int kLimitMs = 1000;

struct Device
{
    QByteArray name;
    pa_cvolume volume{};
};

// Works in two steps: an empty id is first resolved to the server's default sink or source name,
// then the device is looked up by that name. Yields nothing when there is no default, or when no
// device with at least one channel is reported.
std::optional<Device> find(Link &link, bool input, const QString &id)
{
    QByteArray name = id.toUtf8();
    if (name.isEmpty()) {
        struct Ask
        {
            bool input;
            QByteArray name;
        } ask{input, {}};
        link.wait(pa_context_get_server_info(
            link.context(),
            [](pa_context *, const pa_server_info *info, void *user) {
                auto *a = static_cast<Ask *>(user);
                const char *n = info ? (a->input ? info->default_source_name : info->default_sink_name) : nullptr;
                if (n)
                    a->name = n;
            },
            &ask));
        name = ask.name;
    }
    if (name.isEmpty())
        return std::nullopt;
    std::optional<Device> out;
    pa_operation *op = nullptr;
    if (input) {
        op = pa_context_get_source_info_by_name(
            link.context(), name.constData(),
            [](pa_context *, const pa_source_info *info, int eol, void *user) {
                // The server ends its reply with an extra call where eol is set and info is null,
                // so only a real entry is copied. The copy is needed because info is valid only
                // during the callback.
                if (!eol && info && info->volume.channels > 0)
                    *static_cast<std::optional<Device> *>(user) = Device{info->name, info->volume};
            },
            &out);
    } else {
        op = pa_context_get_sink_info_by_name(
            link.context(), name.constData(),
            [](pa_context *, const pa_sink_info *info, int eol, void *user) {
                if (!eol && info && info->volume.channels > 0)
                    *static_cast<std::optional<Device> *>(user) = Device{info->name, info->volume};
            },
            &out);
    }
    link.wait(op);
    return out;
}

class PulseVolumes : public StAudioVolumes
{
public:
    std::optional<double> volume(bool input, const QString &id) const override
    {
        Link link(kLimitMs);
        if (!link.ready())
            return std::nullopt;
        const auto d = find(link, input, id);
        if (!d)
            return std::nullopt;
        // Channels are averaged into one number: left at 65536 and right at 32768 give 49152, so
        // 0.75.
        return double(pa_cvolume_avg(&d->volume)) / double(PA_VOLUME_NORM);
    }

    bool setVolume(bool input, const QString &id, double level) override
    {
        Link link(kLimitMs);
        if (!link.ready())
            return false;
        const auto d = find(link, input, id);
        if (!d)
            return false;
        pa_cvolume v = d->volume;
        // Every channel gets the same value, which evens out any left-right balance; a level of
        // 0.25 becomes 16384.
        pa_cvolume_set(&v, v.channels, pa_volume_t(std::clamp(level, 0.0, 1.0) * PA_VOLUME_NORM));
        struct Done
        {
            bool finished = false;
            bool ok = false;
        } done;
        const pa_context_success_cb_t note = [](pa_context *, int success, void *user) {
            auto *r = static_cast<Done *>(user);
            r->finished = true;
            r->ok = success != 0;
        };
        pa_operation *op =
            input ? pa_context_set_source_volume_by_name(link.context(), d->name.constData(), &v, note, &done)
                  : pa_context_set_sink_volume_by_name(link.context(), d->name.constData(), &v, note, &done);
        link.wait(op);
        // Stays false unless the server's answer reported success.
        return done.ok;
    }
};

std::unique_ptr<StAudioVolumes> &volumesSlot()
{
    static std::unique_ptr<StAudioVolumes> volumes;
    return volumes;
}

} // namespace

StAudioVolumes &StAudioVolumes::shared()
{
    auto &s = volumesSlot();
    if (!s)
        s = std::make_unique<PulseVolumes>();
    return *s;
}

// The previous object is destroyed here, so a reference taken earlier from shared() must not be
// used afterwards. Installing null makes the next shared() build the libpulse one again.
void StAudioVolumes::install(std::unique_ptr<StAudioVolumes> volumes)
{
    volumesSlot() = std::move(volumes);
}
