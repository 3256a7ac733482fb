/*
 * Runs the camera preview and the choices a person makes before the room opens. openPrejoin()
 * fills the card from the join and the stored settings, the card's switches change wishes held
 * here, and pjStart() passes those wishes to the local media before it asks the host to begin
 * joining. The waiting room keeps no wishes of its own: its switches act on the local media
 * directly. Both screens share one preview track and one beginPreview(), told apart by the For
 * value. Effects are written to the settings store first and read back from there.
 */
#include "MtPrejoin.h"
#include "CameraSettings.h"
#include "MtShared.h"

#include "JoinSettings.h"
#include "MeetingDevices.h"
#include "MeetingLocalMedia.h"
#include "MeetingPolicy.h"
#include "MtClock.h"
#include "MtApi.h"
#include "MtJson.h"
#include "MtRun.h"
#include "MtText.h"
#include "MtVideoFx.h"

#include "AppState.h"
#include "SettingsStore.h"
#include "ShText.h"
#include "ShTray.h"
#include "TdxLog.h"

#include "AudioDeviceManager.h"
#include "LocalVideoTrack.h"
#include "MediaDevices.h"
#include "MeetingIdText.h"

#include <QTimer>
#include <QPointer>

#include <algorithm>

namespace {

using MtShared::signedIn;

// The result points into the given list and is good only as long as that list is. An empty ID
// never matches, and an ID whose device is no longer listed gives null, so callers need a fallback
// label for both.
const MtDevice *findListed(const QList<MtDevice> &list, const QString &id)
{
    if (id.isEmpty())
        return nullptr;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto &d) { return d.id == id; });
    return it == list.end() ? nullptr : &*it;
}

} // namespace

MtPrejoin::MtPrejoin(MeetingDevices &devices, MeetingLocalMedia &media, MeetingPolicy &policy, MtClock &clock,
                     Host &host, SettingsStore &settings, MtVideoFx &videoFx, AppState &state,
                     std::function<ShTray &()> tray, QObject *parent)
    : QObject(parent)
    , m_devices(devices)
    , m_media(media)
    , m_policy(policy)
    , m_clock(clock)
    , m_host(host)
    , m_settings(settings)
    , m_videoFx(videoFx)
    , m_state(state)
    , m_tray(std::move(tray))
    , m_source(new MtVideoSource(this))
{
    m_propertySignals.follow(this);
    // The labels are worked out from these objects on each read, so passing their signals on as
    // changed() is enough to refresh them.
    for (auto signal : {&MeetingDevices::micIdChanged, &MeetingDevices::speakerIdChanged, &MeetingDevices::camIdChanged,
                        &MeetingDevices::listsChanged})
        connect(&devices, signal, this, &MtPrejoin::changed);
    connect(&devices, &MeetingDevices::cameraPicked, this, &MtPrejoin::onCameraPicked);
    // The card observes the settings: the mirror and the colour mode redraw it at once.
    connect(&settings, &SettingsStore::changed, this, &MtPrejoin::changed);
    for (auto signal : {&MeetingLocalMedia::micChanged, &MeetingLocalMedia::camChanged})
        connect(&media, signal, this, &MtPrejoin::changed);
}

MtPrejoin::~MtPrejoin()
{
    // Nothing of the preview outlives the session.
    ++m_previewGen;
    // Unlike stopPreview() this neither emits changed() nor touches m_source. The stopping
    // coroutine holds its own reference to the track and uses nothing of this object, so it may
    // finish after the object is gone.
    if (m_previewTrack)
        stopTrackLater(std::exchange(m_previewTrack, nullptr));
}

tandro::room::MediaDevices &MtPrejoin::mediaDevices() const
{
    return m_host.mediaDevices();
}

// ---- The card ----

void MtPrejoin::openPrejoin()
{
    const MeetingJoin join = m_host.join();
    const JoinSettings prefs = JoinSettings::read(m_settings);
    // The muted setting can only switch the microphone off, never on. The camera wish depends on
    // the role: a host takes it from the join, a guest starts with it on. A name is asked only of
    // a guest who is neither signed in nor already named, and m_pjAskName is set before m_pjName
    // because the latter is chosen by it.
    bool mic = join.micOn;
    if (prefs.joinMuted)
        mic = false;
    set(m_pjMicOn, mic);
    set(m_pjCamOn, join.asHost ? join.camOn : true);
    set(m_pjAlways, prefs.showPreview);
    set(m_pjBusy, false);
    set(m_pjAskName, !join.asHost && !signedIn(m_state) && join.displayName.isEmpty());
    set(m_pjName, m_pjAskName
                      ? ShText::firstGraphemes(JoinSettings::read(m_settings).guestName, kNameLimit)
                      : QString());
    set(m_previewNameBack, false);
    m_host.showPrejoinCard();
    syncVideoFx();
    refreshDevices();
    // The waiting room makes this same connection when it appears; the unique flag keeps one
    // device change from being handled twice.
    connect(&mediaDevices(), &tandro::room::MediaDevices::devicesChanged, this, &MtPrejoin::onDevicesChanged,
            Qt::UniqueConnection);
    if (m_pjCamOn)
        startPreview();
    TdxLog::line(QStringLiteral("preview: open (") + (join.asHost ? QStringLiteral("host") : QStringLiteral("guest")) +
                 u')');
    m_prejoinShown = true;
    // Cleared before the coroutine below starts, which reads it after its wait to learn whether
    // the user got to the switch first.
    m_pjCamTouched = false;
    askTopic();
    // Only a signed-in host whose camera is still off has anything to learn from the portal.
    if (!join.asHost || m_pjCamOn || !signedIn(m_state) || m_host.isSample())
        return;
    // The portal's "Host video" turns the camera on, unless the user touched the switch first.
    [](QPointer<MtPrejoin> self) -> QCoro::Task<> {
        // self is a parameter and not a capture because the lambda object is gone once the
        // coroutine suspends, while parameters live on in its frame. During the wait the card may
        // be destroyed, left, started or switched by hand, so all of that is tested afterwards.
        co_await self->m_policy.dmLoadWebSettings();
        if (!self || !self->phaseIs(MtPhase::Kind::Prejoin) || self->m_pjBusy || self->m_pjCamTouched ||
            self->m_pjCamOn)
            co_return;
        const auto v = self->m_policy.dmResolve(QStringLiteral("meeting.hostVideo"), true);
        // A missing value, or one that is not a boolean, leaves the camera off.
        if (!v || v->typeId() != QMetaType::Bool || !v->toBool())
            co_return;
        self->set(self->m_pjCamOn, true);
        self->startPreview();
        TdxLog::line(QStringLiteral("preview: the portal's \"Host video\" is on - the camera starts on"));
    }(QPointer<MtPrejoin>(this));
}

void MtPrejoin::askTopic()
{
    // Cleared first so that a topic from an earlier opening is not shown for this meeting. Only a
    // signed-in guest with a valid ID and no title goes on to ask; until the answer comes,
    // pjTitle() shows the ID.
    m_askedTopic.clear();
    const MeetingJoin join = m_host.join();
    if (join.asHost || !join.title.trimmed().isEmpty() || !signedIn(m_state) || m_host.isSample() || !join.id.isValid())
        return;
    const QString digits = join.id.digits();
    [](QPointer<MtPrejoin> self, QString digits) -> QCoro::Task<> {
        const MtApiResult r =
            co_await MtApi::call(QStringLiteral("GET"), QStringLiteral("/meetings/%1/topic").arg(digits));
        // The card may have moved on to another meeting, or to the room, meanwhile.
        if (!self || !r.ok || !self->phaseIs(MtPhase::Kind::Prejoin) ||
            self->m_host.join().id.digits() != digits)
            co_return;
        // An empty topic equals the cleared field, so set() stays silent and the card keeps
        // showing the ID.
        self->set(self->m_askedTopic, MtJson::str(r.object(), QStringLiteral("topic")).trimmed());
    }(QPointer<MtPrejoin>(this), digits);
}

void MtPrejoin::hostVideoWithoutPreview()
{
    // Once the card has been shown, the user's choice on it stands and the portal's setting is not
    // applied over it.
    if (m_prejoinShown || m_media.camOn() || !m_host.isHost())
        return;
    const auto v = m_policy.dmResolve(QStringLiteral("meeting.hostVideo"), true);
    if (v && v->typeId() == QMetaType::Bool && v->toBool()) {
        m_media.setCamOn(true);
        TdxLog::line(QStringLiteral("meeting: the portal's \"Host video\" is on - the camera starts on"));
    }
}

void MtPrejoin::setPjMicOn(bool on)
{
    set(m_pjMicOn, on);
}

void MtPrejoin::setPjAlways(bool on)
{
    set(m_pjAlways, on);
}

void MtPrejoin::setPjName(const QString &name)
{
    set(m_pjName, ShText::firstGraphemes(name, kNameLimit));
}

void MtPrejoin::pjToggleCam()
{
    // Counts even when the switch ends where it began: on and off again still keeps the portal's
    // setting from turning the camera on.
    m_pjCamTouched = true;
    set(m_pjCamOn, !m_pjCamOn);
    if (m_pjCamOn) {
        startPreview();
    } else {
        stopPreview();
        set(m_previewNameBack, false);
    }
}

// The checks come before anything is written, so a refused name leaves the settings and the local
// media untouched. beginJoin() comes last, when the local media already holds the card's choices.
void MtPrejoin::pjStart()
{
    if (!phaseIs(MtPhase::Kind::Prejoin) || !pjStartEnabled())
        return;
    if (m_pjAskName) {
        const QString name = ShText::firstGraphemes(m_pjName.trimmed(), kNameLimit);
        // Checked again here because pjStartEnabled() looked at the name before it was trimmed and
        // cut.
        if (ShText::drawsNothing(name))
            return;
        m_host.setJoinName(name);
        m_settings.set(JoinSettings::kGuestName, QJsonValue(name));
    }
    JoinSettings::setShowPreview(m_settings, m_pjAlways);
    // The room publishes a camera track of its own.
    stopPreview();
    set(m_pjBusy, true);
    m_media.setMicOn(m_pjMicOn);
    m_media.setCamOn(m_pjCamOn);
    m_host.beginJoin();
}

// Busy is set by pjStart(), which has stopped the preview by then, so a join under way only needs
// cancelling. Before that, the preview is stopped here and the window goes home.
void MtPrejoin::pjClose()
{
    if (m_pjBusy) {
        m_host.cancelJoin();
        return;
    }
    stopPreview();
    m_host.goHome();
}

// Replaces an empty or generic title with one made from the name. For a user called Sam, both an
// empty title and "Sam's Meeting Room" become "Sam's Personal Meeting Room", while "Algebra"
// stays. Case is ignored in the comparison, and without a name the title is returned as it came,
// even if empty.
QString MtPrejoin::hostTitle(const QString &title, const QString &name)
{
    const QString lower = title.toLower();
    if (!lower.isEmpty() && lower != QLatin1String("personal meeting room") &&
        !lower.endsWith(QLatin1String("'s meeting room")))
        return title;
    if (name.isEmpty())
        return title;
    return name + QStringLiteral("'s Personal Meeting Room");
}

// A guest's title falls through four sources: the join's own title, the topic the service answered
// with, the meeting ID, and a plain word when there is no valid ID.
QString MtPrejoin::pjTitle() const
{
    const MeetingJoin join = m_host.join();
    if (join.asHost)
        return hostTitle(join.title, m_state.userName());
    // A class joined from where its name is known (the agenda, a chat, the activity) shows it.
    if (!join.title.trimmed().isEmpty())
        return join.title.trimmed();
    if (!m_askedTopic.isEmpty())
        return m_askedTopic;
    // The room's own fallback title when there is no ID to show.
    return join.id.isValid() ? QStringLiteral("Meeting ID ") + join.id.shown() : QStringLiteral("Class");
}

// A typed name counts only while the card asks for one. After that the order depends on the role:
// a guest's join name goes before the account's name, whereas a host with both is shown under the
// account's name.
QString MtPrejoin::pjShownName() const
{
    const MeetingJoin join = m_host.join();
    const QString typed = m_pjName.trimmed();
    if (m_pjAskName && !typed.isEmpty())
        return typed;
    if (!join.asHost && !join.displayName.isEmpty())
        return join.displayName;
    if (!m_state.userName().isEmpty())
        return m_state.userName();
    if (!join.displayName.isEmpty())
        return join.displayName;
    return QStringLiteral("You");
}

// One label stands for microphone and speaker together, so a picked speaker makes it a combination
// whatever the microphone is. Without one, a microphone that is not picked or no longer listed
// reads as the system's.
QString MtPrejoin::pjMicLabel() const
{
    if (!devices()->speakerId().isEmpty())
        return QStringLiteral("Custom combination");
    if (const MtDevice *mic = findListed(devices()->mics(), devices()->micId()))
        return mic->name;
    return QStringLiteral("Same as system");
}

QString MtPrejoin::pjCamLabel() const
{
    if (devices()->cameras().isEmpty())
        return QStringLiteral("No camera found");
    if (const MtDevice *cam = findListed(devices()->cameras(), devices()->camId()))
        return cam->name;
    // Names the first camera when the pick is gone, matching resolvedCamera(), which opens the
    // first one then. front() relies on the empty check above.
    return devices()->cameras().front().name;
}

// pjStart() asks this too, so a second start while one is under way does nothing, whatever the
// caller checked.
bool MtPrejoin::pjStartEnabled() const
{
    if (m_pjBusy)
        return false;
    if (!m_pjAskName)
        return true;
    return !ShText::drawsNothing(m_pjName);
}

QString MtPrejoin::startLabel() const
{
    return m_host.join().asHost ? QStringLiteral("Start") : QStringLiteral("Join meeting");
}

bool MtPrejoin::mirror() const
{
    return CameraSettings::read(m_settings).mirror;
}

QString MtPrejoin::groupedId(const QString &id)
{
    return MeetingIdText::grouped(id);
}

void MtPrejoin::setSampleState(bool micOn, bool camOn, bool always)
{
    set(m_pjMicOn, micOn);
    set(m_pjCamOn, camOn);
    set(m_pjAlways, always);
}

// ---- The preview ----

tandro::room::CameraCaptureOptions MtPrejoin::cameraOptions() const
{
    tandro::room::CameraCaptureOptions options;
    // Resolved to a concrete device here, since the preview remembers this ID and
    // onDevicesChanged() searches the list for it.
    options.deviceId = resolvedCamera();
    const bool hd = CameraSettings::read(m_settings).hd;
    options.dimensions = hd ? tandro::room::VideoDimensions{1280, 720} : tandro::room::VideoDimensions{640, 360};
    options.fps = 30;
    return options;
}

QString MtPrejoin::resolvedCamera() const
{
    // The chosen camera while it is attached, else the system's default (the first listed).
    const auto cameras = mediaDevices().cameras();
    for (const auto &c : cameras) {
        if (c.uniqueId == devices()->camId())
            return c.uniqueId;
    }
    return cameras.empty() ? QString() : cameras.front().uniqueId;
}

// Both tests are needed. The generation drops a start overtaken by another start or a stop; the
// second test drops one whose screen has gone or whose camera was switched off without either. The
// card goes by its own wish, the waiting room by the local media.
bool MtPrejoin::stillWanted(For what, int gen) const
{
    if (gen != m_previewGen)
        return false;
    if (what == For::Prejoin)
        return phaseIs(MtPhase::Kind::Prejoin) && m_pjCamOn;
    return phaseIs(MtPhase::Kind::Waiting) && m_media.camOn();
}

void MtPrejoin::startPreview()
{
    beginPreview(For::Prejoin);
}

void MtPrejoin::waitStartPreview()
{
    beginPreview(For::Waiting);
}

void MtPrejoin::beginPreview(For what)
{
    if (m_host.isSample())
        return;
    // With the generation at 4, switching on takes 5 and switching off at once makes it 6; the
    // queued start still carrying 5 then gives up before it creates a track.
    const int gen = ++m_previewGen;
    set(m_previewNameBack, false);
    const QString logWord = what == For::Prejoin ? QStringLiteral("preview: ") : QStringLiteral("waiting room: ");

    // On the next turn, as the permission answer and the camera start would come.
    QPointer<MtPrejoin> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, gen, what, logWord] {
            if (!self)
                return;
            [](QPointer<MtPrejoin> self, int gen, For what, QString logWord) -> QCoro::Task<> {
                // This reference is taken before the first wait. After a wait it may be used only
                // once self has been tested, because a suspended start can outlast this object.
                MtPrejoin &p = *self;
                if (what == For::Prejoin) {
                    // Only the card checks for access first; the waiting room goes directly to
                    // starting the camera.
                    const bool allowed = MtRun::access(MtRun::Media::Camera, p.mediaDevices(), p.devices()->camId());
                    if (!allowed) {
                        TdxLog::line(QStringLiteral(
                            "preview: this computer does not let the meeting use the camera (no camera found, or "
                            "it could not be opened)"));
                        // An overtaken start must leave this flag alone, as a newer one may
                        // already have its picture up.
                        if (gen == p.m_previewGen)
                            p.set(p.m_previewNameBack, true);
                        co_return;
                    }
                }
                if (gen != p.m_previewGen)
                    co_return;
                const tandro::room::CameraCaptureOptions options = p.cameraOptions();
                std::shared_ptr<tandro::room::LocalVideoTrack> track =
                    tandro::room::LocalVideoTrack::createCameraTrack(options, &p.m_videoFx, p.mediaDevices());
                const tandro::room::RoomResult<void> started = co_await track->start();
                if (!self)
                    co_return;
                if (!started) {
                    TdxLog::line(logWord + QStringLiteral("the camera could not start - ") +
                                 MtRun::describe(started.error()));
                    if (gen == p.m_previewGen)
                        p.set(p.m_previewNameBack, true);
                    co_return;
                }
                if (p.stillWanted(what, gen)) {
                    p.setPreviewTrack(track, options.deviceId);
                    co_return;
                }
                // The wish ended while the camera was starting. The track was never handed to
                // m_previewTrack, so stopPreview() does not know of it and it has to be stopped
                // here.
                co_await track->stop();
            }(self, gen, what, logWord);
        },
        Qt::QueuedConnection);

    // Catches a camera that is still starting, or has started without delivering a picture, after
    // 4000 ms: no track, or one with empty dimensions, sets the flag. stillWanted() keeps the
    // timer of an older start from judging a newer one.
    mtAfter(m_clock, kNoFrameMs, [self, gen, what] {
        if (!self || !self->stillWanted(what, gen))
            return;
        if (!self->m_previewTrack || self->m_previewTrack->dimensions().isEmpty())
            self->set(self->m_previewNameBack, true);
    });
}

void MtPrejoin::setPreviewTrack(std::shared_ptr<tandro::room::LocalVideoTrack> track, const QString &deviceId)
{
    m_previewDevice = deviceId;
    m_previewTrack = std::move(track);
    // Attached before changed() goes out, so whoever reads previewLive() as true finds the source
    // already carrying the track.
    m_source->setTrack(m_previewTrack);
    emit changed();
}

void MtPrejoin::stopPreview()
{
    // Advanced even when there is no track: a start may still be waiting for its camera, and this
    // is what calls it off.
    ++m_previewGen;
    if (!m_previewTrack)
        return;
    // Emptied before changed() is emitted, so listeners already read previewLive() as false, while
    // the local reference keeps the track alive for its stop.
    std::shared_ptr<tandro::room::LocalVideoTrack> track = std::exchange(m_previewTrack, nullptr);
    m_previewDevice.clear();
    m_source->setTrack(nullptr);
    emit changed();
    stopTrackLater(std::move(track));
}

void MtPrejoin::stopTrackLater(std::shared_ptr<tandro::room::LocalVideoTrack> track)
{
    // The views no longer show it; its stop may fail, which changes nothing here.
    [](std::shared_ptr<tandro::room::LocalVideoTrack> track) -> QCoro::Task<> {
        co_await track->stop();
    }(std::move(track));
}

void MtPrejoin::onDevicesChanged()
{
    refreshDevices();
    if (!m_previewTrack)
        return;
    // The search is for the camera that was actually opened, not the picked one, because the
    // preview may be running on the fallback.
    const auto cameras = mediaDevices().cameras();
    const bool present =
        std::any_of(cameras.begin(), cameras.end(), [&](const auto &c) { return c.uniqueId == m_previewDevice; });
    if (present)
        return;
    TdxLog::line(QStringLiteral("preview: the camera was disconnected"));
    const bool waiting = phaseIs(MtPhase::Kind::Waiting);
    stopPreview();
    if (!cameras.empty()) {
        // Another camera is attached: the preview moves to it.
        beginPreview(waiting ? For::Waiting : For::Prejoin);
        return;
    }
    set(m_previewNameBack, true);
}

// ---- The waiting room ----

void MtPrejoin::waitToggleMic()
{
    m_media.setMicOn(!m_media.micOn());
}

void MtPrejoin::waitToggleCam()
{
    m_media.setCamOn(!m_media.camOn());
    // Read back after the change, so the preview follows what the local media reports rather than
    // what was asked of it.
    if (m_media.camOn()) {
        waitStartPreview();
    } else {
        stopPreview();
        set(m_previewNameBack, false);
    }
}

void MtPrejoin::waitLeave()
{
    stopPreview();
    m_host.cancelJoin();
}

void MtPrejoin::waitAppeared()
{
    refreshDevices();
    connect(&mediaDevices(), &tandro::room::MediaDevices::devicesChanged, this, &MtPrejoin::onDevicesChanged,
            Qt::UniqueConnection);
    syncVideoFx();
    // pjStart() stopped the card's preview, so a camera that is on needs a new start here. A track
    // already running is kept, so appearing twice does not restart it.
    if (m_media.camOn() && !m_previewTrack)
        waitStartPreview();
}

void MtPrejoin::waitDisappeared()
{
    stopPreview();
}

QString MtPrejoin::waitMicLabel() const
{
    if (const MtDevice *mic = findListed(devices()->mics(), devices()->micId()))
        return mic->name;
    return QStringLiteral("Same as system");
}

QString MtPrejoin::waitCamLabel() const
{
    if (const MtDevice *cam = findListed(devices()->cameras(), devices()->camId()))
        return cam->name;
    if (!devices()->cameras().isEmpty())
        return devices()->cameras().front().name;
    return QStringLiteral("Camera");
}

QString MtPrejoin::selfName() const
{
    return m_host.selfName();
}

QString MtPrejoin::waitIdText() const
{
    return QStringLiteral("ID ") + groupedId(m_host.meetingId());
}

// ---- Devices and effects ----

MeetingDevices *MtPrejoin::devices() const
{
    return &m_devices;
}

void MtPrejoin::refreshDevices()
{
    // The lists are read at once: the capture layer answers without waiting.
    m_host.refreshDeviceLists();
}

// Goes by the camera wish and not by whether a track exists, so picking a camera also tries again
// after a failed start. In other phases, or with the camera off, the pick changes no preview.
void MtPrejoin::onCameraPicked()
{
    if (phaseIs(MtPhase::Kind::Prejoin) && m_pjCamOn) {
        stopPreview();
        startPreview();
    } else if (phaseIs(MtPhase::Kind::Waiting) && m_media.camOn()) {
        stopPreview();
        waitStartPreview();
    }
}

bool MtPrejoin::effectsAvailable()
{
    return MtVideoFx::kEffectsBuilt;
}

bool MtPrejoin::settingsAvailable() const
{
    return m_tray().canOpenSettings();
}

void MtPrejoin::toggleBlur()
{
    if (!effectsAvailable())
        return;
    // Blur off leaves no background effect; a picture used before the blur does not come back.
    const bool on = blurOn();
    // The row's tick decides, not the stored mode. With mode 1 stored but a reason in m_noMask,
    // blurOn() is false, so a click writes 1 again and asks for the mask once more; a ticked row
    // writes 0.
    m_settings.set(CameraSettings::kBgMode, QJsonValue(on ? 0 : 1));
    if (!on && !m_noMask.isEmpty())
        m_videoFx.askMaskAgain();
    syncVideoFx();
}

QString MtPrejoin::blurTip() const
{
    if (!effectsAvailable())
        return QStringLiteral("Video effects are not available in this version.");
    return m_noMask.isEmpty() ? QString()
                              : QStringLiteral("No person mask can be made, so your background is not blurred: ") +
                                    m_noMask;
}

// The reason is polled: every 500 ms while a background is chosen, and once right away on each
// call. With mode 0 the timer stops and that last check clears m_noMask, so no old reason stays in
// the tip. The lambda captures only this, so the timer's copy stays usable after the function
// returns.
void MtPrejoin::watchMask()
{
    const auto check = [this] {
        set(m_noMask, m_bgMode != 0 ? m_videoFx.noMaskReason() : QString());
    };
    if (!m_maskWatch) {
        m_maskWatch = new QTimer(this);
        m_maskWatch->setInterval(500);
        connect(m_maskWatch, &QTimer::timeout, this, check);
    }
    if (m_bgMode != 0)
        m_maskWatch->start();
    else
        m_maskWatch->stop();
    check();
}

void MtPrejoin::toggleAutoFraming()
{
    if (!effectsAvailable())
        return;
    m_settings.set(CameraSettings::kAutoFraming, QJsonValue(!m_autoFraming));
    // The field is not flipped here; the sync reads it back from the store, which keeps the two in
    // step.
    syncVideoFx();
}

void MtPrejoin::syncVideoFx()
{
    if (m_host.isSample())
        return;
    // Before the room anyone may use effects, in the room only the host. The answer depends on
    // phase and role, so a change of either needs another call.
    const bool allowed = !phaseIs(MtPhase::Kind::Room) || m_host.isHost();
    m_videoFx.sync(allowed);
    set(m_bgMode, CameraSettings::read(m_settings).bgMode);
    set(m_autoFraming, CameraSettings::read(m_settings).autoFraming);
    // Comes after the fields are set, because the watch starts or stops by m_bgMode.
    watchMask();
}

void MtPrejoin::openSettings(const QString &page, const QString &anchor)
{
    // After the menu has closed.
    QMetaObject::invokeMethod(
        this, [this, page, anchor] { m_tray().openSettings(page, anchor); }, Qt::QueuedConnection);
}
