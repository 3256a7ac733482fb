#include "MtTileLayers.h"

#include "CameraSettings.h"
#include "RoomClient.h"
#include "SettingsStore.h"
#include "TdxLog.h"

#include <algorithm>

using tandro::room::RemoteTrackPublication;
using tandro::room::RoomResult;

MtTileLayers::MtTileLayers(MtTileLayersHost &host, const SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_settings(settings)
{
}

bool MtTileLayers::s54Off(const SettingsStore &settings)
{
    return !CameraSettings::read(settings).tileLayers ||
           qEnvironmentVariable("TANDRO_S54_OFF").startsWith(QLatin1Char('1'));
}

std::vector<MtTileLayersHost::CameraPublication> MtTileLayers::cameraPublications(tandro::room::RoomClient &room)
{
    std::vector<MtTileLayersHost::CameraPublication> out;
    for (const auto &participant : room.remoteParticipants()) {
        if (!participant || participant->identity().isEmpty())
            continue;
        for (const auto &pub : participant->trackPublications()) {
            if (pub->source() != tandro::room::TrackSource::Camera)
                continue;
            if (auto remote = std::dynamic_pointer_cast<RemoteTrackPublication>(pub))
                out.push_back({participant->identity(), remote});
            break;
        }
    }
    return out;
}

void MtTileLayers::setLayout(QSet<QString> layoutIds, std::vector<MtTileBox> boxes)
{
    m_layoutIds = std::move(layoutIds);
    m_boxes = std::move(boxes);
}

void MtTileLayers::queueReport()
{
    if (m_queued || !m_host.inRoom())
        return;
    m_queued = true;
    QPointer<MtTileLayers> self(this);
    m_host.after(0.03, [self] {
        if (self)
            self->reportTiles();
    });
}

void MtTileLayers::reset()
{
    m_layoutIds.clear();
    m_boxes.clear();
    m_tiles.clear();
    m_queued = false;
    ++m_timerGen;
    m_failed = false;
}

void MtTileLayers::reportTiles()
{
    m_queued = false;
    if (!m_host.inRoom() || !m_host.roomConnected() || s54Off(m_settings))
        return;
    const bool away = m_host.windowAway();
    const double scale = m_host.backingScale();

    std::map<QString, std::shared_ptr<RemoteTrackPublication>> pubs;
    for (const auto &cam : m_host.cameraPublications())
        if (!cam.identity.isEmpty() && cam.publication)
            pubs.emplace(cam.identity, cam.publication);

    std::vector<TileView> views;
    if (!pubs.empty()) {
        for (const MtStageTile &tile : m_host.stageTiles()) {
            if (tile.isSelf || tile.isScreen || !pubs.contains(tile.identity))
                continue;
            TileView v{tile.identity, MtS54::TileState::Shown};
            if (away) {
                v.state = MtS54::TileState::Away;
                v.measured = true;
            } else if (const auto box = std::find_if(m_boxes.begin(), m_boxes.end(),
                                                     [&](const MtTileBox &b) { return b.id == tile.id; });
                       box != m_boxes.end()) {
                if (box->w < 2 || box->h < 2)
                    continue;
                v.physW = int(box->w * scale + 0.5);
                v.physH = int(box->h * scale + 0.5);
                v.stage = box->stage;
                v.measured = true;
            } else {
                v.measured = m_layoutIds.contains(tile.id);
                v.state = v.measured ? MtS54::TileState::Hidden : MtS54::TileState::Shown;
            }
            views.push_back(v);
        }
    }

    const qint64 now = m_host.nowMs();
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        const bool seen = std::any_of(views.begin(), views.end(), [&](const TileView &v) { return v.id == it->first; });
        if (seen) {
            ++it;
        } else if (pubs.contains(it->first)) {
            it->second.deb = {};
            ++it;
        } else {
            it = m_tiles.erase(it);
        }
    }

    const MtPerfTierKind tier = m_host.perfTier();
    const bool low = tier == MtPerfTierKind::Low;
    const auto shownCount = std::count_if(
        views.begin(), views.end(), [](const TileView &v) { return v.state == MtS54::TileState::Shown && v.measured; });
    const bool crowded = low && shownCount > 4;

    std::optional<qint64> minWait;
    for (const TileView &v : views) {
        const auto &pub = pubs.at(v.id);
        MtS54Tile e = m_tiles.contains(v.id) ? m_tiles.at(v.id) : MtS54Tile{};
        if (pub->sid() != e.sid) {
            e.sid = pub->sid();
            e.sentLayer = -2;
            e.sentFps = 0;
        }
        const auto dims = pub->dimensions();
        if (dims.width >= 1 && dims.height >= 1) {
            e.vidW = dims.width;
            e.vidH = dims.height;
        }
        if (!v.measured) {
            // Until the stage measures it, slower machines start on the low layer.
            if (tier != MtPerfTierKind::High && e.deb.committedLayer < 0) {
                e.deb.committedLayer = 1;
                e.deb.pending = -1;
            }
            m_tiles[v.id] = e;
            continue;
        }
        int want = 0;
        switch (v.state) {
        case MtS54::TileState::Shown:
            want = MtS54::chooseLayer(v.physW, v.physH, e.vidW, e.vidH, e.deb.committedLayer);
            if (low && want >= 1)
                want = (v.physH >= 1 && v.physH <= 299 && crowded) ? 1 : std::min(want, 2);
            break;
        case MtS54::TileState::Hidden:
            want = 0;
            break;
        case MtS54::TileState::Away:
            want = low ? 1 : 2;
            break;
        }
        if (const auto wait = e.deb.offer(want, now))
            minWait = std::min(minWait.value_or(*wait), *wait);
        const int cap = (v.state == MtS54::TileState::Shown && low) ? ((v.stage || v.physH >= 360) ? 24 : 15) : 0;
        m_tiles[v.id] = e;
        apply(v.id, pub, cap);
    }

    // Asks again what was refused, and sends the layer set for tiles not measured yet.
    for (const auto &[identity, e] : m_tiles)
        if (e.deb.committedLayer >= 0 && e.deb.committedLayer != e.sentLayer && pubs.contains(identity))
            apply(identity, pubs.at(identity), 0);

    if (minWait) {
        const int gen = ++m_timerGen;
        QPointer<MtTileLayers> self(this);
        m_host.after(double(std::min<qint64>(*minWait, 5000) + 20) / 1000.0, [self, gen] {
            if (self && self->m_timerGen == gen)
                self->reportTiles();
        });
    }
}

void MtTileLayers::apply(const QString &identity, const std::shared_ptr<RemoteTrackPublication> &pub, int fpsCap)
{
    const auto it = m_tiles.find(identity);
    if (it == m_tiles.end() || it->second.deb.committedLayer < 0 || !pub->isSubscribed())
        return;
    MtS54Tile &e = it->second;
    const int layer = e.deb.committedLayer;
    bool sendFps = false;
    if (layer != 0 && fpsCap > 0) {
        if (layer == e.sentLayer && fpsCap == e.sentFps)
            return;
        sendFps = fpsCap != e.sentFps;
    } else if (layer == e.sentLayer) {
        return;
    }
    Request r{
        identity, pub, layer, e.sentLayer, sendFps, fpsCap, MtS54::layerDims(layer == 0 ? 1 : layer, e.vidW, e.vidH)};
    // Written before the request goes out, so a pass meanwhile does not send it twice.
    e.sentLayer = layer;
    if (fpsCap >= 1)
        e.sentFps = fpsCap;
    m_chain.push_back(std::move(r));
    if (!m_running) {
        // The requests start after this pass, as a task of their own: a refusal is asked
        // again by a later pass, not by this one's sweep.
        m_running = true;
        QMetaObject::invokeMethod(
            this, [this] { drain(QPointer<MtTileLayers>(this)); }, Qt::QueuedConnection);
    }
}

QCoro::Task<> MtTileLayers::drain(QPointer<MtTileLayers> self)
{
    while (self && !self->m_chain.empty()) {
        Request r = std::move(self->m_chain.front());
        self->m_chain.pop_front();
        const RoomResult<void> result = co_await perform(r);
        if (!self)
            co_return;
        self->finished(r, result);
    }
    if (self)
        self->m_running = false;
}

QCoro::Task<RoomResult<void>> MtTileLayers::perform(Request r)
{
    if (r.layer == 0)
        co_return co_await r.pub->setVideoEnabled(false);
    if (r.oldSent == 0 || !r.pub->isEnabled()) {
        auto enabled = co_await r.pub->setVideoEnabled(true);
        if (!enabled)
            co_return enabled;
    }
    auto sized = co_await r.pub->setPreferredDimensions(r.dims);
    if (!sized || !r.sendFps)
        co_return sized;
    co_return co_await r.pub->setPreferredFrameRate(r.fps);
}

void MtTileLayers::finished(const Request &r, const RoomResult<void> &result)
{
    if (result) {
        QString line = QStringLiteral("video: layer ") + r.identity + QLatin1Char(' ') + MtS54::layerName(r.layer);
        if (r.layer > 0)
            line += QStringLiteral(" %1x%2").arg(r.dims.width).arg(r.dims.height);
        TdxLog::line(line);
        return;
    }
    if (const auto it = m_tiles.find(r.identity); it != m_tiles.end())
        it->second.sentLayer = -2;
    if (!m_failed) {
        m_failed = true;
        TdxLog::line(QStringLiteral("video: a layer request was refused - it will be asked again"));
    }
}
