// The room's own information, the one-second room clock, the join and leave cues and the
// health lines of the run log.
#include "MeetingRoomInfo.h"
#include "MeetingSettings.h"
#include "CameraSettings.h"
#include "RecordingSettings.h"
#include "MtShared.h"

#include "MeetingDevices.h"
#include "MeetingDialogs.h"
#include "MeetingHostTools.h"
#include "MeetingLocalMedia.h"
#include "MeetingRecording.h"
#include "MeetingTiles.h"
#include "MtAudioHardware.h"
#include "MtJson.h"
#include "MtRun.h"
#include "MtSounds.h"

#include "AudioDeviceManager.h"
#include "RoomClient.h"
#include "SettingsStore.h"
#include "TdxLog.h"

#include <QPointer>

namespace {

// A recording reported off must stay off this long before it counts as stopped. The log line in
// onRoomInfo names the 5 s in words.
constexpr int kRecGraceMs = 5000;
// Counted from room entry, so peers whose joins are reported while this seat is arriving make no
// burst of sounds.
constexpr qint64 kQuietEntrySeconds = 8;

QString stateName(tandro::room::ConnectionState state)
{
    using S = tandro::room::ConnectionState;
    switch (state) {
    case S::Disconnected:
        return QStringLiteral(".disconnected");
    case S::Connecting:
        return QStringLiteral(".connecting");
    case S::Reconnecting:
        return QStringLiteral(".reconnecting");
    case S::Connected:
        return QStringLiteral(".connected");
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return QStringLiteral(".disconnected");
}

using MtShared::onOff;

} // namespace

// m_settings is declared before m_mirror, which the initializer that reads the mirror setting
// relies on. The timer preference stays false until reloadPrefs or showSamplePrefs runs. setLater
// has to follow before the banner, the cues, the stop prompt or the health lines are used, as they
// dereference m_later unchecked.
MeetingRoomInfo::MeetingRoomInfo(MeetingDevices &devices, MeetingDialogs &dialogs, MtAudioHardware &hardware,
                                 MtClock &clock, Host &host, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_devices(devices)
    , m_dialogs(dialogs)
    , m_hardware(hardware)
    , m_mtClock(clock)
    , m_host(host)
    , m_settings(settings)
    , m_mirror(CameraSettings::read(m_settings).mirror)
{
    // Another speaker may be loud enough: the banner may show again.
    connect(&devices, &MeetingDevices::speakerPicked, this, [this] { m_volBannerClosed = false; });
}

// ---- The room clock ----

void MeetingRoomInfo::startSecondTimer()
{
    // A timer from an earlier start is cancelled first; two running together would tick the
    // meeting twice a second.
    if (m_secondTimer)
        m_secondTimer->cancel();
    m_secondTimer.reset();
    QPointer<MeetingRoomInfo> self(this);
    // The tick goes to the host, not straight to the clock. The QPointer is null once this object
    // is destroyed, so a tick arriving then does nothing.
    m_secondTimer = m_mtClock.schedule(1000, true, [self] {
        if (self)
            self->m_host.tickRoomTimer();
    });
}

// secondsChanged goes out as well because meetingSeconds and recordingSeconds are worked out from
// the time of day when read: this step is what makes bound views read them again.
void MeetingRoomInfo::setClock(int seconds)
{
    if (m_clock == seconds)
        return;
    m_clock = seconds;
    emit clockChanged();
    emit secondsChanged();
}

// The room's age if its creation time is known, else the time since this seat entered. Created 90
// s ago and entered 30 s ago gives 90. If the creation time lies ahead of this machine's clock, it
// is passed over and the result is 30.
int MeetingRoomInfo::meetingSeconds() const
{
    const QDateTime now = m_mtClock.now();
    const QDateTime roomStart = m_host.roomStart();
    const double nowMs = double(now.toMSecsSinceEpoch());
    if (m_roomCreatedMs > 0 && m_roomCreatedMs <= nowMs)
        return int((nowMs - m_roomCreatedMs) / 1000.0);
    return roomStart.isValid() ? int(roomStart.msecsTo(now) / 1000) : 0;
}

// Does not look at m_recording: with no start moment it counts from room entry, and with neither
// it gives 0. A start 12.9 s ago gives 12, and one ahead of the clock is held at 0.
int MeetingRoomInfo::recordingSeconds() const
{
    const QDateTime now = m_mtClock.now();
    const QDateTime roomStart = m_host.roomStart();
    double seconds = 0;
    if (m_recStartMs > 0)
        seconds = (double(now.toMSecsSinceEpoch()) - m_recStartMs) / 1000.0;
    else if (roomStart.isValid())
        seconds = double(roomStart.msecsTo(now)) / 1000.0;
    return std::max(0, int(seconds));
}

// ---- The volume banner and the preferences ----

void MeetingRoomInfo::setVolBanner(bool shown)
{
    if (m_volBanner == shown)
        return;
    m_volBanner = shown;
    emit volBannerChanged();
}

void MeetingRoomInfo::syncVolBanner()
{
    bool low = false;
    if (!m_volBannerClosed && !m_later->media.audioLeft()) {
        if (const auto out = m_hardware.output(m_devices.speakerId()); out && out->volume)
            low = out->muted || *out->volume < 0.2;
    }
    setVolBanner(low);
}

void MeetingRoomInfo::volBannerUp()
{
    if (m_hardware.turnUpSpeakerVolume(m_devices.speakerId()))
        TdxLog::line(QStringLiteral("meeting: Turn up volume - the speaker is at 50 % now"));
    // Hidden whether or not the volume could be raised. It is not marked closed, so syncVolBanner
    // may show it again if the speaker is still low.
    setVolBanner(false);
}

void MeetingRoomInfo::closeVolBanner()
{
    // Keeps syncVolBanner from showing it again until another speaker is picked, reopenVolBanner
    // is called or a room is entered.
    m_volBannerClosed = true;
    setVolBanner(false);
}

void MeetingRoomInfo::reloadPrefs()
{
    const bool mirror = CameraSettings::read(m_settings).mirror;
    const bool showTimer = MeetingSettings::read(m_settings).showTimer;
    if (m_mirror == mirror && m_showTimer == showTimer)
        return;
    m_mirror = mirror;
    m_showTimer = showTimer;
    emit prefsChanged();
}

// The argument can only switch the timer on, never off. The settings are not written, so a later
// reloadPrefs brings the stored values back.
void MeetingRoomInfo::showSamplePrefs(bool timer)
{
    const bool showTimer = m_showTimer || timer;
    if (m_mirror && m_showTimer == showTimer)
        return;
    m_mirror = true;
    m_showTimer = showTimer;
    emit prefsChanged();
}

void MeetingRoomInfo::showSampleClock(int seconds)
{
    // Backdating the creation time makes meetingSeconds agree with the clock: 600 puts the start
    // ten minutes ago. Being nonzero, it also keeps onRoomInfo from replacing it.
    m_roomCreatedMs = double(m_mtClock.now().addSecs(-seconds).toMSecsSinceEpoch());
    setClock(seconds);
}

// ---- The room's information ----

void MeetingRoomInfo::setRecording(bool recording, bool paused)
{
    if (m_recording == recording && m_recPaused == paused)
        return;
    m_recording = recording;
    m_recPaused = paused;
    emit recordingChanged();
}

// With m_recInfoSeen cleared, a recording in the first report counts as one that ran before this
// seat came. Clearing m_recFalsePending disarms a grace timer still waiting.
void MeetingRoomInfo::onRoomEntry()
{
    setRecording(false, false);
    m_recInfoSeen = false;
    m_recStartMs = 0;
    m_recFalsePending = false;
    m_volBannerClosed = false;
    // Sent even if the recording flag did not change, since recordingSeconds depends on the start
    // moment cleared above.
    emit secondsChanged();
}

void MeetingRoomInfo::onTearDown()
{
    if (m_secondTimer)
        m_secondTimer->cancel();
    m_secondTimer.reset();
    // Pending recording grace timers.
    ++m_recGraceGen;
}

// Takes each report of the recording flag, repeats included. On takes effect at once; off only
// starts the grace time, so a short gap does not end the recording on screen or reset its running
// time.
void MeetingRoomInfo::onRoomInfo(bool recording)
{
    const double nowMs = double(m_mtClock.now().toMSecsSinceEpoch());
    // Zero means not known yet, so each report tries again until the room gives a creation time;
    // after that it stays fixed.
    if (m_roomCreatedMs == 0 && m_host.room()) {
        if (const auto created = m_host.room()->creationTime()) {
            m_roomCreatedMs = double(created->toMSecsSinceEpoch());
            emit secondsChanged();
        }
    }
    if (!m_firstInfoSeen) {
        // Set before the call, so a report that arrives from within it does not count as the first
        // again.
        m_firstInfoSeen = true;
        m_host.onFirstRoomInfo();
    }
    // An encrypted meeting's recorder hears nothing worth showing.
    if (recording && !m_host.isE2EE()) {
        // Calls off a pending stop. Off at 0 s and on again at 3 s leaves the timer at 5 s with an
        // old number, and the recording keeps its start moment.
        m_recFalsePending = false;
        ++m_recGraceGen;
        if (m_recording) {
            m_recInfoSeen = true;
        } else {
            // A recording already on in the first report began at an unknown time, so the room's
            // creation stands in for it: a room created ten minutes ago shows 600 s. One that
            // follows an earlier report starts at zero.
            const bool seenBefore = m_recInfoSeen;
            double start = nowMs;
            if (!seenBefore && m_roomCreatedMs > 0 && m_roomCreatedMs <= nowMs)
                start = m_roomCreatedMs;
            // Set ahead of setRecording, whose signal may make a listener read recordingSeconds
            // straight away.
            m_recStartMs = start;
            TdxLog::line(QStringLiteral("recording: the room is being recorded"));
            setRecording(true, m_recPaused);
            emit secondsChanged();
            m_recInfoSeen = true;
            emit recordingStarted(!seenBefore);
        }
        emit participantsStale();
        return;
    }
    // An encrypted meeting gets here even when the flag is on, so its recording is treated as off.
    m_recInfoSeen = true;
    // Another off report during the grace time does not restart it; the 5 s run from the first.
    if (!m_recording || m_recFalsePending)
        return;
    m_recFalsePending = true;
    const int gen = ++m_recGraceGen;
    QPointer<MeetingRoomInfo> self(this);
    mtAfter(m_mtClock, kRecGraceMs, [self, gen] {
        // The number tells this timer from an outdated one: an on report, dropRecording or the
        // tear-down has raised it since. The pending flag covers onRoomEntry, which clears the
        // flag without raising the number.
        if (!self || self->m_recGraceGen != gen || !self->m_recFalsePending)
            return;
        MeetingDialogs &dialogs = self->m_dialogs;
        self->m_recFalsePending = false;
        self->setRecording(false, false);
        // The record card belongs to a recording that is now over; any other open menu is left
        // alone.
        if (dialogs.menu() == MtMenu::RecordCard || dialogs.menu() == MtMenu::RecordCardFromMore)
            dialogs.setMenu(std::nullopt);
        self->m_recStartMs = 0;
        emit self->secondsChanged();
        TdxLog::line(QStringLiteral("recording: stopped (still off after 5 s)"));
        emit self->recordingStopped();
        self->recStoppedPrompt();
        if (self)
            emit self->participantsStale();
    });
}

// Skips the grace time and sends neither recordingStopped nor the voice prompt; the result tells
// the caller whether there was something to stop. A pending grace timer is disarmed, and the
// paused mark stays until clearRecPaused.
bool MeetingRoomInfo::dropRecording()
{
    if (!m_recording && !m_recFalsePending)
        return false;
    m_recFalsePending = false;
    ++m_recGraceGen;
    setRecording(false, m_recPaused);
    m_recStartMs = 0;
    emit secondsChanged();
    return true;
}

void MeetingRoomInfo::recStoppedPrompt()
{
    if (!m_host.inRoom() || m_later->media.audioLeft())
        return;
    if (!RecordingSettings::read(m_settings).voicePrompt || !m_later->recorder.recPromptAllowed())
        return;
    m_host.playCue(MtSounds::RecordingStopped);
}

// ---- The join and leave cues ----

void MeetingRoomInfo::joinLeaveSound(const QString &identity, bool joined)
{
    const QDateTime now = m_mtClock.now();
    std::optional<bool> meetingFlag;
    if (const auto settings = m_host.grantSettings()) {
        if (const auto client = MtJson::object(*settings, QStringLiteral("client")))
            meetingFlag = MtJson::flag(*client, QStringLiteral("joinSound"));
    }
    // Comes before the preference and the quiet time, so the admitted cue plays even with join
    // sounds off or just after entry. The cheap tests stand first so that takeAdmitted is asked
    // only for a join seen by the host.
    if (joined && m_host.isHost() && m_later->hostTools.takeAdmitted()) {
        m_host.playCue(MtSounds::Admitted);
        return;
    }
    // True in the meeting's settings turns the cue on for this seat; false or absent leaves it to
    // the user's own setting.
    const bool on = meetingFlag == true ||
                    (meetingFlag != true && MeetingSettings::read(m_settings).joinLeaveSound);
    if (!on || identity.isEmpty())
        return;
    const QDateTime roomStart = m_host.roomStart();
    // secsTo drops the fraction, so a join 7.9 s after entry is silent and one at 8 s is heard.
    if (!roomStart.isValid() || roomStart.secsTo(now) < kQuietEntrySeconds)
        return;
    m_host.playCue(joined ? MtSounds::Joined : MtSounds::Left);
}

// ---- The health lines after the first publish ----

void MeetingRoomInfo::runRoomLine(const QString &label)
{
    tandro::room::RoomClient *room = m_host.room();
    if (!m_host.inRoom() || !room)
        return;
    tandro::room::LocalParticipant &me = room->localParticipant();
    int others = 0;
    int voices = 0;
    int pictures = 0;
    int videos = 0;
    for (const auto &p : room->remoteParticipants()) {
        if (p->identity().isEmpty() || p->identity().startsWith(QLatin1String("EG_")))
            continue;
        ++others;
        for (const auto &pub : p->trackPublications()) {
            if (pub->kind() == tandro::room::TrackKind::Audio) {
                voices += pub->track() ? 1 : 0;
            } else if (pub->kind() == tandro::room::TrackKind::Video) {
                ++videos;
                pictures += pub->track() ? 1 : 0;
            }
        }
    }
    tandro::room::AudioDeviceManager &audio = m_host.roomAudio();
    MtRun::step(label + QStringLiteral(": state ") + stateName(room->connectionState()) + QStringLiteral(", mic ") +
                onOff(me.isMicrophoneEnabled()) + QStringLiteral(", camera ") + onOff(me.isCameraEnabled()) +
                QStringLiteral(", others ") + QString::number(others) + QStringLiteral(", their voices heard ") +
                QString::number(voices) + QStringLiteral(", their pictures received ") + QString::number(pictures) +
                QStringLiteral(" of ") + QString::number(videos) + QStringLiteral(", tiles ") +
                QString::number(m_later->tiles.tileList().size()) + QStringLiteral(", microphone '") +
                audio.inputDevice().name + QStringLiteral("', speaker '") + audio.outputDevice().name + u'\'');
}

void MeetingRoomInfo::runHealthLater()
{
    QPointer<MeetingRoomInfo> self(this);
    // Ties both lines to this join. If the seat leaves and joins again within 20 s, the number
    // differs and the old timers write nothing about the new room.
    const int gen = m_host.joinGen();
    for (const auto &[ms, label] :
         {std::pair{5000, QStringLiteral("room after 5 s")}, std::pair{20000, QStringLiteral("room after 20 s")}}) {
        // The label is captured by value, because the list it comes from is gone when the timer
        // fires.
        mtAfter(m_mtClock, ms, [self, gen, label] {
            if (!self || self->m_host.joinGen() != gen || self->m_host.leaving())
                return;
            self->runRoomLine(label);
        });
    }
}
