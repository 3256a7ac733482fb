// The stage tiles: the own tile, remote cameras in join order, screen shares; the speakers and
// the one-share rule; the layer requests and the camera send plan as the meeting runs them; the
// badges, the shared-content window's share and the announcements of joins, leaves and shares.
#include "MeetingTiles.h"
#include "MeetingSettings.h"
#include "CaptionSettings.h"
#include "MeetingRoomInfo.h"
#include "MtPerf.h"
#include "MtShared.h"

#include "MeetingLocalMedia.h"
#include "MeetingWindowPort.h"
#include "MtShareControl.h"
#include "MtSendPlan.h"
#include "MtTileLayers.h"
#include "MtTileList.h"
#include "MtTiles.h"

#include "SettingsStore.h"
#include "TdxLog.h"

#include "LocalParticipant.h"
#include "LocalTrackPublication.h"
#include "LocalVideoTrack.h"
#include "RemoteVideoTrack.h"
#include "RoomClient.h"

#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace {

using tandro::room::ParticipantKind;
using tandro::room::TrackPublication;

// A camera switched off stays published but muted: it has no picture to draw.
std::shared_ptr<tandro::room::VideoTrack> videoOf(const std::shared_ptr<TrackPublication> &pub)
{
    // A null publication, a muted one and a track of another kind all give null, so callers test
    // just the result.
    return pub && !pub->isMuted() ? std::dynamic_pointer_cast<tandro::room::VideoTrack>(pub->track()) : nullptr;
}

// The track's own size wins; while that is still empty, the size the publication announces stands
// in for it. The default aspect is used here only when there is no track at all, as for a camera
// that is off.
double aspectOf(const std::shared_ptr<tandro::room::VideoTrack> &track, const std::shared_ptr<TrackPublication> &pub)
{
    if (!track)
        return MtTileModel::kDefaultAspect;
    tandro::room::VideoDimensions size = track->dimensions();
    if (size.isEmpty() && pub)
        size = pub->dimensions();
    return MtTiles::aspect(size);
}

using MtShared::hostSeat;

// Judged by the id, whose suffix shareTile adds. countPeople goes by the isScreen flag instead, so
// a share tile must carry both.
bool isShare(const MtTileModel &t)
{
    return MtTileModel::isScreenId(t.id);
}

// The sharer as the screen reader says it: the tile's name without its " (screen)".
QString shareName(const MtTileModel &t)
{
    QString name = t.name;
    // The suffix is 9 characters with its leading space, so "Anna (screen)" becomes "Anna". The
    // text must stay the same as the one shareTile appends; a name without it comes back whole.
    if (name.endsWith(QLatin1String(" (screen)")))
        name.chop(9);
    return name;
}

int countPeople(const QList<MtTileModel> &tiles)
{
    const auto people = std::count_if(tiles.cbegin(), tiles.cend(), [](const MtTileModel &t) { return !t.isScreen; });
    // An empty list, as after a room closes, still counts as 1. Two cameras, the own tile and one
    // share give 3.
    return std::max<int>(1, int(people));
}

} // namespace

// ---- What the layer requests read of this meeting ----

class MeetingTiles::LayerHost : public MtTileLayersHost
{
public:
    explicit LayerHost(MeetingTiles &t)
        : m_t(t)
    {
    }

    bool inRoom() const override { return m_t.m_host.inRoom(); }
    bool roomConnected() const override
    {
        const tandro::room::RoomClient *room = m_t.m_host.room();
        return room && room->connectionState() == tandro::room::ConnectionState::Connected;
    }
    std::vector<CameraPublication> cameraPublications() const override
    {
        tandro::room::RoomClient *room = m_t.m_host.room();
        if (!room)
            return {};
        return MtTileLayers::cameraPublications(*room);
    }
    std::vector<MtStageTile> stageTiles() const override
    {
        // A fresh copy of the current list in stage order. publishTiles replaces m_tiles before it
        // queues a layer report, so a report reads the new tiles here.
        std::vector<MtStageTile> out;
        out.reserve(size_t(m_t.m_tiles.size()));
        for (const MtTileModel &t : m_t.m_tiles)
            out.push_back({t.id, t.identity, t.isSelf, t.isScreen, t.hasVideo, t.aspect});
        return out;
    }
    bool windowAway() const override { return m_t.m_host.windowPort()->x().windowAway; }
    double backingScale() const override
    {
        const QWindow *window = m_t.m_host.windowPort()->window();
        // Without a window the scale is taken as 2.0, so callers get a usable factor at any time.
        return window ? window->devicePixelRatio() : 2.0;
    }
    MtPerfTierKind perfTier() const override { return MtPerf::state(m_t.m_settings).tier; }
    qint64 nowMs() const override { return qint64(m_t.m_host.windowPort()->nowMs()); }
    // Adding 0.5 before the cast rounds to the nearest millisecond instead of cutting off: 0.0156
    // s gives 16.1, so 16 ms, where plain truncation would give 15.
    void after(double seconds, std::function<void()> work) override
    {
        // The timer lives as long as the tiles; work checks what it needs when it fires.
        m_t.m_pending.push_back(m_t.m_clock.schedule(int(seconds * 1000.0 + 0.5), false, std::move(work)));
    }

private:
    MeetingTiles &m_t;
};

// ---- What the camera send plan reads of this meeting, and its camera publications ----

class MeetingTiles::SendHost : public MtSendPlanHost
{
public:
    explicit SendHost(MeetingTiles &t)
        : m_t(t)
    {
    }

    bool inRoom() const override { return m_t.m_host.inRoom(); }
    int clock() const override { return m_t.m_roomInfo.clock(); }
    bool camOn() const override { return m_t.m_media.camOn(); }
    void setCamOn(bool on) override { m_t.m_media.setCamOn(on); }
    bool busyAv() const override { return m_t.m_media.busyAv(); }
    void setBusyAv(bool busy) override { m_t.m_media.setBusyAv(busy); }
    bool isHost() const override { return m_t.m_host.isHost(); }
    std::optional<tandro::room::TrackStatistics> cameraStatistics() const override
    {
        const auto pub = camera();
        if (!pub || !pub->videoTrack())
            return std::nullopt;
        return pub->videoTrack()->statistics();
    }
    QCoro::Task<> unpublishCamera() override
    {
        // camera() is null without a room, so room() can be dereferenced once the test has passed.
        // The shared pointer sits in the coroutine's frame and keeps the publication alive across
        // the await. With no camera published the task simply ends.
        if (const auto pub = camera())
            co_await m_t.m_host.room()->localParticipant().unpublish(pub, true);
    }
    QCoro::Task<tandro::room::RoomResult<void>> publishCamera() override { return m_t.m_media.publishCamera(); }
    bool cameraEnabled() const override
    {
        tandro::room::RoomClient *room = m_t.m_host.room();
        return room && room->localParticipant().isCameraEnabled();
    }
    void rebuildTiles() override { m_t.rebuildTiles(); }

private:
    std::shared_ptr<tandro::room::LocalTrackPublication> camera() const
    {
        tandro::room::RoomClient *room = m_t.m_host.room();
        if (!room)
            return nullptr;
        // Null when no camera is published or when the publication is not a local one; both
        // callers treat that as "no camera".
        return std::dynamic_pointer_cast<tandro::room::LocalTrackPublication>(
            room->localParticipant().firstCameraPublication());
    }

    MeetingTiles &m_t;
};

// The viewer tools receive this object as their host while it is still being built. m_y and m_ye
// are declared before m_viewerTools and so exist by then; moving them below it would hand the
// tools unbuilt state.
MeetingTiles::MeetingTiles(MeetingLocalMedia &media, MeetingRoomInfo &roomInfo, MtClock &clock, Host &host,
                           SettingsStore &settings, HostStats &stats, QObject *parent)
    : QObject(parent)
    , m_media(media)
    , m_roomInfo(roomInfo)
    , m_clock(clock)
    , m_host(host)
    , m_settings(settings)
    , m_model(new MtTileList(this))
    , m_viewerTools(new MtViewerTools(*this, this))
{
    // The two host adapters come before the objects that take them by reference. Each adapter
    // reaches back into this object, so what it reads is the state at the time of the call, not a
    // copy from here.
    m_layerHost = std::make_unique<LayerHost>(*this);
    m_layers = std::make_unique<MtTileLayers>(*m_layerHost, m_settings);
    // The unique_ptr owns this object although QML reads it through the `layers` property. The
    // mark keeps the QML garbage collector from deleting it as well.
    QQmlEngine::setObjectOwnership(m_layers.get(), QQmlEngine::CppOwnership);
    m_sendHost = std::make_unique<SendHost>(*this);
    // The plan starts at the machine's tier and steps down while its encoder stays short of CPU.
    m_sendPlan = std::make_unique<MtSendPlan>(*m_sendHost, MtPerf::state(m_settings).tier,
                                              MtPerf::state(m_settings).info.physicalCores, m_settings, stats);
    // The media object is not owned here and holds on to these callbacks, so they may run after
    // the plan has gone. The guarded pointer then reads null and they answer with default values
    // instead of touching a dead plan.
    QPointer<MtSendPlan> plan(m_sendPlan.get());
    m_media.setCameraPlan(
        [plan] { return plan ? plan->plan() : MtCamTierPlan{}; },
        [plan] { return plan ? plan->cameraPublishOptionsNow() : tandro::room::VideoPublishOptions{}; });
}

// Defined here because the header only forward-declares the types behind the unique_ptrs, and
// deleting them needs the complete types.
MeetingTiles::~MeetingTiles() = default;

MtViewerInk &MeetingTiles::viewerInk()
{
    return m_ye.viewer;
}

// Kept out of the header, where MtTileList is only forward-declared and its conversion to the base
// class would not compile. The same holds for layersObject.
QAbstractListModel *MeetingTiles::model() const
{
    return m_model;
}

QObject *MeetingTiles::layersObject() const
{
    return m_layers.get();
}

// The id is taken as given, without a look at the tiles; rebuildTiles drops a pick whose share is
// no longer there. The signal also covers currentShareKey, which depends on the pick.
void MeetingTiles::setPickedShare(const QString &id)
{
    if (m_pickedShare == id)
        return;
    m_pickedShare = id;
    emit shareChanged();
}

void MeetingTiles::setShareMax(bool on)
{
    if (m_shareMax == on)
        return;
    m_shareMax = on;
    emit shareChanged();
}

void MeetingTiles::setRoomCard(const std::optional<MtStatusCard> &card)
{
    if (m_roomCard == card)
        return;
    m_roomCard = card;
    emit roomCardChanged();
}

void MeetingTiles::setActiveSpeaker(const QString &id)
{
    if (m_activeSpeaker == id)
        return;
    m_activeSpeaker = id;
    emit activeSpeakerChanged();
}

void MeetingTiles::onRoomEntry()
{
    // Published directly, past b4TilesChanging, so emptying the stage does not announce everybody
    // from the last room as having left.
    publishTiles({});
    setActiveSpeaker(QString());
    m_activeSpeakers.clear();
    // Both view values are reset under one signal. m_hideSelf is written directly, so the stored
    // setting keeps the user's choice.
    if (!m_viewSpeaker || m_hideSelf) {
        m_viewSpeaker = true;
        m_hideSelf = false;
        emit viewChanged();
    }
}

void MeetingTiles::showSample(const QList<MtTileModel> &tiles, const QString &speaker)
{
    // The speakers are set before the tiles go out, so whoever reacts to tilesChanged already
    // finds the leading speaker. While the host reports a sample, rebuildTiles and refreshTile
    // return early and leave these tiles standing.
    m_activeSpeakers = {speaker};
    setActiveSpeaker(speaker);
    publishTiles(tiles);
}

void MeetingTiles::setViewSpeaker(bool on)
{
    if (m_viewSpeaker == on)
        return;
    m_viewSpeaker = on;
    emit viewChanged();
}

void MeetingTiles::setHideSelf(bool on)
{
    // Stored before the equality test in setHideSelfHere: the value may already be on for this
    // meeting alone, and choosing it must then still reach the settings.
    m_settings.setValue(MeetingSettings::kHideSelf, on);
    setHideSelfHere(on);
}

void MeetingTiles::setHideSelfHere(bool on)
{
    if (m_hideSelf == on)
        return;
    m_hideSelf = on;
    emit viewChanged();
}

std::vector<std::shared_ptr<tandro::room::RemoteParticipant>> MeetingTiles::orderedRemotes() const
{
    tandro::room::RoomClient *room = m_host.room();
    if (!room)
        return {};
    const auto remotes = room->remoteParticipants();
    QList<MtTiles::Joiner> people;
    for (const auto &p : remotes)
        people.append({p->joinedAt(), p->identity()});
    // stageOrder answers with positions in `people`, which was filled in the order of `remotes`,
    // so one index serves both. Skipping a participant while filling would make the positions
    // point at the wrong people; the stage filter therefore comes later, in rebuildTiles.
    std::vector<std::shared_ptr<tandro::room::RemoteParticipant>> out;
    for (int i : MtTiles::stageOrder(people))
        out.push_back(remotes[size_t(i)]);
    return out;
}

MtTileModel MeetingTiles::selfTile() const
{
    // A microphone that is on does not count once the audio has been left. setSpeakers passes the
    // same condition on, so the tile and the speaker set agree.
    const bool micOn = m_media.micOn() && !m_media.audioLeft();
    const bool camOn = m_media.camOn();
    MtTileModel t;
    t.id = MtTileModel::kSelfId;
    t.name = m_host.selfName();
    t.isSelf = true;
    t.micOn = micOn;
    // The own tile is known by the fixed kSelfId, not by the room identity, and m_activeSpeakers
    // is looked up by that key too. The tile can thus exist before there is a room, with its
    // identity still empty.
    t.speaking = m_activeSpeakers.contains(MtTileModel::kSelfId) && micOn;
    if (tandro::room::RoomClient *room = m_host.room()) {
        tandro::room::LocalParticipant &me = room->localParticipant();
        t.identity = me.identity();
        t.quality = MtTiles::qualityLevel(me.connectionQuality());
        const auto pub = me.firstCameraPublication();
        const auto track = videoOf(pub);
        // Both the local switch and an unmuted video track are needed. If either is missing, the
        // tile keeps the model's default track and aspect.
        t.hasVideo = camOn && track != nullptr;
        if (camOn && track) {
            t.track = track;
            t.aspect = aspectOf(track, pub);
        }
    }
    return t;
}

bool MeetingTiles::onStage(const tandro::room::RemoteParticipant &p) const
{
    const QString identity = p.identity();
    // An empty identity could not serve as a tile id. Recorders are recognised by either mark, the
    // identity's prefix or the participant kind.
    if (identity.isEmpty() || identity.startsWith(QLatin1String("EG_")) || p.kind() == ParticipantKind::Egress)
        return false;
    // On the host's own machine a remote participant in the host seat gets no tile; on other
    // machines it does.
    return !(m_host.isHost() && hostSeat(identity));
}

MtTileModel MeetingTiles::cameraTile(const tandro::room::RemoteParticipant &p) const
{
    const QString identity = p.identity();
    MtTileModel cam;
    // The bare identity is the camera tile's id, and the share's id is the identity plus a suffix.
    // One participant can so have two tiles, and refreshTile can find both from the identity
    // alone.
    cam.id = identity;
    cam.identity = identity;
    cam.name = p.name().isEmpty() ? identity : p.name();
    const auto mic = p.firstPublication(tandro::room::TrackSource::Microphone);
    cam.micOn = mic && !mic->isMuted();
    const auto camPub = p.firstCameraPublication();
    cam.track = videoOf(camPub);
    cam.hasVideo = cam.track != nullptr;
    cam.aspect = aspectOf(cam.track, camPub);
    cam.speaking = m_activeSpeakers.contains(identity);
    cam.quality = MtTiles::qualityLevel(p.connectionQuality());
    return cam;
}

std::optional<MtTileModel> MeetingTiles::shareTile(const tandro::room::RemoteParticipant &p) const
{
    const auto screenPub = p.firstScreenSharePublication();
    // videoOf would not do here: it gives null for a muted publication, which would take a paused
    // share off the stage.
    const auto screen = screenPub ? std::dynamic_pointer_cast<tandro::room::VideoTrack>(screenPub->track()) : nullptr;
    if (!screen)
        return std::nullopt;
    const QString identity = p.identity();
    MtTileModel share;
    share.id = identity + MtTileModel::kScreenSuffix;
    share.identity = identity;
    share.name = (p.name().isEmpty() ? identity : p.name()) + QStringLiteral(" (screen)");
    share.isScreen = true;
    share.hasVideo = true;
    share.track = screen;
    share.aspect = aspectOf(screen, screenPub);
    // A paused share is a muted track: its tile stays.
    share.paused = screenPub->isMuted();
    return share;
}

// Replaces one participant's entries in a copy of the list, which keeps every position. As soon as
// a tile would have to be added or removed it hands over to rebuildTiles, which also settles the
// order, the pick and the one-share rule.
void MeetingTiles::refreshTile(const QString &identity)
{
    if (!m_host.inRoom() || m_host.isSample())
        return;
    tandro::room::RoomClient *room = m_host.room();
    const auto indexOf = [this](const QString &id) {
        for (int i = 0; i < m_tiles.size(); ++i)
            if (m_tiles[i].id == id)
                return i;
        return -1;
    };
    QList<MtTileModel> next = m_tiles;
    if (identity == MtTileModel::kSelfId || (room && identity == room->localParticipant().identity())) {
        const int at = indexOf(MtTileModel::kSelfId);
        if (at < 0)
            return rebuildTiles();
        next[at] = selfTile();
    } else {
        // Stays null without a room or once the participant has left; a tile still on the stage
        // then leads to a full rebuild.
        std::shared_ptr<tandro::room::RemoteParticipant> p;
        if (room) {
            for (const auto &r : room->remoteParticipants())
                if (r->identity() == identity)
                    p = r;
        }
        const int at = indexOf(identity);
        const int shareAt = indexOf(identity + MtTileModel::kScreenSuffix);
        const bool shown = p && onStage(*p);
        // Nobody the stage shows, before or now (a recorder, say).
        if (!shown && at < 0 && shareAt < 0)
            return;
        // A tile that comes or goes (a share too) moves the others and the share rules: all of them.
        if (!shown || at < 0)
            return rebuildTiles();
        const auto share = shareTile(*p);
        // The share has just started or ended. Past this test a present share has a valid index in
        // shareAt, which the assignment below relies on.
        if (share.has_value() != (shareAt >= 0))
            return rebuildTiles();
        next[at] = cameraTile(*p);
        if (share)
            next[shareAt] = *share;
    }
    // This has to run before publishTiles: it compares the old list with the new one, and
    // publishing overwrites m_tiles, after which no difference would be left.
    b4TilesChanging(m_tiles, next);
    publishTiles(next);
}

void MeetingTiles::rebuildTiles()
{
    if (!m_host.inRoom() || m_host.isSample())
        return;
    // The order is the own tile, then cameras in stage order, then all shares at the end. Shares
    // are gathered apart because sortShares needs them together.
    QList<MtTileModel> next{selfTile()};
    QList<MtTileModel> shares;
    for (const auto &p : orderedRemotes()) {
        if (!onStage(*p))
            continue;
        next.append(cameraTile(*p));
        if (auto share = shareTile(*p))
            shares.append(*share);
    }
    // Read from m_tiles while it still holds the previous list. It feeds the share order and tells
    // below which shares are new.
    QStringList oldShares;
    for (const MtTileModel &t : m_tiles) {
        if (t.isScreen)
            oldShares.append(t.id);
    }
    shares = MtTiles::sortShares(shares, oldShares);
    next.append(shares);

    // The pick is cleared before the lists are compared, so b4TilesChanging works out the shown
    // share without an id that has gone.
    if (!m_pickedShare.isEmpty() &&
        std::none_of(shares.begin(), shares.end(), [&](const MtTileModel &t) { return t.id == m_pickedShare; }))
        setPickedShare(QString());
    if (shares.isEmpty()) {
        setShareMax(false);
        if (m_roomCard == MtStatusCard::SomeoneSharing)
            setRoomCard(std::nullopt);
    }
    MtShareControl *control = m_host.shareController();
    for (const MtTileModel &share : shares) {
        // Only a share that was not on the stage before can end the own one. With "a" already
        // shown and "b" arriving, "b" alone is tested; "a" was there earlier and does not stop a
        // share begun after it.
        if (oldShares.contains(share.id))
            continue;
        if (!control || !control->isSharing() || m_multiShare)
            continue;
        QString name = share.name;
        if (name.endsWith(QLatin1String(" (screen)")))
            name.chop(9);
        TdxLog::line(QStringLiteral("share: a newer share started - stopping ours (one participant at a time)"));
        control->stop();
        m_host.noticeFor(name + QStringLiteral(" started sharing, so your share stopped."), 2500);
    }
    // The active speaker is compared by tile id with the new list, so the speaker view does not
    // keep pointing at somebody who left.
    if (!m_activeSpeaker.isEmpty() &&
        std::none_of(next.begin(), next.end(), [&](const MtTileModel &t) { return t.id == m_activeSpeaker; }))
        setActiveSpeaker(QString());
    b4TilesChanging(m_tiles, next);
    publishTiles(next);
}

void MeetingTiles::publishTiles(const QList<MtTileModel> &tiles)
{
    // Both values are computed from m_tiles, so they are taken before it is replaced and compared
    // afterwards. That way shareChanged and peopleCountChanged go out for real changes, while
    // tilesChanged goes out on every call.
    const QString key = currentShareKey();
    const int people = peopleCount();
    m_tiles = tiles;
    m_model->setTiles(tiles);
    m_layers->queueReport();
    emit tilesChanged();
    if (currentShareKey() != key)
        emit shareChanged();
    if (peopleCount() != people)
        emit peopleCountChanged();
}

void MeetingTiles::setSpeakers(const QStringList &identities)
{
    tandro::room::RoomClient *room = m_host.room();
    const QString me = room ? room->localParticipant().identity() : QString();
    const MtTiles::Speakers speakers = MtTiles::speakerKeys(identities, me, m_media.micOn() && !m_media.audioLeft());
    m_activeSpeakers = speakers.keys;
    // When nobody leads, the last active speaker stays, so the speaker view holds its picture
    // through a pause.
    if (!speakers.lead.isEmpty())
        setActiveSpeaker(speakers.lead);
    bool changed = false;
    QList<MtTileModel> next = m_tiles;
    for (MtTileModel &t : next) {
        // A share is not marked as speaking; its owner's camera tile carries the mark.
        if (t.isScreen)
            continue;
        const bool speaking = m_activeSpeakers.contains(t.id);
        if (t.speaking != speaking) {
            t.speaking = speaking;
            changed = true;
        }
    }
    // Speaker updates that alter no flag cost no new list. Ids and order are untouched here, so
    // b4TilesChanging is not needed.
    if (changed)
        publishTiles(next);
}

int MeetingTiles::peopleCount() const
{
    return countPeople(m_tiles);
}

QString MeetingTiles::currentShareKey() const
{
    return MtTiles::shareKey(m_tiles, m_pickedShare);
}

// ---- Badges, the shared-content window and the announcements ----

void MeetingTiles::setY(const MtB4 &y)
{
    // Callers copy the state, change fields and hand it back, often unchanged. This test keeps
    // those calls from signalling.
    if (m_y == y)
        return;
    m_y = y;
    emit yChanged();
    m_viewerTools->stateChanged();
}

QList<MtBadgeView> MeetingTiles::badgeList() const
{
    QList<MtBadgeView> out;
    for (auto it = m_y.badges.cbegin(); it != m_y.badges.cend(); ++it)
        out << MtBadgeView{it.key(), it->seq, it->emoji};
    // Sorted by tile id, so the same badges come out in the same order whatever order the
    // container walks them in.
    std::sort(out.begin(), out.end(), [](const MtBadgeView &a, const MtBadgeView &b) { return a.tileId < b.tileId; });
    return out;
}

void MeetingTiles::b4EnterRoom()
{
    setY(MtB4());
    m_ye.dualPopKey.clear();
    m_ye.dualDeclined.clear();
    // With the key empty, the first share shown in the new room differs from it and goes through
    // viewDetach, which sets up its view.
    m_ye.viewKey.clear();
    m_ye.viewer.reset();
    m_host.attachInk(m_ye.viewer);
    m_host.windowPort()->a11yDimSync();
}

void MeetingTiles::b4TearDown()
{
    m_host.windowPort()->a11yDimStop();
    m_ye.viewer.reset();
    m_ye.viewKey.clear();
    // Any one of these five makes the whole state go back to its defaults. A state that differs in
    // other fields alone, such as annoAllowed, stays until b4EnterRoom resets it.
    if (!m_y.badges.isEmpty() || !m_y.dimmed.isEmpty() || !m_y.dualKey.isEmpty() || m_y.annotating || m_y.viewZoom != 0)
        setY(MtB4());
}

void MeetingTiles::viewDetach(const QString &newKey)
{
    // The key is set before setY, because setY notifies the viewer tools and they can ask for the
    // shown share's key straight away. An empty key means no share is shown.
    m_ye.viewKey = newKey;
    m_ye.viewer.reset();
    MtB4 y = m_y;
    // Zoom starts at 0 when shares are scaled to fit and at 1 otherwise. Pan and marking start
    // afresh for the new share, while annoAllowed is carried over.
    y.viewZoom = ShareSettings::read(m_settings).scaleToFit ? 0 : 1;
    y.viewPanX = 0;
    y.viewPanY = 0;
    y.annotating = false;
    setY(y);
    // Another sharer may offer other tools, even when the view state stays the same.
    m_viewerTools->stateChanged();
    if (!newKey.isEmpty())
        TdxLog::line(QStringLiteral("view options: shown on a remote share"));
}

void MeetingTiles::b4TilesChanging(const QList<MtTileModel> &from, const QList<MtTileModel> &to)
{
    QSet<QString> oldIds;
    QSet<QString> newIds;
    for (const MtTileModel &t : from)
        oldIds.insert(t.id);
    for (const MtTileModel &t : to)
        newIds.insert(t.id);
    // The id sets are compared, so a new order or a changed flag announces nothing.
    if (oldIds != newIds) {
        const QDateTime roomStart = m_host.roomStart();
        // Keeps the people and shares already present from being read out on entry. A tile that
        // appears 5 s after the start gives 5000 < 8000 and stays silent; at exactly 8 s it is
        // announced. Departures are not held back by this.
        const bool early = !roomStart.isValid() || roomStart.msecsTo(m_clock.now()) < 8000;
        const bool shareSpoken = m_host.inRoom() && !m_host.isSample() &&
                                 A11ySettings::alertOn(m_settings, QStringLiteral("share"));
        for (const MtTileModel &t : to) {
            if (oldIds.contains(t.id))
                continue;
            if (isShare(t) && !early) {
                const QString name = shareName(t);
                if (shareSpoken && !name.isEmpty())
                    m_host.speak(name + QStringLiteral(" has started screen sharing"));
            } else if (!isShare(t) && t.id != MtTileModel::kSelfId && !early) {
                m_host.a11yAnnounce(QStringLiteral("joinLeave"),
                                (t.name.isEmpty() ? QStringLiteral("A participant") : t.name) +
                                    QStringLiteral(" has joined the meeting"),
                                true);
            }
            // Sent for every added tile, the own one and shares included, even during the quiet
            // first seconds.
            emit peerJoined(t.id);
        }
        // Copied after the peerJoined signals, so a change that a directly connected receiver
        // makes through setY is not overwritten below.
        MtB4 y = m_y;
        for (const MtTileModel &t : from) {
            if (newIds.contains(t.id))
                continue;
            if (isShare(t)) {
                const QString name = shareName(t);
                if (shareSpoken && !name.isEmpty())
                    m_host.speak(name + QStringLiteral(" has stopped screen sharing"));
            } else if (t.id != MtTileModel::kSelfId) {
                m_host.a11yAnnounce(QStringLiteral("joinLeave"),
                                (t.name.isEmpty() ? QStringLiteral("A participant") : t.name) +
                                    QStringLiteral(" has left the meeting"),
                                true);
            }
            y.badges.remove(t.id);
        }
        setY(y);
    }
    // Worked out from `to`, since m_tiles still holds the old list and currentShareKey would
    // answer for that. This runs even with equal id sets, because the pick alone can change the
    // key.
    const QString key = MtTiles::shareKey(to, m_pickedShare);
    if (key != m_ye.viewKey)
        viewDetach(key);
    if (m_ye.dimOn)
        m_host.windowPort()->a11yDimAttach(to);
}

void MeetingTiles::annoAllowedFrom(const QJsonObject &packet)
{
    const QJsonValue allowed = packet.value(QStringLiteral("allowed"));
    MtB4 y = m_y;
    // A missing or non-boolean value counts as allowed: an empty packet gives true, and only an
    // explicit false forbids marking.
    y.annoAllowed = allowed.isBool() ? allowed.toBool() : true;
    setY(y);
    // Called after setY, so the tools find the new permission in y(), and called even when setY
    // saw no change.
    m_viewerTools->applyAllowed();
}

void MeetingTiles::annoFrom(const QString &fromId, const QJsonObject &packet)
{
    // The marks are passed on with the key of the share shown at this moment, so the ink can
    // relate them to it.
    m_ye.viewer.onAnno(fromId, m_ye.viewKey, packet);
}
