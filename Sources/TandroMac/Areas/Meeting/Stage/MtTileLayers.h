#pragma once
// Asks each remote camera for the layer its tile needs on screen, or pauses it, and caps the
// frame rate on slow machines. Requests go out one after another, in the order decided.
// Main thread.

#include "MtS54.h"
#include "MtS54Tile.h"
#include "MtTileBox.h"
#include "MtTileLayersHost.h"
#include "RoomError.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <deque>
#include <map>

namespace tandro::room {
class RoomClient;
}

class SettingsStore;

class MtTileLayers : public QObject
{
    Q_OBJECT

public:
    MtTileLayers(MtTileLayersHost &host, const SettingsStore &settings, QObject *parent = nullptr);

    // Whether asking each camera for its tile's layer is off: through the setting
    // video.macTileLayers or TANDRO_S54_OFF=1…; then nothing is asked.
    static bool s54Off(const SettingsStore &settings);
    // The first camera publication of every remote participant with an identity.
    static std::vector<MtTileLayersHost::CameraPublication> cameraPublications(tandro::room::RoomClient &room);

    // The stage's last layout: ids of every tile it was given, and the remote camera boxes it placed.
    void setLayout(QSet<QString> layoutIds, std::vector<MtTileBox> boxes);
    // A pass soon (coalesced within 30 ms).
    void queueReport();
    // One pass over the remote camera tiles.
    void reportTiles();
    // Forgets everything; a waiting timer does nothing.
    void reset();

    // Each remote camera tile's layer request state, by identity.
    const std::map<QString, MtS54Tile> &s54Tiles() const { return m_tiles; }
    const std::vector<MtTileBox> &boxes() const { return m_boxes; }
    bool requestsRunning() const { return m_running; }

private:
    struct TileView
    {
        QString id;
        MtS54::TileState state;
        int physW = 0;
        int physH = 0;
        bool stage = false;
        bool measured = false;
    };
    struct Request
    {
        QString identity;
        std::shared_ptr<tandro::room::RemoteTrackPublication> pub;
        int layer = 0;
        int oldSent = -2;
        bool sendFps = false;
        int fps = 0;
        tandro::room::VideoDimensions dims;
    };

    void apply(const QString &identity, const std::shared_ptr<tandro::room::RemoteTrackPublication> &pub, int fpsCap);
    static QCoro::Task<> drain(QPointer<MtTileLayers> self);
    static QCoro::Task<tandro::room::RoomResult<void>> perform(Request r);
    void finished(const Request &r, const tandro::room::RoomResult<void> &result);

    MtTileLayersHost &m_host;
    const SettingsStore &m_settings;
    QSet<QString> m_layoutIds;
    std::vector<MtTileBox> m_boxes;
    std::map<QString, MtS54Tile> m_tiles;
    bool m_queued = false;
    int m_timerGen = 0;
    bool m_failed = false;
    std::deque<Request> m_chain;
    bool m_running = false;
};
