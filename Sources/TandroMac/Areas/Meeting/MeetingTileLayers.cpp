// The per-tile layer requests as the meeting runs them: what they read of the session, and
// when the session asks for a pass.
#include "MeetingSession.h"

#include "MtTileLayers.h"

#include "RoomClient.h"

#include <QQmlEngine>

class MeetingSession::LayerHost : public MtTileLayersHost
{
public:
    explicit LayerHost(MeetingSession &s)
        : m_s(s)
    {
    }

    bool inRoom() const override { return m_s.inRoom(); }
    bool roomConnected() const override
    {
        return m_s.m_room && m_s.m_room->connectionState() == tandro::room::ConnectionState::Connected;
    }
    std::vector<CameraPublication> cameraPublications() const override
    {
        if (!m_s.m_room)
            return {};
        return MtTileLayers::cameraPublications(*m_s.m_room);
    }
    std::vector<MtStageTile> stageTiles() const override
    {
        std::vector<MtStageTile> out;
        out.reserve(size_t(m_s.m_tiles.size()));
        for (const MtTileModel &t : m_s.m_tiles)
            out.push_back({t.id, t.identity, t.isSelf, t.isScreen, t.hasVideo, t.aspect});
        return out;
    }
    bool windowAway() const override { return m_s.x().windowAway; }
    double backingScale() const override
    {
        QWindow *window = m_s.windowPort()->window();
        return window ? window->devicePixelRatio() : 2.0;
    }
    // No machine tier is measured yet: every machine counts as the middle one.
    MtPerfTierKind perfTier() const override { return MtPerfTierKind::Mid; }
    qint64 nowMs() const override { return qint64(m_s.windowPort()->nowMs()); }
    void after(double seconds, std::function<void()> work) override
    {
        m_s.after(int(seconds * 1000.0 + 0.5), std::move(work));
    }

private:
    MeetingSession &m_s;
};

void MeetingSession::makeTileLayers()
{
    m_layerHost = std::make_unique<LayerHost>(*this);
    m_tileLayers = std::make_unique<MtTileLayers>(*m_layerHost);
    QQmlEngine::setObjectOwnership(m_tileLayers.get(), QQmlEngine::CppOwnership);
}

QObject *MeetingSession::tileLayersObject() const { return m_tileLayers.get(); }
