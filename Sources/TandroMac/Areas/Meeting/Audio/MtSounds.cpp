/*
 * Draws the short cues from decaying sine waves, reads the spoken prompts from WAV resources, and
 * feeds both to a speaker in 10 ms blocks. play() renders a cue, opens an output of its own for it
 * and adds it to m_playing; a Qt timer then calls pump(), which writes one block for each cue that
 * still has samples. Samples are floats in 16-bit scale, and render() pads them to whole blocks,
 * which pump() relies on when it copies. play(), the timer and the destructor share m_playing
 * without a lock, so they belong to one thread.
 */
#include "MtSounds.h"

#include "AudioBuffer.h"
#include "MediaDevices.h"
#include "TdxLog.h"

#include <QFile>
#include <QTimerEvent>
#include <QtEndian>

#include <cstring>

#include <cmath>
#include <numbers>

namespace {

using tandro::room::AudioBuffer;

struct Note
{
    double hz;
    int ms;
};

// Short bell-like notes: a fast attack, an exponential fall and a quieter octave above.
void addNotes(std::vector<float> &out, std::initializer_list<Note> notes, double level)
{
    constexpr double rate = AudioBuffer::kSampleRate;
    for (const Note &n : notes) {
        const int frames = int(rate * n.ms / 1000.0);
        // 5 ms of linear rise, 240 samples at 48 kHz, so that a note starts from zero without a
        // click.
        const int attack = int(rate * 0.005);
        for (int i = 0; i < frames; ++i) {
            const double t = i / rate;
            // The fall is scaled to the note's own length: whatever `ms` is, it ends at exp(-5),
            // under 1 % of its peak.
            const double env = (i < attack ? double(i) / attack : 1.0) * std::exp(-5.0 * t / (n.ms / 1000.0));
            const double tone =
                std::sin(2 * std::numbers::pi * n.hz * t) + 0.3 * std::sin(4 * std::numbers::pi * n.hz * t);
            // The tone and its octave add up to at most 1.3, so the division keeps the peak within
            // `level` of full scale.
            out.push_back(float(level * 32767.0 * env * tone / 1.3));
        }
    }
}

// A quick blip whose pitch rises from `from` to `to` while it decays.
void addSweep(std::vector<float> &out, double from, double to, int ms, double level)
{
    constexpr double rate = AudioBuffer::kSampleRate;
    const int frames = int(rate * ms / 1000.0);
    const int attack = int(rate * 0.004);
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / frames;
        // The phase is summed step by step because the pitch changes with each sample; multiplying
        // the current pitch by the elapsed time instead would bend the sweep past `to`.
        phase += 2 * std::numbers::pi * (from + (to - from) * t) / rate;
        const double env = (i < attack ? double(i) / attack : 1.0) * std::exp(-3.5 * t);
        out.push_back(float(level * 32767.0 * env * std::sin(phase)));
    }
}

// A soft tone that swells and fades under the last `ms` of the cue.
void addSwell(std::vector<float> &out, double hz, int ms, double level)
{
    constexpr double rate = AudioBuffer::kSampleRate;
    const size_t frames = size_t(rate * ms / 1000.0);
    // A swell longer than the cue covers the whole cue; an empty cue leaves the loop unentered, so
    // the division by its length never meets zero.
    const size_t start = out.size() > frames ? out.size() - frames : 0;
    for (size_t i = start; i < out.size(); ++i) {
        const double t = double(i - start) / double(out.size() - start);
        const double env = std::sin(std::numbers::pi * t);
        // It is added to the notes already there, its phase counted from the start of the cue. In
        // the Waiting cue 740 Hz makes exactly 222 cycles in the 300 ms before the second note, so
        // the swell runs in step with that note.
        out[i] += float(level * 32767.0 * env * std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    }
}

// The samples of a 16-bit mono WAV file, or nothing for another kind of file.
std::vector<float> wavSamples(const QByteArray &wav, int *rate)
{
    std::vector<float> out;
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return out;
    const auto u32 = [&wav](qsizetype at) {
        quint32 v = 0;
        std::memcpy(&v, wav.constData() + at, 4);
        return qFromLittleEndian(v);
    };
    const auto u16 = [&wav](qsizetype at) {
        quint16 v = 0;
        std::memcpy(&v, wav.constData() + at, 2);
        return qFromLittleEndian(v);
    };
    bool pcm16 = false;
    // Walks the chunks after the 12-byte RIFF header, each an id, a 4-byte length and its body.
    // The loop condition leaves room for the 8 bytes read before the body.
    for (qsizetype at = 12; at + 8 <= wav.size();) {
        const QByteArray id = wav.mid(at, 4);
        // A streamed file leaves the data's length unset: what is there is the data.
        const qsizetype length = std::min<qsizetype>(u32(at + 4), wav.size() - at - 8);
        // The 16 bytes asked for cover the furthest field read here, the bit depth at offset 22.
        // Only format 1 (PCM) with one channel and 16 bits is taken.
        if (id == "fmt " && length >= 16) {
            pcm16 = u16(at + 8) == 1 && u16(at + 10) == 1 && u16(at + 22) == 16;
            *rate = int(u32(at + 12));
        } else if (id == "data" && pcm16 && *rate > 0) {
            // Data counts only after a fitting format chunk with a positive rate, which also keeps
            // the caller from dividing by zero. An odd last byte is dropped.
            out.reserve(size_t(length / 2));
            for (qsizetype i = 0; i + 1 < length; i += 2)
                out.push_back(float(qint16(u16(at + 8 + i))));
            return out;
        }
        // Chunk bodies are padded to an even length: a 5-byte body moves on by 8 + 5 + 1 = 14
        // bytes.
        at += 8 + length + (length & 1);
    }
    return out;
}

// A spoken prompt from the program's resources at the cues' rate, after 0.3 s of silence.
std::vector<float> spoken(const char *name)
{
    QFile file(QStringLiteral(":/prompts/%1.wav").arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly)) {
        TdxLog::line(QStringLiteral("sounds: no spoken prompt ") + QLatin1String(name));
        return {};
    }
    int rate = 0;
    // A missing or unreadable prompt gives no samples at all, not even the leading silence, so
    // that play() sees an empty cue and opens no speaker.
    const std::vector<float> said = wavSamples(file.readAll(), &rate);
    if (said.empty())
        return {};
    constexpr double out = AudioBuffer::kSampleRate;
    std::vector<float> s(size_t(out * 0.3), 0.0f);
    const size_t frames = size_t(double(said.size()) * out / rate);
    s.reserve(s.size() + frames);
    for (size_t i = 0; i < frames; ++i) {
        // Linear interpolation between the two nearest samples. With a 24 kHz file, output sample
        // 3 lies at 1.5 and is the mean of samples 1 and 2; at the end both indexes stop at the
        // last sample.
        const double at = double(i) * rate / out;
        const size_t a = std::min(size_t(at), said.size() - 1);
        const size_t b = std::min(a + 1, said.size() - 1);
        const double f = at - double(a);
        s.push_back(float(0.8 * (said[a] * (1 - f) + said[b] * f)));
    }
    return s;
}

} // namespace

std::vector<float> MtSounds::render(int cue)
{
    std::vector<float> s;
    switch (cue) {
    case Chat:
        addSweep(s, 720.0, 1150.0, 120, 0.2);
        break;
    case Joined:
        addNotes(s, {{784.0, 60}, {1047.0, 90}}, 0.22);
        break;
    case Left:
        addNotes(s, {{1047.0, 60}, {784.0, 90}}, 0.22);
        break;
    case Hand:
        addNotes(s, {{1318.0, 400}}, 0.2);
        break;
    case Waiting:
        addNotes(s, {{880.0, 300}, {740.0, 850}}, 0.18);
        addSwell(s, 740.0, 850, 0.05);
        break;
    case Admitted:
        addNotes(s, {{784.0, 120}, {1175.0, 640}}, 0.2);
        addSwell(s, 1175.0, 640, 0.04);
        break;
    // Said once, on first use.
    case RecordingStopped: {
        // The static keeps the prompt for the rest of the run, an empty result included; the copy
        // is what gets padded below.
        static const std::vector<float> said = spoken("recording-stopped");
        s = said;
        break;
    }
    case RecordingOnJoin: {
        static const std::vector<float> said = spoken("recording-on-join");
        s = said;
        break;
    }
    case RecordingStarted: {
        static const std::vector<float> said = spoken("recording-started");
        s = said;
        break;
    }
    case Muted:
        addNotes(s, {{554.4, 90}}, 0.18);
        break;
    default:
        break;
    }
    // Whole blocks, the tail silent.
    s.resize((s.size() + AudioBuffer::kFrames - 1) / AudioBuffer::kFrames * AudioBuffer::kFrames, 0.0f);
    // The rounding above turns 481 samples into 960 with blocks of 480, and leaves an empty cue
    // empty.
    return s;
}

MtSounds &MtSounds::shared()
{
    // Built on the first call. Being a QObject with a timer, it belongs to the thread that makes
    // this call.
    static MtSpeakerSounds sounds(tandro::room::MediaDevices::shared());
    return sounds;
}

// One sounding cue with its own output. `at` is the next sample to write; once past the end it
// goes on counting in blocks, which measures the silent time before the output is stopped.
struct MtSpeakerSounds::Playing
{
    std::unique_ptr<tandro::room::AudioOutput> output;
    std::vector<float> samples;
    size_t at = 0;
};

MtSpeakerSounds::MtSpeakerSounds(tandro::room::MediaDevices &devices, QObject *parent)
    : QObject(parent)
    , m_devices(devices)
{
}

MtSpeakerSounds::~MtSpeakerSounds()
{
    for (auto &p : m_playing)
        p->output->stop();
}

void MtSpeakerSounds::play(int cue, const QString &speakerUid)
{
    // At most four at once: a fifth cue over them would only be noise.
    if (m_playing.size() >= kMaxPlaying)
        return;
    auto samples = render(cue);
    if (samples.empty())
        return;
    // An empty id already means the default output, so only a named speaker that cannot be opened
    // gets a second try on the default.
    const QString id = speakerUid.isEmpty() ? m_devices.defaultAudioOutputId() : speakerUid;
    auto made = m_devices.createSpeaker(id);
    if (!made && !speakerUid.isEmpty())
        made = m_devices.createSpeaker(m_devices.defaultAudioOutputId());
    if (!made) {
        TdxLog::line(QStringLiteral("sounds: no speaker for cue ") + QString::number(cue) + QStringLiteral(" - ") +
                     made.error().message);
        return;
    }
    auto playing = std::make_unique<Playing>();
    playing->output = std::move(*made);
    // The cue joins m_playing only after its output has started; on failure `playing` drops the
    // output here.
    if (auto started = playing->output->start(); !started) {
        TdxLog::line(QStringLiteral("sounds: the speaker did not start - ") + started.error().message);
        return;
    }
    playing->samples = std::move(samples);
    m_playing.push_back(std::move(playing));
    // A little ahead, then one block per 10 ms.
    for (int i = 0; i < 3; ++i)
        pump();
    if (!m_timer && !m_playing.empty())
        m_timer = startTimer(10, Qt::PreciseTimer);
}

void MtSpeakerSounds::pump()
{
    tandro::room::AudioBlock block;
    AudioBuffer &b = block.buffer();
    for (auto &p : m_playing) {
        if (p->at >= p->samples.size())
            continue;
        // Copies a whole block without looking at what is left, which holds because render() made
        // the length a multiple of kFrames.
        std::copy_n(p->samples.begin() + std::ptrdiff_t(p->at), AudioBuffer::kFrames, b.channel(0));
        p->at += AudioBuffer::kFrames;
        p->output->write(b);
    }
}

void MtSpeakerSounds::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer)
        return;
    // Feed first, then remove, then count the silence: a cue whose last block goes out in this
    // tick is stopped eight ticks later, about 80 ms.
    pump();
    std::erase_if(m_playing, [](const auto &p) {
        // A few silent blocks' grace so the last notes leave the pipeline before it stops.
        if (p->at < p->samples.size() + 8 * AudioBuffer::kFrames)
            return false;
        p->output->stop();
        return true;
    });
    for (auto &p : m_playing) {
        if (p->at >= p->samples.size())
            p->at += AudioBuffer::kFrames;
    }
    // With nothing left the timer ends, and the zero id lets the next play() start it again.
    if (m_playing.empty()) {
        killTimer(m_timer);
        m_timer = 0;
    }
}
