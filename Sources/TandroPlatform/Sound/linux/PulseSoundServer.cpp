#include "PulseSoundServer.h"

#include "PulseLink.h"

#include "media/GstAudioSource.h"

#include <gst/gst.h>

namespace tandro::platform {

namespace {

struct Done
{
    bool finished = false;
    bool ok = false;
};

void onSuccess(pa_context *, int success, void *userdata)
{
    auto *d = static_cast<Done *>(userdata);
    d->ok = success != 0;
    d->finished = true;
}

QString text(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

} // namespace

PulseSoundServer::PulseSoundServer() = default;
PulseSoundServer::~PulseSoundServer() = default;

PulseLink *PulseSoundServer::link()
{
    if (!m_link || !m_link->ready() || pa_context_get_state(m_link->context()) != PA_CONTEXT_READY)
        m_link = std::make_unique<PulseLink>(2000);
    return m_link->ready() ? m_link.get() : nullptr;
}

bool PulseSoundServer::connected() const
{
    return const_cast<PulseSoundServer *>(this)->link() != nullptr;
}

std::optional<QString> PulseSoundServer::defaultSink()
{
    PulseLink *l = link();
    if (!l)
        return std::nullopt;
    struct Answer
    {
        Done done;
        QString sink;
    } a;
    auto cb = [](pa_context *, const pa_server_info *info, void *userdata) {
        auto *a = static_cast<Answer *>(userdata);
        if (info)
            a->sink = text(info->default_sink_name);
        a->done = {true, info != nullptr};
    };
    if (!l->wait(pa_context_get_server_info(l->context(), cb, &a)) || !a.done.ok)
        return std::nullopt;
    return a.sink;
}

bool PulseSoundServer::hasSink(const QString &name)
{
    PulseLink *l = link();
    if (!l || name.isEmpty())
        return false;
    struct Answer
    {
        bool found = false;
    } a;
    auto cb = [](pa_context *, const pa_sink_info *info, int eol, void *userdata) {
        if (!eol && info)
            static_cast<Answer *>(userdata)->found = true;
    };
    const QByteArray n = name.toUtf8();
    return l->wait(pa_context_get_sink_info_by_name(l->context(), n.constData(), cb, &a)) && a.found;
}

std::optional<std::vector<SoundStream>> PulseSoundServer::streams()
{
    PulseLink *l = link();
    if (!l)
        return std::nullopt;
    struct Answer
    {
        std::vector<SoundStream> streams;
        std::vector<std::pair<uint32_t, QString>> sinks;
        bool ended = false;
    } a;
    auto sinkCb = [](pa_context *, const pa_sink_info *info, int eol, void *userdata) {
        auto *a = static_cast<Answer *>(userdata);
        if (eol)
            a->ended = true;
        else if (info)
            a->sinks.emplace_back(info->index, text(info->name));
    };
    if (!l->wait(pa_context_get_sink_info_list(l->context(), sinkCb, &a)) || !a.ended)
        return std::nullopt;
    a.ended = false;
    auto cb = [](pa_context *, const pa_sink_input_info *info, int eol, void *userdata) {
        auto *a = static_cast<Answer *>(userdata);
        if (eol) {
            a->ended = true;
            return;
        }
        if (!info)
            return;
        SoundStream s;
        s.index = info->index;
        for (const auto &[index, name] : a->sinks)
            if (index == info->sink)
                s.sink = name;
        s.ownerModule = info->owner_module == PA_INVALID_INDEX ? UINT32_MAX : info->owner_module;
        s.processId = text(pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID)).toLongLong();
        s.application = text(pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_NAME));
        a->streams.push_back(s);
    };
    if (!l->wait(pa_context_get_sink_input_info_list(l->context(), cb, &a)) || !a.ended)
        return std::nullopt;
    return a.streams;
}

bool PulseSoundServer::moveStream(uint32_t stream, const QString &sink)
{
    PulseLink *l = link();
    if (!l)
        return false;
    Done d;
    const QByteArray n = sink.toUtf8();
    return l->wait(pa_context_move_sink_input_by_name(l->context(), stream, n.constData(), onSuccess, &d)) && d.ok;
}

std::optional<uint32_t> PulseSoundServer::loadModule(const QString &name, const QString &argument)
{
    PulseLink *l = link();
    if (!l)
        return std::nullopt;
    struct Answer
    {
        uint32_t index = PA_INVALID_INDEX;
    } a;
    auto cb = [](pa_context *, uint32_t idx, void *userdata) { static_cast<Answer *>(userdata)->index = idx; };
    const QByteArray n = name.toUtf8();
    const QByteArray arg = argument.toUtf8();
    if (!l->wait(pa_context_load_module(l->context(), n.constData(), arg.constData(), cb, &a)) ||
        a.index == PA_INVALID_INDEX)
        return std::nullopt;
    return a.index;
}

bool PulseSoundServer::unloadModule(uint32_t module)
{
    PulseLink *l = link();
    if (!l)
        return false;
    Done d;
    return l->wait(pa_context_unload_module(l->context(), module, onSuccess, &d)) && d.ok;
}

std::optional<std::vector<SoundModule>> PulseSoundServer::modules()
{
    PulseLink *l = link();
    if (!l)
        return std::nullopt;
    struct Answer
    {
        std::vector<SoundModule> modules;
        bool ended = false;
    } a;
    auto cb = [](pa_context *, const pa_module_info *info, int eol, void *userdata) {
        auto *a = static_cast<Answer *>(userdata);
        if (eol)
            a->ended = true;
        else if (info)
            a->modules.push_back({info->index, text(info->name), text(info->argument)});
    };
    if (!l->wait(pa_context_get_module_info_list(l->context(), cb, &a)) || !a.ended)
        return std::nullopt;
    return a.modules;
}

tandro::room::RoomResult<std::unique_ptr<tandro::room::AudioSource>> PulseSoundServer::openCapture(const QString &source)
{
    GstElement *src = gst_element_factory_make("pulsesrc", nullptr);
    if (!src)
        return tandro::room::roomError(tandro::room::RoomErrorKind::DeviceNotFound,
                                       QStringLiteral("GStreamer's sound-server source is not installed."));
    const QByteArray device = source.toUtf8();
    g_object_set(src, "device", device.constData(), "client-name", "tandro shared sound", nullptr);
    // The computer's sound keeps its two sides.
    return std::make_unique<tandro::room::GstAudioSource>(src, false, nullptr, 2);
}

} // namespace tandro::platform
