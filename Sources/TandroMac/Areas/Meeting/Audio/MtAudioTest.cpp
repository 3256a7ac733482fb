/*
 * Records the default microphone, writes the recording to a file and plays that file back.
 * testMicrophone starts the capture and two timers: a repeating one for the level and a single one
 * that leads to playBack. playBack ends the capture, writes and rereads the file, then starts a
 * timer that feeds the speaker through pumpPlayback. The Recorder is the one object shared with
 * the capture thread, and its lock covers the samples and the power. stop() ends whatever stage is
 * running, and m_gen tells a late playBack that its test is over.
 */
#include "MtAudioTest.h"

#include "MeetingSession.h"
#include "MtSounds.h"

#include "AudioBuffer.h"
#include "MediaDevices.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>

using tandro::room::AudioBuffer;

// Collects the capture thread's blocks into a buffer made before the test starts.
class MtAudioTestModel::Recorder final : public tandro::room::AudioSink
{
public:
    // Room for the whole recording, 48000 * 4000 / 1000 = 192000 samples, is taken here; onAudio
    // appends only while capacity is left, so the capture thread never allocates and later samples
    // are dropped.
    Recorder() { m_samples.reserve(size_t(AudioBuffer::kSampleRate) * kRecordMs / 1000); }

    void onCaptureStarted(int, int) override {}
    void onCaptureStopped() override {}
    void onAudio(AudioBuffer &block) override
    {
        if (block.channels < 1 || block.frames <= 0)
            return;
        double sum = 0;
        const float *in = block.channel(0);
        std::lock_guard guard(m_lock);
        for (int i = 0; i < block.frames; ++i) {
            // A NaN or infinite sample becomes silence; one such value would otherwise spoil the
            // block's whole power sum.
            const float s = std::isfinite(in[i]) ? std::clamp(in[i], -32768.0f, 32767.0f) : 0.0f;
            if (m_samples.size() < m_samples.capacity())
                m_samples.push_back(s);
            sum += double(s) * s;
        }
        // Divided by full scale squared, so a block of constant 3276.8 has power 0.01, which
        // powerDb reports as -20 dBFS.
        m_power = sum / block.frames / (32768.0 * 32768.0);
    }
    // Average power of the latest block, dBFS.
    double powerDb() const
    {
        std::lock_guard guard(m_lock);
        // The floor keeps log10 away from zero: silence and the time before the first block read
        // as -100.
        return m_power > 1e-10 ? 10.0 * std::log10(m_power) : -100.0;
    }
    std::vector<float> take()
    {
        std::lock_guard guard(m_lock);
        return std::move(m_samples);
    }

private:
    mutable std::mutex m_lock;
    std::vector<float> m_samples;
    double m_power = 0;
};

namespace {

// Builds a 44-byte header and the samples, all little-endian. For 192000 samples the data size is
// 384000 and the RIFF size 384036, as the latter leaves out its own first 8 bytes.
QByteArray wave(const std::vector<float> &samples)
{
    QByteArray out;
    const auto u32 = [&](quint32 v) { out.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 4); };
    const auto u16 = [&](quint16 v) { out.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 2); };
    const quint32 bytes = quint32(samples.size() * 2);
    out.append("RIFF");
    u32(36 + bytes);
    out.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(AudioBuffer::kSampleRate);
    u32(AudioBuffer::kSampleRate * 2);
    u16(2);
    u16(16);
    out.append("data");
    u32(bytes);
    for (const float s : samples)
        u16(quint16(qint16(std::lround(std::clamp(s, -32768.0f, 32767.0f)))));
    return out;
}

// The samples of a file this test wrote; empty when it is not one.
std::vector<float> readWave(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    if (data.size() < 44 || !data.startsWith("RIFF") || data.mid(8, 8) != "WAVEfmt " || data.mid(36, 4) != "data")
        return {};
    // The smaller of the declared and the present data size counts, so a truncated file is not
    // read past its end.
    const qsizetype count = std::min<qsizetype>(qFromLittleEndian<quint32>(data.constData() + 40), data.size() - 44) / 2;
    std::vector<float> out(static_cast<size_t>(count), 0.0f);
    for (qsizetype i = 0; i < count; ++i)
        out[size_t(i)] = float(qFromLittleEndian<qint16>(data.constData() + 44 + 2 * i));
    return out;
}

} // namespace

MtAudioTestModel::MtAudioTestModel(QObject *parent)
    : QObject(parent)
{
}

MtAudioTestModel::~MtAudioTestModel()
{
    stop();
}

void MtAudioTestModel::setSession(MeetingSession *session)
{
    if (m_session == session)
        return;
    // The running test uses the old session's clock and devices, so it ends before the session is
    // exchanged.
    stop();
    m_session = session;
    emit sessionChanged();
}

QString MtAudioTestModel::recordingPath()
{
    return QDir::temp().filePath(QStringLiteral("tandro-mic-test.wav"));
}

// The three properties share one signal, which is sent only when at least one of them differs.
void MtAudioTestModel::setState(double level, const QString &hint, bool busy)
{
    if (m_level == level && m_micHint == hint && m_busy == busy)
        return;
    m_level = level;
    m_micHint = hint;
    m_busy = busy;
    emit changed();
}

void MtAudioTestModel::testSpeaker(const QString &speakerUid)
{
    if (m_session)
        m_session->sounds().play(MtSounds::Admitted, speakerUid);
}

void MtAudioTestModel::testMicrophone(const QString &speakerUid)
{
    // m_busy covers the recording only. During playback it is false, so a new test may start, and
    // stop() below ends the old playback.
    if (m_busy || !m_session)
        return;
    stop();
    const int gen = ++m_gen;
    // Always the system's default input, whatever the meeting's microphone is.
    tandro::room::MediaDevices &devices = m_session->mediaDevices();
    auto recorder = std::make_unique<Recorder>();
    auto source = devices.createMicrophone(devices.defaultAudioInputId());
    // The source gets a plain pointer to the recorder. On failure the locals go in reverse order,
    // the source before the recorder it points to.
    if (!source || !(*source)->start({}, recorder.get())) {
        setState(0, kFailHint, false);
        return;
    }
    m_recorder = std::move(recorder);
    m_source = std::move(*source);
    setState(0, QStringLiteral("Recording… speak now."), true);
    QPointer<MtAudioTestModel> self(this);
    MtClock &clock = m_session->mtClock();
    m_meterTimer = clock.schedule(50, true, [self] {
        if (!self || !self->m_recorder)
            return;
        const double p = self->m_recorder->powerDb();
        // Maps -50 dBFS to 0 and -12 dBFS to 100; -31 dBFS gives 19 / 38, a level of 50.
        self->setState(std::clamp((p + 50.0) / 38.0, 0.0, 1.0) * 100.0, self->m_micHint, self->m_busy);
    });
    m_playbackStep = clock.schedule(kPlaybackAfterMs, false, [self, gen, speakerUid] {
        if (self)
            self->playBack(gen, speakerUid);
    });
}

void MtAudioTestModel::playBack(int gen, const QString &speakerUid)
{
    // A step scheduled before a stop() or a newer test carries an old number and must not touch
    // the current one.
    if (gen != m_gen || !m_session)
        return;
    if (m_meterTimer)
        m_meterTimer->cancel();
    m_meterTimer.reset();
    // The source is stopped and dropped before the recorder, because it still holds the pointer
    // given to start().
    if (m_source)
        m_source->stop();
    m_source.reset();
    std::vector<float> recorded = m_recorder ? m_recorder->take() : std::vector<float>{};
    m_recorder.reset();
    // A recording that came up short is filled with silence to the full four seconds.
    recorded.resize(size_t(AudioBuffer::kSampleRate) * kRecordMs / 1000, 0.0f);
    QFile file(recordingPath());
    const QByteArray bytes = wave(recorded);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        setState(0, kFailHint, false);
        return;
    }
    file.close();
    // Playback uses what was read back from the file, so an unreadable file shows the failure hint
    // too.
    m_playing = readWave(recordingPath());
    tandro::room::MediaDevices &devices = m_session->mediaDevices();
    const auto outputs = devices.audioOutputs();
    // An empty id, or a speaker no longer in the list, falls back to the default output.
    const bool present = !speakerUid.isEmpty() && std::any_of(outputs.begin(), outputs.end(), [&](const auto &d) {
        return d.deviceId == speakerUid;
    });
    auto player = devices.createSpeaker(present ? speakerUid : devices.defaultAudioOutputId());
    if (m_playing.empty() || !player || !(*player)->start()) {
        setState(0, kFailHint, false);
        return;
    }
    m_player = std::move(*player);
    m_playedAt = 0;
    QPointer<MtAudioTestModel> self(this);
    m_playerTimer = m_session->mtClock().schedule(10, true, [self] {
        if (self)
            self->pumpPlayback();
    });
    setState(0, QStringLiteral("Did you hear your voice? If not, choose another microphone or speaker."), false);
}

void MtAudioTestModel::pumpPlayback()
{
    if (!m_player)
        return;
    // At the end only the timer stops; m_player stays open until stop() or the next test.
    if (m_playedAt >= m_playing.size()) {
        if (m_playerTimer)
            m_playerTimer->cancel();
        return;
    }
    tandro::room::AudioBlock block;
    AudioBuffer &b = block.buffer();
    const size_t n = std::min(size_t(b.frames), m_playing.size() - m_playedAt);
    // Silence is laid down first, so a last block with fewer samples than b.frames ends in zeros
    // instead of old memory.
    std::fill_n(b.channel(0), b.frames, 0.0f);
    std::copy_n(m_playing.begin() + std::ptrdiff_t(m_playedAt), n, b.channel(0));
    m_playedAt += n;
    m_player->write(b);
}

void MtAudioTestModel::stop()
{
    // Raising the number first makes any playBack still under way to this object return at once.
    ++m_gen;
    for (MtRepeater *timer : {&m_meterTimer, &m_playbackStep, &m_playerTimer}) {
        if (*timer)
            (*timer)->cancel();
        timer->reset();
    }
    if (m_source)
        m_source->stop();
    m_source.reset();
    m_recorder.reset();
    if (m_player)
        m_player->stop();
    m_player.reset();
    // The hint stays as it was, so a result or failure text survives the stop.
    setState(0, m_micHint, false);
}
