#pragma once
// The sound server through libpulse (PulseAudio, or PipeWire's Pulse server): one connection
// held for the share's length; each question waits at most two seconds.

#include "../SoundServer.h"

#include <memory>

namespace tandro::platform {

class PulseLink;

class PulseSoundServer final : public SoundServer
{
public:
    PulseSoundServer();
    ~PulseSoundServer() override;

    bool connected() const override;
    std::optional<QString> defaultSink() override;
    bool hasSink(const QString &name) override;
    std::optional<std::vector<SoundStream>> streams() override;
    bool moveStream(uint32_t stream, const QString &sink) override;
    std::optional<uint32_t> loadModule(const QString &name, const QString &argument) override;
    bool unloadModule(uint32_t module) override;
    std::optional<std::vector<SoundModule>> modules() override;
    tandro::room::RoomResult<std::unique_ptr<tandro::room::AudioSource>> openCapture(const QString &source) override;

private:
    // A link that failed is made again once per question, so a restarted server is found.
    PulseLink *link();
    std::unique_ptr<PulseLink> m_link;
};

} // namespace tandro::platform
