/*
 * Keeps a pretend sound server in a State that the test and the server object share, so a test can
 * change it or inspect it after handing the server over. Queries and changes act on that state
 * directly and fail while it is marked unreachable. Requests to move, load, unload or capture are
 * logged before any check, so refused ones show up in the log too.
 */
#pragma once
// An in-memory sound server for tests: sinks, streams and modules, a switch that takes it
// away, and what it was asked to do.

#include "../SoundServer.h"

#include <QStringList>

#include <algorithm>
#include <set>

namespace tandro::platform {

class FakeSoundServer final : public SoundServer
{
public:
    struct State
    {
        bool reachable = true;
        // Makes loading fail while the server otherwise still answers, unlike an unreachable one.
        bool refuseLoad = false;
        QString defaultSink = QStringLiteral("speakers");
        std::set<QString> sinks{QStringLiteral("speakers")};
        std::vector<SoundStream> streams;
        std::vector<SoundModule> modules;
        // Indexes only go up and are not reused, so a later module has the higher one;
        // ShareSound::recover() relies on that order to unload a loopback before its sink.
        uint32_t nextModule = 20;
        QStringList calls;
    };

    explicit FakeSoundServer(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }

    bool connected() const override { return m_state->reachable; }
    std::optional<QString> defaultSink() override
    {
        return m_state->reachable ? std::optional(m_state->defaultSink) : std::nullopt;
    }
    bool hasSink(const QString &name) override { return m_state->reachable && m_state->sinks.contains(name); }
    std::optional<std::vector<SoundStream>> streams() override
    {
        return m_state->reachable ? std::optional(m_state->streams) : std::nullopt;
    }
    bool moveStream(uint32_t stream, const QString &sink) override
    {
        m_state->calls << QStringLiteral("move %1 %2").arg(stream).arg(sink);
        // hasSink() is also false while unreachable, so this one test covers both a missing sink
        // and a missing server.
        if (!hasSink(sink))
            return false;
        for (SoundStream &s : m_state->streams)
            if (s.index == stream) {
                s.sink = sink;
                return true;
            }
        return false;
    }
    std::optional<uint32_t> loadModule(const QString &name, const QString &argument) override
    {
        m_state->calls << QStringLiteral("load ") + name;
        if (!m_state->reachable || m_state->refuseLoad)
            return std::nullopt;
        const uint32_t index = m_state->nextModule++;
        m_state->modules.push_back({index, name, argument});
        // The sink's name is read from the first parameter: "sink_name=tandro_share_7 channels=2"
        // adds "tandro_share_7". Other modules are merely listed; a loopback gets no stream of its
        // own here.
        if (name == QLatin1String("module-null-sink"))
            m_state->sinks.insert(argument.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('='), 1));
        return index;
    }
    bool unloadModule(uint32_t module) override
    {
        m_state->calls << QStringLiteral("unload %1").arg(module);
        if (!m_state->reachable)
            return false;
        const auto it = std::find_if(m_state->modules.begin(), m_state->modules.end(),
                                     [module](const SoundModule &m) { return m.index == module; });
        if (it == m_state->modules.end())
            return false;
        // The name is parsed as in loadModule(), so the sink removed is the one that load added. A
        // stream left behind lands on the default sink, not its origin, which lets a test tell
        // whether it was moved back before the unload.
        if (it->name == QLatin1String("module-null-sink")) {
            // As the server does: streams left on a sink that goes fall back to the default.
            const QString sink = it->argument.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('='), 1);
            m_state->sinks.erase(sink);
            for (SoundStream &s : m_state->streams)
                if (s.sink == sink)
                    s.sink = m_state->defaultSink;
        }
        m_state->modules.erase(it);
        return true;
    }
    std::optional<std::vector<SoundModule>> modules() override
    {
        return m_state->reachable ? std::optional(m_state->modules) : std::nullopt;
    }
    tandro::room::RoomResult<std::unique_ptr<tandro::room::AudioSource>> openCapture(const QString &source) override
    {
        // The logged source name is all a test gets from a capture, as the result is an error in
        // each case.
        m_state->calls << QStringLiteral("capture ") + source;
        return tandro::room::roomError(tandro::room::RoomErrorKind::DeviceNotFound,
                                       QStringLiteral("The fake server captures nothing."));
    }

private:
    std::shared_ptr<State> m_state;
};

} // namespace tandro::platform
