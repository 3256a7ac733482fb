/*
 * Carries the stored microphone mode to the running audio by two routes. sync() reloads the
 * preferences, gives them to the noise hook and switches the processing of a running microphone in
 * place; tick() renews the publish options by unpublishing and publishing again. Both work from
 * m_prefs, so tick() sees a new mode only after it has been loaded there. prepareRoom() has to run
 * before joining: it records the pair that tick() compares with, and without it tick() does
 * nothing.
 */
#include "MeetingMicMode.h"

#include "MeetingEncryption.h"
#include "MeetingLocalMedia.h"
#include "MeetingTiles.h"
#include "MtNoiseProcessor.h"
#include "MtSend.h"
#include "MtShared.h"

#include "AudioDeviceManager.h"
#include "LocalAudioTrack.h"
#include "LocalParticipant.h"
#include "LocalTrackPublication.h"
#include "RoomClient.h"
#include "AudioSettings.h"
#include "SettingsStore.h"
#include "TdxLog.h"

#include <QCoroTask>
#include <QPointer>

namespace {

// The last microphone publication of the local participant.
std::shared_ptr<tandro::room::LocalTrackPublication> micPublication(tandro::room::RoomClient *room)
{
    std::shared_ptr<tandro::room::LocalTrackPublication> found;
    if (!room)
        return found;
    for (const auto &p : room->localParticipant().trackPublications()) {
        if (p && p->source() == tandro::room::TrackSource::Microphone) {
            if (auto local = std::dynamic_pointer_cast<tandro::room::LocalTrackPublication>(p))
                found = local;
        }
    }
    return found;
}

using MtShared::onOff;

// A microphone that cannot reopen with the new switches keeps the old ones; the next change of
// the settings is the next attempt.
void applyProcessing(std::shared_ptr<tandro::room::LocalAudioTrack> track,
                     tandro::room::AudioProcessingOptions processing)
{
    // The coroutine's own copy of the shared pointer keeps the track alive until the answer comes,
    // even if it is unpublished meanwhile.
    [](std::shared_ptr<tandro::room::LocalAudioTrack> track,
       tandro::room::AudioProcessingOptions processing) -> QCoro::Task<> {
        const auto done = co_await track->setProcessingOptions(processing);
        if (!done)
            TdxLog::line(QStringLiteral("mic: the new audio processing could not be applied - ") +
                         done.error().message);
    }(std::move(track), processing);
}

bool connected(tandro::room::RoomClient *room)
{
    return room && room->connectionState() == tandro::room::ConnectionState::Connected;
}

} // namespace

MeetingMicMode::MeetingMicMode(Parts parts, Host &host, SettingsStore &settings, MtNoiseProcessor &(*noise)(),
                               std::function<tandro::room::AudioDeviceManager &()> audio, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_host(host)
    , m_settings(settings)
    , m_noise(noise)
    , m_audio(std::move(audio))
{
}

void MeetingMicMode::sync(bool force)
{
    MtNoiseProcessor &hook = m_noise();
    hook.drainNotes();
    // Takes in the hook's failure flags besides the settings, so the preferences can change with
    // no setting touched.
    const MtAudioPrefs prefs = MtAudioPrefs::load(m_settings, hook);
    if (!force && prefs == m_prefs)
        return;
    m_prefs = prefs;
    hook.apply(prefs, m_audio());
    TdxLog::line(
        QStringLiteral("mic: ") + prefs.engineLine(hook) +
        (prefs.pipeline ? QString() : QStringLiteral(" [enhanced audio processing is off: the system's processing]")));
    // The running microphone takes the new switches at once; a later one gets them from the room.
    const tandro::room::AudioProcessingOptions processing = MtAudioFx::processingOptions(prefs);
    // The room's default is set even before the connection is up; only tracks already published
    // need the loop.
    if (tandro::room::RoomClient *room = m_host.room()) {
        room->setDefaultAudioProcessing(processing);
        if (m_host.inRoom() && connected(room)) {
            for (const auto &p : room->localParticipant().trackPublications()) {
                if (!p || p->source() != tandro::room::TrackSource::Microphone)
                    continue;
                const auto local = std::dynamic_pointer_cast<tandro::room::LocalTrackPublication>(p);
                if (const auto track = local ? local->audioTrack() : nullptr)
                    applyProcessing(track, processing);
            }
        }
    }
    emit changed();
}

void MeetingMicMode::setVoiceMode(int mode, bool echoCancel)
{
    // Any mode but 1 counts as noise removal: 2 is stored as 0.
    const int value = mode == 1 ? 1 : 0;
    m_settings.setValue(AudioSettings::kVoiceMode, value);
    m_settings.setValue(AudioSettings::kEchoCancel, echoCancel);
    // The settings must be written first, because sync() reads the new mode back from them.
    sync(false);
    if (!m_host.inRoom())
        return;
    QString text;
    if (value == 1 && echoCancel)
        text = QStringLiteral("Original sound for musicians is on — your sound reaches the class as it is.");
    else if (value == 1)
        text = QStringLiteral("Original sound for musicians is on without echo cancellation — please use headphones.");
    else
        text = QStringLiteral("Noise removal is on.");
    m_host.noticeFor(text, 2500);
}

void MeetingMicMode::toggleHiFi()
{
    // Flips the stored value, not the one in m_prefs, which may be older until the next sync.
    m_settings.setValue(AudioSettings::kHiFiMusic, !MtAudioPrefs::load(m_settings, m_noise()).hiFi);
    sync(false);
}

void MeetingMicMode::prepareRoom(tandro::room::RoomOptions &options)
{
    m_prefs = MtAudioPrefs::load(m_settings, m_noise());
    // Also starts a new session on the noise hook, so this call belongs to joining and not to a
    // mere change of settings.
    options.defaultAudioCapture = MtAudioFx::captureOptions(m_prefs, m_audio(), m_noise());
    options.defaultAudioPublish = MtSend::voicePublishOptions(m_prefs.voiceMode, m_prefs.hiFi);
    m_published = std::pair(m_prefs.voiceMode, m_prefs.hiFi);
    emit changed();
}

void MeetingMicMode::tick(bool pttActive)
{
    tandro::room::RoomClient *room = m_host.room();
    if (!m_host.inRoom() || !connected(room))
        return;
    const std::pair wanted(m_prefs.voiceMode, m_prefs.hiFi);
    MeetingLocalMedia &media = m_parts.media;
    // While one of these holds things up, m_published stays on the old pair, so a later tick picks
    // the change up. Published for (0, false) with (1, true) wanted during push-to-talk, the
    // microphone is published again at a tick after pttActive has gone false.
    if (!m_published || *m_published == wanted || m_republishing || media.micBusy() || m_parts.encryption.applying() ||
        pttActive)
        return;
    // Recorded before the work, so one change of mode leads to one attempt; a failure is not
    // repeated every second.
    m_published = wanted;
    const tandro::room::AudioPublishOptions options = MtSend::voicePublishOptions(wanted.first, wanted.second);
    // A microphone turned on later is published for the new mode too.
    room->setDefaultAudioPublish(options);
    const auto publication = micPublication(room);
    if (!publication)
        return;
    // Taken before the unpublish. With the microphone off or the audio left, the old publication
    // is only removed, and the next start uses the new default.
    const bool again = media.micOn() && !media.audioLeft();
    m_republishing = true;
    media.setMicBusy(true);
    TdxLog::line(QStringLiteral("mic: publish again for the new mode - ") + QString::number(options.maxBitrate) +
                 QStringLiteral(" bps, dtx ") + onOff(options.dtx) + QStringLiteral(", red ") + onOff(options.red));
    [](QPointer<MeetingMicMode> self, tandro::room::RoomClient *room,
       std::shared_ptr<tandro::room::LocalTrackPublication> publication, tandro::room::AudioPublishOptions options,
       bool again) -> QCoro::Task<> {
        // A session whose room went (a rejoin) must not keep the microphone busy.
        const auto finish = [&] {
            self->m_parts.media.setMicBusy(false);
            self->m_republishing = false;
            self->m_parts.tiles.rebuildTiles();
        };
        (void)co_await room->localParticipant().unpublish(publication, true);
        if (!self)
            co_return;
        // The raw pointer is compared with the host's current room before it is used again, since
        // a rejoin may have replaced the room during the wait.
        if (again && self->m_host.room() == room) {
            const auto published = co_await room->localParticipant().setMicrophoneEnabled(true, std::nullopt, options);
            if (!self)
                co_return;
            // After a failure the shown state follows what the participant reports, not what was
            // asked for.
            if (!published && self->m_host.room() == room) {
                self->m_parts.media.setMicOn(room->localParticipant().isMicrophoneEnabled());
                self->m_host.noticeFor(QStringLiteral("The microphone could not be started."), 2500);
            }
        }
        // Reached with a replaced room too; returning early there would leave m_republishing set
        // and block later ticks.
        finish();
    }(QPointer(this), room, publication, options, again);
}
