#pragma once
// What a computer-sound share needs of the sound server: its sinks, the streams playing into
// them, and modules to load and unload. One call at a time on the main thread; a call on a
// server that went away fails (an empty answer or false).

#include "MediaSource.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tandro::platform {

// One application stream playing into a sink.
struct SoundStream
{
    uint32_t index = 0;
    QString sink;            // the sink's name
    uint32_t ownerModule = UINT32_MAX; // a module's own stream (a loopback), else none
    qint64 processId = 0;    // the playing process, 0 when the server does not know it
    QString application;
};

struct SoundModule
{
    uint32_t index = 0;
    QString name;
    QString argument;
};

class SoundServer
{
public:
    virtual ~SoundServer() = default;
    virtual bool connected() const = 0;
    virtual std::optional<QString> defaultSink() = 0;
    virtual bool hasSink(const QString &name) = 0;
    virtual std::optional<std::vector<SoundStream>> streams() = 0;
    virtual bool moveStream(uint32_t stream, const QString &sink) = 0;
    virtual std::optional<uint32_t> loadModule(const QString &name, const QString &argument) = 0;
    virtual bool unloadModule(uint32_t module) = 0;
    virtual std::optional<std::vector<SoundModule>> modules() = 0;
    // Capture of a source (a sink's monitor) as 10 ms blocks.
    virtual tandro::room::RoomResult<std::unique_ptr<tandro::room::AudioSource>> openCapture(const QString &source) = 0;
};

} // namespace tandro::platform
