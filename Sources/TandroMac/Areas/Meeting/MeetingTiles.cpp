// The stage tiles: the own tile, remote cameras in join order, screen shares; the speakers and
// the one-share rule.
#include "MeetingSession.h"
#include "MtTileLayers.h"

#include "MtTiles.h"

#include "TdxLog.h"

#include "LocalVideoTrack.h"
#include "RemoteVideoTrack.h"
#include "RoomClient.h"

#include <algorithm>

namespace {

using tandro::room::ParticipantKind;
using tandro::room::TrackPublication;

// A camera switched off stays published but muted: it has no picture to draw.
std::shared_ptr<tandro::room::VideoTrack> videoOf(const std::shared_ptr<TrackPublication> &pub)
{
    return pub && !pub->isMuted() ? std::dynamic_pointer_cast<tandro::room::VideoTrack>(pub->track()) : nullptr;
}

double aspectOf(const std::shared_ptr<tandro::room::VideoTrack> &track, const std::shared_ptr<TrackPublication> &pub)
{
    if (!track)
        return MtTileModel::kDefaultAspect;
    tandro::room::VideoDimensions size = track->dimensions();
    if (size.isEmpty() && pub)
        size = pub->dimensions();
    return MtTiles::aspect(size);
}

bool hostSeat(const QString &identity)
{
    return identity.startsWith(QLatin1String("host-")) && identity.endsWith(QLatin1String("-native"));
}

} // namespace

std::vector<std::shared_ptr<tandro::room::RemoteParticipant>> MeetingSession::orderedRemotes() const
{
    if (!m_room)
        return {};
    const auto remotes = m_room->remoteParticipants();
    QList<MtTiles::Joiner> people;
    for (const auto &p : remotes)
        people.append({p->joinedAt(), p->identity()});
    std::vector<std::shared_ptr<tandro::room::RemoteParticipant>> out;
    for (int i : MtTiles::stageOrder(people))
        out.push_back(remotes[size_t(i)]);
    return out;
}

MtTileModel MeetingSession::selfTile() const
{
    MtTileModel t;
    t.id = MtTileModel::kSelfId;
    t.name = selfName();
    t.isSelf = true;
    t.micOn = micOn() && !audioLeft();
    t.speaking = m_activeSpeakers.contains(MtTileModel::kSelfId) && micOn() && !audioLeft();
    if (m_room) {
        tandro::room::LocalParticipant &me = m_room->localParticipant();
        t.identity = me.identity();
        t.quality = MtTiles::qualityLevel(me.connectionQuality());
        const auto pub = me.firstCameraPublication();
        const auto track = videoOf(pub);
        t.hasVideo = camOn() && track != nullptr;
        if (camOn() && track) {
            t.track = track;
            t.aspect = aspectOf(track, pub);
        }
    }
    return t;
}

void MeetingSession::rebuildTiles()
{
    if (!m_mtPhase.is(MtPhase::Kind::Room) || isSample())
        return;
    QList<MtTileModel> next{selfTile()};
    QList<MtTileModel> shares;
    for (const auto &p : orderedRemotes()) {
        const QString identity = p->identity();
        if (identity.isEmpty() || identity.startsWith(QLatin1String("EG_")) || p->kind() == ParticipantKind::Egress)
            continue;
        if (m_isHost && hostSeat(identity))
            continue;
        MtTileModel cam;
        cam.id = identity;
        cam.identity = identity;
        cam.name = p->name().isEmpty() ? identity : p->name();
        const auto mic = p->firstPublication(tandro::room::TrackSource::Microphone);
        cam.micOn = mic && !mic->isMuted();
        const auto camPub = p->firstCameraPublication();
        cam.track = videoOf(camPub);
        cam.hasVideo = cam.track != nullptr;
        cam.aspect = aspectOf(cam.track, camPub);
        cam.speaking = m_activeSpeakers.contains(identity);
        cam.quality = MtTiles::qualityLevel(p->connectionQuality());
        next.append(cam);
        const auto screenPub = p->firstScreenSharePublication();
        if (const auto screen = videoOf(screenPub)) {
            MtTileModel share;
            share.id = identity + MtTileModel::kScreenSuffix;
            share.identity = identity;
            share.name = cam.name + QStringLiteral(" (screen)");
            share.isScreen = true;
            share.hasVideo = true;
            share.track = screen;
            share.aspect = aspectOf(screen, screenPub);
            shares.append(share);
        }
    }
    QStringList oldShares;
    for (const MtTileModel &t : m_tiles) {
        if (t.isScreen)
            oldShares.append(t.id);
    }
    shares = MtTiles::sortShares(shares, oldShares);
    next.append(shares);

    if (!m_pickedShare.isEmpty() &&
        std::none_of(shares.begin(), shares.end(), [&](const MtTileModel &t) { return t.id == m_pickedShare; }))
        set(m_pickedShare, QString());
    if (shares.isEmpty()) {
        set(m_shareMax, false);
        if (m_roomCard == MtStatusCard::SomeoneSharing)
            set(m_roomCard, std::optional<MtStatusCard>());
    }
    for (const MtTileModel &share : shares) {
        if (oldShares.contains(share.id))
            continue;
        if (!m_shareController || !m_shareController->isSharing() || security().multiShare)
            continue;
        QString name = share.name;
        if (name.endsWith(QLatin1String(" (screen)")))
            name.chop(9);
        TdxLog::line(QStringLiteral("share: a newer share started - stopping ours (one participant at a time)"));
        m_shareController->stop();
        const QString text = name + QStringLiteral(" started sharing, so your share stopped.");
        showNotice(text, 2500, noticeKind(text));
    }
    if (!m_activeSpeaker.isEmpty() &&
        std::none_of(next.begin(), next.end(), [&](const MtTileModel &t) { return t.id == m_activeSpeaker; }))
        set(m_activeSpeaker, QString());
    b4TilesChanging(m_tiles, next);
    publishTiles(next);
}

void MeetingSession::publishTiles(const QList<MtTileModel> &tiles)
{
    m_tiles = tiles;
    m_tileList->setTiles(tiles);
    m_tileLayers->queueReport();
    emit stateChanged();
}

void MeetingSession::setSpeakers(const QStringList &identities)
{
    const QString me = m_room ? m_room->localParticipant().identity() : QString();
    const MtTiles::Speakers speakers = MtTiles::speakerKeys(identities, me, micOn() && !audioLeft());
    m_activeSpeakers = speakers.keys;
    if (!speakers.lead.isEmpty())
        set(m_activeSpeaker, speakers.lead);
    bool changed = false;
    QList<MtTileModel> next = m_tiles;
    for (MtTileModel &t : next) {
        if (t.isScreen)
            continue;
        const bool speaking = m_activeSpeakers.contains(t.id);
        if (t.speaking != speaking) {
            t.speaking = speaking;
            changed = true;
        }
    }
    if (changed)
        publishTiles(next);
}

int MeetingSession::peopleCount() const
{
    const auto people = std::count_if(m_tiles.cbegin(), m_tiles.cend(), [](const MtTileModel &t) { return !t.isScreen; });
    return std::max<int>(1, int(people));
}

QString MeetingSession::currentShareKey() const
{
    return MtTiles::shareKey(m_tiles, m_pickedShare);
}
