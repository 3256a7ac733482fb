#include "StCameraModel.h"

#include "CameraSettings.h"
#include "StLive.h"
#include "StVideoDiag.h"

#include "BufferCapturer.h"
#include "FxPreviewTap.h"
#include "LocalVideoTrack.h"
#include "MeetingSession.h"
#include "MtVideoFx.h"
#include "MediaDevices.h"
#include "MtVideoSource.h"
#include "SettingsStore.h"
#include "TdxLog.h"
#include "TdxShot.h"

#include <QCoroTask>
#include <QPointer>

StCameraModel::StCameraModel(QObject *parent)
    : QObject(parent)
    , m_source(new MtVideoSource(this))
{
}

void StCameraModel::setHubs(StMediaHubs *hubs)
{
    if (hubs == m_hubs)
        return;
    // The preview ran on the cameras and effects of the hubs that go.
    const bool running = !m_stopToken.isNull();
    stop();
    m_tap.reset();
    if (m_hubs)
        disconnect(&m_hubs->hubs().settings, nullptr, this, nullptr);
    m_hubs = hubs;
    // The effects follow the page's choices while the preview runs; a running meeting keeps
    // its own rule on backgrounds.
    if (m_hubs)
        connect(&m_hubs->hubs().settings, &SettingsStore::changed, this, [this] {
            if (m_track && !m_processor)
                syncEffects();
        });
    emit hubsChanged();
    if (running)
        start();
}

namespace {

// A running meeting keeps its own rule on backgrounds for the preview too.
bool backgroundAllowed(MtVideoFx &(*meetingFx)())
{
    return MeetingSession::current() ? meetingFx().backgroundAllowed() : true;
}

} // namespace

void StCameraModel::syncEffects()
{
    // The page's choices reach the camera path of meetings at once too; only settings pass
    // between the two processors, never frames.
    const bool allowed = backgroundAllowed(m_hubs->hubs().meetingFx);
    m_hubs->hubs().previewFx().sync(allowed);
    m_hubs->hubs().meetingFx().sync(allowed);
}

StCameraModel::~StCameraModel()
{
    stop();
}

tandro::room::LocalVideoTrack *StCameraModel::shownTrack() const
{
    return m_processor ? m_track.get() : (m_track ? m_shown.get() : nullptr);
}

// Reached only with the hubs set.
tandro::room::MediaDevices &StCameraModel::devices() const
{
    return m_devices ? *m_devices : m_hubs->hubs().devices();
}

void StCameraModel::setDevices(tandro::room::MediaDevices *devices)
{
    m_devices = devices;
}

void StCameraModel::setLive(bool live)
{
    if (m_live == live)
        return;
    m_live = live;
    emit liveChanged();
}

void StCameraModel::refreshList()
{
    if (!m_hubs)
        return;
    QStringList names, ids;
    for (const auto &c : devices().cameras()) {
        names.append(c.localizedName);
        ids.append(c.uniqueId);
    }
    if (names == m_names && ids == m_ids)
        return;
    m_names = names;
    m_ids = ids;
    emit listChanged();
}

int StCameraModel::selectedIndex() const
{
    const QString saved = m_hubs ? CameraSettings::read(m_hubs->hubs().settings).cameraId : QString();
    const qsizetype i = m_ids.indexOf(saved);
    // The system's default camera is the first one listed.
    return i >= 0 ? int(i) : 0;
}

void StCameraModel::start()
{
    if (!m_hubs)
        return;
    if (TdxShot::active()) {
        setLive(false);
        return;
    }
    refreshList();
    if (m_stopToken.isNull()) {
        QPointer<StCameraModel> self(this);
        m_stopToken = StLive::add([self] {
            if (self)
                self->stop();
        });
        m_watch =
            connect(&devices(), &tandro::room::MediaDevices::devicesChanged, this, &StCameraModel::devicesChanged);
    }
    open();
}

void StCameraModel::devicesChanged()
{
    refreshList();
    // The camera in use went away while its preview ran: stop showing a frozen picture.
    if (!m_currentId.isEmpty() && !m_ids.contains(m_currentId)) {
        TdxLog::line(QStringLiteral("settings: the camera in the preview was disconnected"));
        closeTrack();
        m_currentId.clear();
        m_lost = kLost;
        m_live = false;
        emit liveChanged();
        if (!m_ids.isEmpty())
            open();
    }
}

void StCameraModel::open()
{
    if (!m_hubs || m_ids.isEmpty()) {
        setLive(false);
        return;
    }
    const int i = selectedIndex();
    const QString id = i < m_ids.size() ? m_ids.at(i) : QString();
    const auto cams = devices().cameras();
    if (std::none_of(cams.begin(), cams.end(), [&](const auto &c) { return c.uniqueId == id; })) {
        setLive(false);
        return;
    }
    // That camera is already shown, or on its way.
    if (id == m_currentId && (m_track || m_opening))
        return;
    m_currentId = id;
    const QString name = m_names.value(i);
    closeTrack();
    tandro::room::CameraCaptureOptions options;
    options.deviceId = id;
    const bool hd = CameraSettings::read(m_hubs->hubs().settings).hd;
    options.dimensions = hd ? tandro::room::VideoDimensions{1280, 720} : tandro::room::VideoDimensions{640, 360};
    options.fps = 30;
    // The camera's own frames reach the tap unprocessed; only a test's processor sits in the track.
    auto track = tandro::room::LocalVideoTrack::createCameraTrack(options, m_processor, devices());
    const int serial = ++m_openSerial;
    m_opening = true;
    [](QPointer<StCameraModel> self, std::shared_ptr<tandro::room::LocalVideoTrack> track, int serial, QString name,
       QString id) -> QCoro::Task<> {
        const auto started = co_await track->start();
        if (self && serial == self->m_openSerial)
            self->m_opening = false;
        if (!self || serial != self->m_openSerial) {
            co_await track->stop();
            co_return;
        }
        if (!started) {
            TdxLog::line(QStringLiteral("settings: the camera preview could not start"));
            self->setLive(false);
            co_return;
        }
        self->m_track = track;
        if (!self->m_processor) {
            self->syncEffects();
            self->attachTap(*track);
            self->m_source->setTrack(self->m_shown);
        } else {
            self->m_source->setTrack(track);
        }
        self->m_lost.clear();
        self->m_live = true;
        ++self->m_generation;
        emit self->liveChanged();
        if (!self->m_processor && self->m_hubs)
            self->m_hubs->hubs().diag().attach(name, id);
        emit self->trackStarted(name, id);
    }(QPointer<StCameraModel>(this), std::move(track), serial, name, id);
}

void StCameraModel::attachTap(tandro::room::LocalVideoTrack &track)
{
    if (!m_tap) {
        const StMediaHubs::Hubs &hubs = m_hubs->hubs();
        m_tap = std::make_unique<FxPreviewTap>(hubs.previewFx());
        m_tap->setBackgroundAllowed([meeting = hubs.meetingFx] { return backgroundAllowed(meeting); });
        m_tap->setWatch([diag = hubs.diag](const tandro::room::VideoFrame &camera, const tandro::room::VideoFrame &shown) {
            diag().observe(camera, shown);
        });
    }
    if (!m_shown)
        m_shown = tandro::room::LocalVideoTrack::createBufferTrack(
            QStringLiteral("preview"), tandro::room::TrackSource::Camera, tandro::room::VideoDimensions{1280, 720}, 30);
    // The picture leaves the tap turned as its pixels are: the view turns nothing more.
    m_tap->setSink([shown = m_shown](const tandro::room::VideoFrame &frame, int) {
        if (auto *capturer = shown->bufferCapturer())
            capturer->capture(frame);
    });
    m_tap->attach(track);
}

void StCameraModel::pick(int index)
{
    if (!m_hubs || index < 0 || index >= m_ids.size() || m_ids.at(index) == m_currentId)
        return;
    m_hubs->hubs().settings.setValue(CameraSettings::kCamera, m_ids.at(index));
    emit listChanged();
    open();
}

void StCameraModel::closeTrack()
{
    ++m_openSerial;
    m_opening = false;
    if (!m_track)
        return;
    emit trackStopping();
    m_source->setTrack(nullptr);
    // Once detached no frame reaches the tap; the camera stops after.
    if (m_tap) {
        m_tap->detach();
        m_tap->setSink({});
    }
    auto track = std::exchange(m_track, nullptr);
    [](std::shared_ptr<tandro::room::LocalVideoTrack> track) -> QCoro::Task<> {
        co_await track->stop();
    }(std::move(track));
}

void StCameraModel::stop()
{
    if (!m_stopToken.isNull()) {
        StLive::remove(m_stopToken);
        m_stopToken = QUuid();
        disconnect(m_watch);
    }
    closeTrack();
    m_currentId.clear();
    setLive(false);
}
