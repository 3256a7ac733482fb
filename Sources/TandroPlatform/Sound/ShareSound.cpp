/*
 * Routes sound through two server modules, a null sink and a loopback, and keeps enough state to
 * reverse it. A non-empty m_shareSink is what counts as running. Starting first clears leftovers,
 * writes the record, loads the modules and then lets follow() move the streams; later follow()
 * calls pick up newcomers and keep m_moved, m_released and the record current. Stopping works from
 * that memory, while recover() has only the record and the modules' arguments to go by.
 */
#include "ShareSound.h"

#include "linux/PulseSoundServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace tandro::platform {

namespace {

QString monitorOf(const QString &sink)
{
    return sink + QStringLiteral(".monitor");
}

// Only modules that name our sink are ours: another program's modules are never touched.
bool namesSink(const SoundModule &m, const QString &sink)
{
    // The first pattern finds the null sink, the second the loopback that reads its monitor.
    return m.argument.contains(QStringLiteral("sink_name=") + sink) ||
           m.argument.contains(QStringLiteral("source=") + monitorOf(sink));
}

} // namespace

ShareSound::ShareSound(std::unique_ptr<SoundServer> server, QString recordPath, qint64 ownProcess)
    : m_server(std::move(server))
    , m_recordPath(std::move(recordPath))
    , m_ownProcess(ownProcess)
{
}

std::unique_ptr<ShareSound> ShareSound::makeDefault(const QString &recordPath)
{
    return std::make_unique<ShareSound>(std::make_unique<PulseSoundServer>(), recordPath,
                                        QCoreApplication::applicationPid());
}

ShareSound::~ShareSound()
{
    // The server is still alive here, since members are destroyed after this body has run.
    stop();
}

bool ShareSound::keeps(const SoundStream &s) const
{
    // Process id 0 means unknown, so such a stream is not taken for this app's own.
    if (s.processId != 0 && s.processId == m_ownProcess)
        return true;
    // The loopback's own playback must stay on the user's output: moved onto the share sink, it
    // would feed the sink's monitor back into itself.
    if (std::find(m_modules.begin(), m_modules.end(), s.ownerModule) != m_modules.end())
        return true;
    if (m_released.contains(s.index))
        return true;
    return s.sink == m_shareSink;
}

void ShareSound::save() const
{
    if (m_recordPath.isEmpty())
        return;
    // JSON keys are strings, so stream 12 taken from "speakers" is stored as "12":"speakers" and
    // looked up the same way in recover().
    QJsonObject moved;
    for (const auto &[stream, sink] : m_moved)
        moved.insert(QString::number(stream), sink);
    const QJsonObject o{{QStringLiteral("sink"), m_shareSink},
                        {QStringLiteral("output"), m_output},
                        {QStringLiteral("moved"), moved}};
    QDir().mkpath(QFileInfo(m_recordPath).absolutePath());
    // QSaveFile replaces the old record only on commit, so an interrupted write leaves the
    // previous one whole.
    QSaveFile f(m_recordPath);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
        f.commit();
    }
}

void ShareSound::recover()
{
    // While a share runs, the record describes live routing, and undoing it would tear that share
    // down.
    if (m_recordPath.isEmpty() || running())
        return;
    QFile f(m_recordPath);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    // Without the server the record waits for the next try.
    if (!m_server->connected())
        return;
    const QString sink = o.value(QStringLiteral("sink")).toString();
    if (sink.startsWith(QStringLiteral("tandro_share_")) && m_server->hasSink(sink)) {
        const QJsonObject moved = o.value(QStringLiteral("moved")).toObject();
        const QString output = o.value(QStringLiteral("output")).toString();
        // A stream goes back to its recorded sink if that still exists, else to the recorded
        // output, else to the current default. With none of these it is not moved here.
        const QString fallback = m_server->hasSink(output) ? output : m_server->defaultSink().value_or(QString());
        for (const SoundStream &s : m_server->streams().value_or(std::vector<SoundStream>{})) {
            if (s.sink != sink)
                continue;
            const QString from = moved.value(QString::number(s.index)).toString();
            const QString to = !from.isEmpty() && m_server->hasSink(from) ? from : fallback;
            if (!to.isEmpty())
                m_server->moveStream(s.index, to);
        }
    }
    // This runs even if the sink itself is gone, because its loopback module may still be loaded.
    if (!sink.isEmpty()) {
        auto mods = m_server->modules().value_or(std::vector<SoundModule>{});
        // The loopback first: it plays from the sink's monitor.
        std::sort(mods.begin(), mods.end(), [](const SoundModule &a, const SoundModule &b) { return a.index > b.index; });
        for (const SoundModule &m : mods)
            if (namesSink(m, sink))
                m_server->unloadModule(m.index);
    }
    QFile::remove(m_recordPath);
}

std::optional<QString> ShareSound::start(QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<QString> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // A second start changes nothing and returns the same monitor.
    if (running())
        return monitorOf(m_shareSink);
    if (!m_server->connected())
        return fail(QStringLiteral("no sound server"));
    // This must come before m_shareSink is set, or recover() would see a running share and return,
    // and before save() overwrites the old record.
    recover();
    const auto output = m_server->defaultSink();
    if (!output || output->isEmpty())
        return fail(QStringLiteral("the sound server has no output"));
    m_output = *output;
    m_shareSink = QStringLiteral("tandro_share_") + QString::number(m_ownProcess);
    // Written before loading, so a crash in between is still undone.
    save();
    const auto sinkModule =
        m_server->loadModule(QStringLiteral("module-null-sink"),
                             QStringLiteral("sink_name=") + m_shareSink +
                                 QStringLiteral(" channels=2 channel_map=front-left,front-right"
                                                " sink_properties=device.description=Tandro-shared-sound"));
    if (!sinkModule) {
        // Nothing was loaded yet, so clearing the name and the record is the whole undo.
        m_shareSink.clear();
        QFile::remove(m_recordPath);
        return fail(QStringLiteral("the sound server cannot make a sink for the share"));
    }
    m_modules.push_back(*sinkModule);
    // Both ends are pinned, so the loopback keeps reading the share's monitor and playing to the
    // output noted above.
    const auto loop = m_server->loadModule(QStringLiteral("module-loopback"),
                                           QStringLiteral("source=") + monitorOf(m_shareSink) +
                                               QStringLiteral(" sink=") + m_output +
                                               QStringLiteral(" source_dont_move=true sink_dont_move=true latency_msec=40"));
    if (!loop) {
        // m_modules holds just the null sink at this point, and stop() unloads that much.
        stop();
        return fail(QStringLiteral("the sound server cannot play the shared sound back"));
    }
    m_modules.push_back(*loop);
    // On failure follow() has already cleared the state in memory; the record stays on disk for a
    // later recover().
    if (!follow())
        return fail(QStringLiteral("the sound server went away"));
    return monitorOf(m_shareSink);
}

bool ShareSound::follow()
{
    if (!running())
        return true;
    const auto streams = m_server->streams();
    if (!streams) {
        m_shareSink.clear();
        m_modules.clear();
        m_moved.clear();
        m_released.clear();
        return false;
    }
    bool changed = false;
    for (auto it = m_moved.begin(); it != m_moved.end();) {
        const auto s = std::find_if(streams->begin(), streams->end(),
                                    [&](const SoundStream &x) { return x.index == it->first; });
        // Gone, or moved elsewhere by the user: no longer ours to bring back.
        if (s == streams->end() || s->sink != m_shareSink) {
            // A stream the user moved to another sink is remembered so that keeps() leaves it
            // there; one that ended needs no entry.
            if (s != streams->end())
                m_released.insert(it->first);
            it = m_moved.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    // This pass has to follow the one above: without the fresh m_released entries it would pull
    // back streams the user has just moved away.
    for (const SoundStream &s : *streams) {
        if (keeps(s))
            continue;
        if (m_server->moveStream(s.index, m_shareSink)) {
            // The list was read before the move, so s.sink still names the origin. A refused move
            // is not recorded and is tried again at the next call.
            m_moved[s.index] = s.sink;
            changed = true;
        }
    }
    if (changed)
        save();
    return true;
}

void ShareSound::stop()
{
    if (!running())
        return;
    // A server out of reach keeps the record: the next start undoes what it still holds.
    const bool reachable = m_server->connected();
    const auto streams = m_server->streams().value_or(std::vector<SoundStream>{});
    // Walking the server's list instead of m_moved also catches streams that reached the share
    // sink by other means; having no known origin, they go to m_output.
    for (const SoundStream &s : streams) {
        if (s.sink != m_shareSink)
            continue;
        const auto from = m_moved.find(s.index);
        const QString to = from != m_moved.end() && m_server->hasSink(from->second) ? from->second : m_output;
        m_server->moveStream(s.index, to);
    }
    // Streams are moved off first, so each returns to its own origin before the sink disappears.
    unloadOurs();
    m_shareSink.clear();
    m_moved.clear();
    m_released.clear();
    if (!m_recordPath.isEmpty() && reachable)
        QFile::remove(m_recordPath);
}

void ShareSound::unloadOurs()
{
    // Reverse load order: the loopback goes before the sink whose monitor it reads.
    for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it)
        m_server->unloadModule(*it);
    m_modules.clear();
}

tandro::room::RoomResult<std::unique_ptr<tandro::room::AudioSource>> ShareSound::openCapture()
{
    if (!running())
        return tandro::room::roomError(tandro::room::RoomErrorKind::InvalidParameter,
                                       QStringLiteral("The computer's sound is not routed."));
    return m_server->openCapture(monitorOf(m_shareSink));
}

} // namespace tandro::platform
