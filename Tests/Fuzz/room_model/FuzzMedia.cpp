// Do-nothing media for the room model's fuzz target, in place of what needs GStreamer pipelines
// or devices: send branches that are ready at once, receive branches that never arrive (the
// peers stand in and make no streams), the test devices, and peers that report no statistics.

#include "LkPeer.h"
#include "LkReceiver.h"
#include "LkSender.h"
#include "AudioBuffer.h"
#include "LkFrameCrypt.h"
#include "MediaDevices.h"
#include "fake/FakeMediaDevices.h"

#include <cstdlib>

namespace tandro::livekit {

void LkPeer::requestStats(StatsReply) {}

} // namespace tandro::livekit

namespace tandro::room {

namespace {
// Stands for the send branch's appsrc so that the sender counts as made; never dereferenced.
char g_src;

std::unique_ptr<MediaDevices> &slot()
{
    static std::unique_ptr<MediaDevices> devices;
    return devices;
}
} // namespace

bool MediaDevices::generatedMediaWanted()
{
    return true;
}

MediaDevices &MediaDevices::shared()
{
    auto &s = slot();
    if (!s)
        s = std::make_unique<FakeMediaDevices>();
    return *s;
}

void MediaDevices::install(std::unique_ptr<MediaDevices> devices)
{
    slot() = std::move(devices);
}

LkSender::LkSender(tandro::livekit::LkPeer &, Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    m_src = reinterpret_cast<GstElement *>(&g_src);
    m_ready = true;
    for (size_t i = 0; i < std::max<size_t>(1, m_options.layers.size()); ++i)
        m_layerStates.push_back(std::make_unique<LayerState>());
}

LkSender::~LkSender() = default;

std::vector<std::pair<LkSender::Layer, uint32_t>> LkSender::ssrcs() const
{
    return {};
}

void LkSender::detach()
{
    m_src = nullptr;
}

void LkSender::setLayerActive(size_t index, bool active)
{
    std::lock_guard guard(m_lock);
    if (!m_src || m_options.layers.size() < 2 || index >= m_layerStates.size())
        return;
    m_layerStates[index]->active.store(active);
}

std::vector<LkSender::LayerFigures> LkSender::figures() const
{
    std::vector<LayerFigures> all;
    for (size_t i = 0; i < m_layerStates.size(); ++i) {
        LayerFigures f;
        if (i < m_options.layers.size())
            f.layer = m_options.layers[i];
        f.active = m_layerStates[i]->active.load();
        all.push_back(f);
    }
    return all;
}

void LkSender::render(const AudioBuffer &) {}
void LkSender::onFrame(const VideoFrame &) {}

// The stand-in peers make no streams, so no branch is ever attached: reaching one is a fault.
std::shared_ptr<LkReceiver> LkReceiver::attach(GstElement *, GstPad *, const QString &, std::shared_ptr<LkCryptContext>)
{
    std::abort();
}
LkReceiver::~LkReceiver() = default;
void LkReceiver::bind(std::shared_ptr<RemoteAudioTrack>) {}
void LkReceiver::bind(std::shared_ptr<RemoteVideoTrack>) {}
void LkReceiver::unbind() {}
bool LkReceiver::isBound() const
{
    return false;
}
uint64_t LkReceiver::decoded() const
{
    return 0;
}
void LkReceiver::setSenderEncryption(EncryptionType) {}
void LkReceiver::watchPicture(bool) {}

} // namespace tandro::room
