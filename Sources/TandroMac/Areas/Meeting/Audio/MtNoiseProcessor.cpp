/*
 * Runs the app's noise engine on captured audio as the room client's post-processing hook and
 * reports how it is doing. apply stores the preferences and installs or removes the hook;
 * initialize, process and release then manage one engine state per channel. m_lock guards the
 * states, flags and notes that these paths share. Messages are queued in m_notes under the lock,
 * and drainNotes writes them to the log and posts the status after releasing it. The flags for a
 * step-down, a failure or a wrong rate record why standard processing is in use, and newSession
 * clears them for the next meeting.
 */
#include "MtNoiseProcessor.h"

#include "AuDeepFilter.h"
#include "AuNoiseStatus.h"
#include "AudioDeviceManager.h"
#include "FxTier.h"
#include "SettingsStore.h"
#include "MtAudioFx.h"
#include "TdxLog.h"
#include "tdxdf.h"
#include "tdxnoise.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kEngineRate = 48000;
constexpr int kEngineFrames = 480;

QString engineName(int engine)
{
    return engine == 2 ? QStringLiteral("deepfilternet") : engine == 1 ? QStringLiteral("rnnoise") : QStringLiteral("pass");
}

} // namespace

MtNoiseProcessor::~MtNoiseProcessor()
{
    destroyStates();
}

MtNoiseProcessor &MtNoiseProcessor::shared()
{
    static MtNoiseProcessor hook(AuDeepFilter::shared(), SettingsStore::shared());
    return hook;
}

MtNoiseProcessor::MtNoiseProcessor(AuDeepFilter &deepFilter, const SettingsStore &settings)
    : m_dfn(deepFilter)
    , m_settings(settings)
{
}

QString MtNoiseProcessor::selfTest(const AuDeepFilter &deepFilter)
{
    char buffer[1024] = {};
    const bool passed = tdxnoise_selftest(buffer, int32_t(sizeof buffer)) == 1;
    QString text = QString::fromUtf8(buffer);
    if (!passed)
        text += QStringLiteral("noise self-test: FAILED\n");
    text += AuDeepFilter::selfTest();
    // The offline pass does not show whether the live worker serves meetings; its note does.
    text += QStringLiteral("noise self-test: deepfilternet %1\n").arg(deepFilter.note());
    return text;
}

// Does not lock: initialize and release already hold m_lock, which is not recursive, when they
// call this.
void MtNoiseProcessor::destroyStates()
{
    for (tdxnoise_state *s : m_states)
        tdxnoise_destroy(s);
    m_states.clear();
}

void MtNoiseProcessor::newSession()
{
    m_dfn.wantReset();
    std::lock_guard guard(m_lock);
    // A step-down or failure holds for one meeting only. The states are kept but re-armed and
    // reset, so the engine may be tried again without audio left from the last meeting.
    m_steppedDown = m_failed = m_wrongRate = false;
    m_lastFallbacks = 0;
    m_whyStandard.clear();
    m_frames = 0;
    for (tdxnoise_state *s : m_states) {
        tdxnoise_rearm(s);
        tdxnoise_reset(s);
    }
}

void MtNoiseProcessor::apply(const MtAudioPrefs &prefs, tandro::room::AudioDeviceManager &audio)
{
    int tier = 0;
    {
        std::lock_guard guard(m_lock);
        tier = m_tier;
    }
    // A negative m_tier means none was set, and the tier then comes from the settings, read
    // outside the lock.
    if (tier < 0)
        tier = FxTier::value(m_settings);
    std::unique_lock guard(m_lock);
    m_level = prefs.nsLevel;
    m_lowTier = tier == 0;
    // The own engine runs only when all three hold; voice mode 0 with level 0 or with ownNoise off
    // leaves the hook uninstalled.
    m_wantOn = prefs.voiceMode == 0 && prefs.nsLevel != 0 && prefs.ownNoise;
    // States that already exist take the new values at once; those made later get them in
    // initialize.
    for (tdxnoise_state *s : m_states) {
        tdxnoise_set_level(s, m_level);
        tdxnoise_set_low_tier(s, m_lowTier ? 1 : 0);
    }
    // RNNoise chosen in Settings: the ring comes off, and the engine switches back to RNNoise.
    // Any new choice that allows the deep filter tries it again, even after a step-down.
    const QString choice = m_dfn.choice();
    if (choice != m_choice) {
        m_choice = choice;
        // Both an empty choice and "deepfilternet" allow the deep filter.
        m_deepFilter = choice != u"rnnoise" && choice != u"webrtc";
        // The deep filter's link is attached only with a single state, the same rule initialize
        // follows; two-channel capture runs without it.
        if (m_states.size() == 1) {
            tdxnoise_attach_dfn(m_states.front(), m_deepFilter ? m_dfn.link() : nullptr);
            if (m_deepFilter)
                tdxnoise_rearm(m_states.front());
        }
        m_notes << QStringLiteral("mic: noise engine choice ") + (choice.isEmpty() ? QStringLiteral("automatic") : choice);
    }
    // The old value is kept so that the hook is touched only on a change; repeated calls with the
    // same preferences leave it installed.
    const bool was = m_installed;
    m_installed = m_wantOn;
    guard.unlock();
    if (m_wantOn)
        m_dfn.prepare(tier == 0, tier == 2);
    // The room client calls back into this object when the hook changes: never under the lock.
    if (m_wantOn && !was)
        audio.setCapturePostProcessor(this);
    else if (!m_wantOn && was && audio.capturePostProcessor() == this)
        audio.setCapturePostProcessor(nullptr);
}

void MtNoiseProcessor::drainNotes()
{
    QStringList notes;
    QString status;
    {
        std::lock_guard guard(m_lock);
        if (m_wantOn && !m_states.empty()) {
            tdxnoise_status st;
            tdxnoise_get_status(m_states.front(), &st);
            const QString reason = st.stepReason == 3   ? QStringLiteral("results late")
                                   : st.stepReason == 1 ? QString::asprintf("average %.1f ms a frame", st.stepMs)
                                                        : QStringLiteral("frames over 9 ms");
            // A cheaper engine of the app's own takes over.
            if (st.best != 0 && st.stepCount > m_lastFallbacks) {
                m_lastFallbacks = st.stepCount;
                m_notes << QStringLiteral("mic: ") + engineName(st.stepFrom) + QStringLiteral(" stepped down (") + reason +
                               QStringLiteral(") - ") + engineName(st.best) +
                               QStringLiteral(" takes over for this meeting");
            }
            // The end of the engine's ladder: the room client's own suppressor takes over.
            if (st.best == 0 && !m_steppedDown) {
                m_steppedDown = true;
                m_lastFallbacks = st.stepCount;
                m_whyStandard = QStringLiteral("the noise engine needed too much CPU (") + reason + u')';
                m_notes << QStringLiteral("mic: Tandro noise suppression stepped down (") + reason +
                               QStringLiteral(") - the system's suppressor takes over for this meeting");
            }
            // Passing audio through does not overwrite this, so lastEngine() names the last engine
            // that really ran.
            if (st.engine == 1 || st.engine == 2)
                m_lastEngine = st.engine;
            // A line for each change of engine, level or rounded limit; the cost alone writes none.
            const QString line = QStringLiteral("mic: noise engine ") + engineName(st.engine) + QStringLiteral(", level ") +
                                 AuNoiseStatus::levelName(st.level) + QStringLiteral(" -> ") +
                                 AuNoiseStatus::levelName(st.effective) + QStringLiteral(", limit ") +
                                 QString::number(std::lround(st.attenDb)) + QStringLiteral(" dB");
            // Limits of 23.6 and 24.4 dB both round to 24 and give the same line, so small drift
            // stays out of the log. No line is written before the first processed frame, when
            // there is nothing measured.
            if (line != m_lastNoted && m_frames >= 1) {
                m_lastNoted = line;
                m_notes << line + QString::asprintf(", %.2f ms/frame, latency %d ms, background %ld dBFS", st.msPerFrame,
                                                    int(st.latencyMs), std::lround(st.noiseFloorDb));
            }
            if (m_frames >= 1 && st.engine != 0)
                status = AuNoiseStatus::activeText(st.engine, st.level, st.effective, st.msPerFrame);
            // Chosen by name but not running: say why the lighter engine runs instead.
            if (!status.isEmpty() && st.engine == 1 && m_choice == u"deepfilternet") {
                const QString why = m_dfn.whyNot();
                if (!why.isEmpty())
                    status += QStringLiteral(" (") + why + u')';
            }
        }
        // The active engine's text comes first, then the reason for standard processing, then the
        // idle text.
        if (status.isEmpty() && !m_whyStandard.isEmpty() && (m_steppedDown || m_failed || m_wrongRate))
            status = QStringLiteral("Using standard processing: ") + m_whyStandard;
        if (status.isEmpty())
            status = QStringLiteral("Starts when the microphone is in use.");
        // The notes are taken out under the lock and written after it, so slow logging does not
        // hold up process, which skips a frame when the lock is busy.
        notes.swap(m_notes);
    }
    AuNoiseStatus::post(status);
    for (const QString &note : notes)
        TdxLog::line(note);
}

bool MtNoiseProcessor::failed() const
{
    std::lock_guard guard(m_lock);
    return m_failed;
}

bool MtNoiseProcessor::wrongRate() const
{
    std::lock_guard guard(m_lock);
    return m_wrongRate;
}

bool MtNoiseProcessor::steppedDown() const
{
    std::lock_guard guard(m_lock);
    return m_steppedDown;
}

bool MtNoiseProcessor::installed() const
{
    std::lock_guard guard(m_lock);
    return m_installed;
}

void MtNoiseProcessor::setTier(int tier)
{
    std::lock_guard guard(m_lock);
    // Takes effect at the next apply; states already running are not changed here.
    m_tier = tier;
}

int MtNoiseProcessor::lastEngine() const
{
    std::lock_guard guard(m_lock);
    return m_lastEngine;
}

qint64 MtNoiseProcessor::frames() const
{
    std::lock_guard guard(m_lock);
    return m_frames;
}

void MtNoiseProcessor::initialize(int sampleRate, int channels)
{
    std::lock_guard guard(m_lock);
    m_sampleRate = sampleRate;
    // The old states go before the rate is judged, so after a wrong rate none are left and process
    // lets the audio through.
    destroyStates();
    m_wrongRate = sampleRate != kEngineRate;
    if (m_wrongRate) {
        m_whyStandard = QStringLiteral("the microphone path runs at %1 Hz (the noise engine needs 48000)").arg(sampleRate);
        m_notes << QStringLiteral("mic: the capture path runs at %1 Hz, Tandro noise suppression needs 48000 - the "
                                  "system's suppressor is used")
                       .arg(sampleRate);
        return;
    }
    // At most two states are made: six channels give two, and process leaves the channels beyond
    // them as they are.
    const int count = channels <= 1 ? 1 : 2;
    for (int i = 0; i < count; ++i) {
        tdxnoise_state *s = tdxnoise_create();
        if (!s) {
            m_failed = true;
            m_whyStandard = QStringLiteral("the noise engine could not start");
            // If the second state fails, the first is destroyed too, so there is never an engine
            // on just one of two channels.
            destroyStates();
            m_notes << QStringLiteral("mic: Tandro noise suppression could not start - the system's suppressor is used");
            return;
        }
        // apply may have run before there were any states, so the stored level and tier are handed
        // over here.
        tdxnoise_set_level(s, m_level);
        tdxnoise_set_low_tier(s, m_lowTier ? 1 : 0);
        m_states.push_back(s);
    }
    const bool ring = count == 1 && m_deepFilter && m_dfn.link();
    if (count == 1)
        tdxnoise_attach_dfn(m_states.front(), ring ? m_dfn.link() : nullptr);
    m_notes << QStringLiteral("mic: Tandro noise suppression ready (%1, %2 channel%3, 48000 Hz, 10 ms frames, latency 20 ms%4)")
                   .arg(QString::fromLatin1(tdxnoise_version()))
                   .arg(count)
                   .arg(count == 1 ? QString() : QStringLiteral("s"))
                   .arg(ring ? QStringLiteral("; DeepFilterNet when its model is ready, latency 30 ms") : QString());
}

void MtNoiseProcessor::process(tandro::room::AudioBuffer &buffer)
{
    // The audio path does not wait for the lock: while another thread holds it, this frame goes on
    // unprocessed.
    std::unique_lock guard(m_lock, std::try_to_lock);
    if (!guard.owns_lock())
        return;
    if (!m_wantOn || m_states.empty())
        return;
    // 480 samples are 10 ms at 48000 Hz, the size the engine needs. A frame of 441 is left
    // untouched.
    if (buffer.frames != kEngineFrames) {
        // The flag lets the note be queued once instead of with every frame.
        if (!m_wrongRate) {
            m_wrongRate = true;
            m_whyStandard =
                QStringLiteral("the microphone path gives frames of %1 samples (the noise engine needs 480)").arg(buffer.frames);
            m_notes << QStringLiteral("mic: capture frames of %1 samples, Tandro noise suppression needs 480 - the "
                                      "system's suppressor is used")
                           .arg(buffer.frames);
        }
        return;
    }
    // The buffer may have fewer channels than there are states, and a missing channel must not be
    // read.
    const int n = std::min(int(m_states.size()), buffer.channels);
    for (int i = 0; i < n; ++i)
        tdxnoise_process_s16(m_states[size_t(i)], buffer.channel(i));
    // Counts buffers, not channels; drainNotes waits for the first one before it reports an
    // engine.
    if (n > 0)
        ++m_frames;
}

void MtNoiseProcessor::release()
{
    {
        std::lock_guard guard(m_lock);
        destroyStates();
        // m_wantOn and m_installed stay as they are, so a later initialize can start the engine
        // again without a new apply.
        m_frames = 0;
    }
    AuNoiseStatus::post(QStringLiteral("Starts when the microphone is in use."));
}
