/*
 * Reads and raises a PulseAudio sink's volume with calls that wait for the server's answer. Each
 * public call opens its own PulseLink, resolves the id through findSink and works on that
 * snapshot, so no sink state is kept between calls. The libpulse callbacks write through a user
 * pointer into locals of the waiting function. When generated media are wanted, both calls return
 * before a connection is made.
 */
#include "MtAudioHardware.h"

#include "MediaDevices.h"

#include "PulseLink.h"

#include <pulse/pulseaudio.h>

#include <QElapsedTimer>

namespace {

using tandro::platform::PulseLink;


struct Sink
{
    QString name;
    pa_cvolume volume{};
    bool muted = false;
    bool hasVolume = false;
};

// The default sink is looked up only when the id is empty or unknown, so the id of an unplugged
// device still leads to a sink.
std::optional<Sink> findSink(PulseLink &link, const QString &uid)
{
    struct Query
    {
        std::optional<Sink> sink;
    };
    const auto byName = [&](const QString &name) -> std::optional<Sink> {
        Query q;
        const QByteArray raw = name.toUtf8();
        pa_operation *op = pa_context_get_sink_info_by_name(
            link.context(), raw.constData(),
            [](pa_context *, const pa_sink_info *info, int eol, void *user) {
                // libpulse also calls back with eol set and no info, at the end of the list or on
                // an error; q.sink then keeps what it had, and an unknown name ends as nullopt.
                if (eol || !info)
                    return;
                static_cast<Query *>(user)->sink = Sink{QString::fromUtf8(info->name), info->volume, info->mute != 0, info->volume.channels > 0};
            },
            &q);
        link.wait(op);
        return q.sink;
    };
    if (!uid.isEmpty())
        if (auto sink = byName(uid))
            return sink;
    QString fallback;
    pa_operation *op = pa_context_get_server_info(
        link.context(),
        [](pa_context *, const pa_server_info *info, void *user) {
            if (info && info->default_sink_name)
                *static_cast<QString *>(user) = QString::fromUtf8(info->default_sink_name);
        },
        &fallback);
    if (!link.wait(op) || fallback.isEmpty())
        return std::nullopt;
    return byName(fallback);
}

class PulseHardware : public MtAudioHardware
{
public:
    std::optional<Output> output(const QString &uid) const override
    {
        // Generated media play nowhere: the machine's own speaker is not theirs to judge.
        if (tandro::room::MediaDevices::generatedMediaWanted())
            return std::nullopt;
        PulseLink link;
        if (!link.ready())
            return std::nullopt;
        const auto sink = findSink(link, uid);
        if (!sink)
            return std::nullopt;
        Output out{sink->name, std::nullopt, sink->muted};
        // A sink averaging 32768 over its channels reads as 0.5, since PA_VOLUME_NORM is 65536.
        if (sink->hasVolume && sink->volume.channels > 0)
            out.volume = double(pa_cvolume_avg(&sink->volume)) / double(PA_VOLUME_NORM);
        return out;
    }

    bool turnUpSpeakerVolume(const QString &uid) override
    {
        if (tandro::room::MediaDevices::generatedMediaWanted())
            return false;
        PulseLink link;
        if (!link.ready())
            return false;
        const auto sink = findSink(link, uid);
        if (!sink || !sink->hasVolume || sink->volume.channels == 0)
            return false;
        const QByteArray name = sink->name.toUtf8();
        bool result = true;
        struct Done
        {
            bool finished = false;
            bool success = false;
        };
        // Turns one asynchronous request into a yes or no: a request that could not be issued, did
        // not finish or was refused counts as false.
        const auto apply = [&](auto start) {
            Done d;
            pa_operation *op = start(&d);
            if (!op)
                return false;
            link.runUntil([&] { return d.finished; });
            pa_operation_unref(op);
            return d.finished && d.success;
        };
        const pa_context_success_cb_t note = [](pa_context *, int success, void *user) {
            auto *d = static_cast<Done *>(user);
            d->finished = true;
            d->success = success != 0;
        };
        // A sink that is unmuted and at 0.5 or above needs neither request, and the result stays
        // true.
        if (sink->muted)
            result = apply([&](Done *d) { return pa_context_set_sink_mute_by_name(link.context(), name.constData(), 0, note, d); });
        // Channels at 13107 average 0.2, so every channel is set to 32768; one at 0.7 is left
        // alone.
        if (double(pa_cvolume_avg(&sink->volume)) / double(PA_VOLUME_NORM) < 0.5) {
            pa_cvolume half = sink->volume;
            pa_cvolume_set(&half, half.channels, PA_VOLUME_NORM / 2);
            // apply stands before the && so that the volume is still raised when unmuting failed.
            result = apply([&](Done *d) {
                         return pa_context_set_sink_volume_by_name(link.context(), name.constData(), &half, note, d);
                     }) && result;
        }
        return result;
    }
};

} // namespace

MtAudioHardware &MtAudioHardware::system()
{
    static PulseHardware hardware;
    return hardware;
}
