#include "MtSounds.h"

#include "AudioBuffer.h"
#include "MediaDevices.h"
#include "TdxLog.h"

#include <QTimerEvent>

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
        const int attack = int(rate * 0.005);
        for (int i = 0; i < frames; ++i) {
            const double t = i / rate;
            const double env = (i < attack ? double(i) / attack : 1.0) * std::exp(-5.0 * t / (n.ms / 1000.0));
            const double tone =
                std::sin(2 * std::numbers::pi * n.hz * t) + 0.3 * std::sin(4 * std::numbers::pi * n.hz * t);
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
    const size_t start = out.size() > frames ? out.size() - frames : 0;
    for (size_t i = start; i < out.size(); ++i) {
        const double t = double(i - start) / double(out.size() - start);
        const double env = std::sin(std::numbers::pi * t);
        out[i] += float(level * 32767.0 * env * std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    }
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
    case RecordingStopped:
        addNotes(s, {{784.0, 160}, {587.3, 160}, {392.0, 260}}, 0.24);
        break;
    case RecordingOnJoin:
        addNotes(s, {{392.0, 160}, {587.3, 160}, {784.0, 260}}, 0.24);
        break;
    case RecordingStarted:
        addNotes(s, {{740.0, 90}}, 0.18);
        break;
    case Muted:
        addNotes(s, {{554.4, 90}}, 0.18);
        break;
    default:
        break;
    }
    // Whole blocks, the tail silent.
    s.resize((s.size() + AudioBuffer::kFrames - 1) / AudioBuffer::kFrames * AudioBuffer::kFrames, 0.0f);
    return s;
}

MtSounds &MtSounds::shared()
{
    static MtSpeakerSounds sounds(tandro::room::MediaDevices::shared());
    return sounds;
}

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
        std::copy_n(p->samples.begin() + std::ptrdiff_t(p->at), AudioBuffer::kFrames, b.channel(0));
        p->at += AudioBuffer::kFrames;
        p->output->write(b);
    }
}

void MtSpeakerSounds::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer)
        return;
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
    if (m_playing.empty()) {
        killTimer(m_timer);
        m_timer = 0;
    }
}
