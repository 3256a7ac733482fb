/*
 * Runs the microphone meter, the speaker and microphone tests, the device lists and the volume
 * sliders from one 50 ms timer. start() fills the lists, reads the volumes and opens the
 * microphone; tick() then turns the newest level into lit cells, feeds the speaker and moves the
 * tests on; stop() undoes it all. Captured audio reaches the model only through the locked Tap.
 * Both tests share a single playback, so starting one ends the other. An empty device id stands
 * for the system default throughout.
 */
#include "StAudioModel.h"

#include "AudioSettings.h"
#include "StAudioVolumes.h"
#include "StLive.h"

#include "AudioBuffer.h"
#include "MediaDevices.h"
#include "MediaSource.h"
#include "SettingsStore.h"
#include "TdxLog.h"
#include "TdxShot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

using tandro::room::AudioBuffer;

namespace {

constexpr int kRate = AudioBuffer::kSampleRate;
constexpr double kRecordSeconds = 4.0;
// Slightly longer than the recording, so the last blocks can arrive before the samples are taken.
constexpr double kPlayAfter = 4.1;
// How far ahead of the clock the speaker is fed.
constexpr double kLead = 0.2;

double audioSeconds()
{
    // The clock starts at the first call and is monotonic, so changes to the wall clock do not
    // disturb the tests.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

// Mean power in dB against 16-bit full scale, with -160 as the floor for silence or no samples. A
// steady 3276.8 is a tenth of full scale, power 0.01, so -20 dB. A NaN sum fails the comparison
// and also gives -160.
double powerDb(const float *s, size_t n)
{
    if (n == 0)
        return -160;
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    const double p = sum / double(n) / (32768.0 * 32768.0);
    return p > 1e-16 ? 10.0 * std::log10(p) : -160;
}

double levelOf(double db)
{
    // Maps -60 to 0 dB onto 0 to 1; -20 dB gives about 0.667.
    return std::clamp((db + 60) / 60, 0.0, 1.0);
}

// Builds a mono 16-bit PCM WAV file in memory, little-endian whatever the host's byte order.
QByteArray wave(const std::vector<float> &samples)
{
    QByteArray out;
    const quint32 data = quint32(samples.size() * 2);
    auto u32 = [&](quint32 v) {
        v = qToLittleEndian(v);
        out.append(reinterpret_cast<const char *>(&v), 4);
    };
    auto u16 = [&](quint16 v) {
        v = qToLittleEndian(v);
        out.append(reinterpret_cast<const char *>(&v), 2);
    };
    out.append("RIFF");
    // The RIFF size leaves out its own 8-byte chunk header: 4 bytes for WAVE, 24 for the format
    // chunk and 8 for the data header make 36.
    u32(36 + data);
    out.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    // Bytes per second, then bytes per frame: one channel of two bytes.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.append("data");
    u32(data);
    for (float s : samples)
        u16(quint16(qint16(std::clamp(std::lround(s), -32768L, 32767L))));
    return out;
}

} // namespace

// The meter's sink: the latest block's power, and the recording while a test records.
class StAudioModel::Tap final : public tandro::room::AudioSink
{
public:
    void onCaptureStarted(int, int) override {}
    void onCaptureStopped() override {}
    void onAudio(AudioBuffer &block) override
    {
        if (block.channels < 1 || block.frames <= 0)
            return;
        const float *in = block.channel(0);
        // Measured before the lock is taken, so the lock is held only for the store and the copy.
        const double db = powerDb(in, size_t(block.frames));
        std::lock_guard guard(m_lock);
        m_db = db;
        if (m_recording) {
            // Capacity is the recording's limit: record() reserves it, and nothing is appended
            // beyond it, so no block causes a reallocation. Samples that are not finite become 0,
            // which wave() needs before it rounds them.
            for (int i = 0; i < block.frames && m_samples.size() < m_samples.capacity(); ++i)
                m_samples.push_back(std::isfinite(in[i]) ? std::clamp(in[i], -32768.0f, 32767.0f) : 0.0f);
        }
    }
    double db() const
    {
        std::lock_guard guard(m_lock);
        return m_db;
    }
    void record()
    {
        std::lock_guard guard(m_lock);
        m_samples.clear();
        m_samples.reserve(size_t(kRate * kRecordSeconds));
        m_recording = true;
    }
    // Ends the recording and hands the samples over; the buffer left behind is empty until the
    // next record().
    std::vector<float> take()
    {
        std::lock_guard guard(m_lock);
        m_recording = false;
        return std::exchange(m_samples, {});
    }

private:
    // Guards the level and the recording, which onAudio() writes and the model reads, whichever
    // thread the source delivers on.
    mutable std::mutex m_lock;
    double m_db = -160;
    bool m_recording = false;
    std::vector<float> m_samples;
};

// One sound being played. The count written runs ahead of the clock position derived from
// startedAt, so the end is judged by time and not by that count.
struct StAudioModel::Playback
{
    std::unique_ptr<tandro::room::AudioOutput> out;
    std::vector<float> samples;
    size_t written = 0;
    double startedAt = 0;
};

StAudioModel::StAudioModel(QObject *parent)
    : QObject(parent)
    , m_now(audioSeconds)
{
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &StAudioModel::tick);
}

StAudioModel::~StAudioModel()
{
    stop();
}

// Moves a running model to other hubs by stopping and starting it. With null hubs the restart
// returns at once and the model stays stopped.
void StAudioModel::setHubs(StMediaHubs *hubs)
{
    if (hubs == m_hubs)
        return;
    // The meter and the tests ran on the devices of the hubs that go.
    const bool running = started();
    stop();
    m_hubs = hubs;
    emit hubsChanged();
    if (running)
        start();
}

// Reached only with the hubs set.
tandro::room::MediaDevices &StAudioModel::devices() const
{
    return m_devices ? *m_devices : m_hubs->hubs().devices();
}

// Without an own m_volumes this dereferences the hubs, so callers check m_hubs first.
StAudioVolumes &StAudioModel::volumes() const
{
    return m_volumes ? *m_volumes : m_hubs->hubs().volumes();
}

QString StAudioModel::testFilePath()
{
    return QDir::temp().filePath(QStringLiteral("tandro-mictest.wav"));
}

int StAudioModel::cellsFor(double level)
{
    // The lowest quarter of the range, up to -45 dB, lights nothing. At -20 dB x is about 0.556,
    // which is 5 cells; the tiny subtraction keeps a rounding error from lighting a sixth. The
    // negated test below also catches NaN.
    const double x = (level - 0.25) / 0.75;
    if (!(x > 0))
        return 0;
    return std::clamp(int(std::ceil(x * 9 - 1e-9)), 0, 9);
}

std::vector<float> StAudioModel::chime()
{
    // Two bell partials that fade over a second.
    const int n = kRate * 6 / 5;
    std::vector<float> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // The rise takes 5 ms, which avoids a click at the start; after 1.2 seconds the decay is
        // down to about 1.5 percent.
        const double env = std::exp(-3.5 * t) * std::min(1.0, t * 200);
        const double s =
            0.6 * std::sin(2 * std::numbers::pi * 1318.5 * t) + 0.4 * std::sin(2 * std::numbers::pi * 1975.5 * t);
        out[size_t(i)] = float(s * env * 16000);
    }
    return out;
}

QString StAudioModel::storedUid(bool input) const
{
    if (!m_hubs)
        return {};
    return input ? AudioSettings::read(m_hubs->hubs().settings).micId : AudioSettings::read(m_hubs->hubs().settings).speakerId;
}

// The stored device if it is listed now, else empty for the system default. The setting itself is
// kept, so a device that comes back is found again after the next refresh.
QString StAudioModel::effectiveId(bool input) const
{
    const QString uid = storedUid(input);
    const auto &list = input ? m_mics : m_speakers;
    if (!uid.isEmpty() && std::any_of(list.begin(), list.end(), [&](const Device &d) { return d.uid == uid; }))
        return uid;
    return QString();
}

void StAudioModel::refreshLists()
{
    if (!m_hubs)
        return;
    auto &dev = devices();
    auto take = [](const std::vector<tandro::room::AudioDevice> &in) {
        std::vector<Device> out;
        for (const auto &d : in) {
            // A device without an id could not be stored or opened, so it is left out; one without
            // a name shows its id.
            if (!d.deviceId.isEmpty())
                out.push_back({d.deviceId, d.name.isEmpty() ? d.deviceId : d.name});
        }
        return out;
    };
    auto nameOf = [](const std::vector<Device> &list, const QString &id) {
        for (const Device &d : list)
            if (d.uid == id)
                return d.name;
        return QString();
    };
    std::vector<Device> speakers = take(dev.audioOutputs());
    std::vector<Device> mics = take(dev.audioInputs());
    const QString spkName = nameOf(speakers, dev.defaultAudioOutputId());
    const QString micName = nameOf(mics, dev.defaultAudioInputId());
    auto same = [](const std::vector<Device> &a, const std::vector<Device> &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const Device &x, const Device &y) { return x.uid == y.uid && x.name == y.name; });
    };
    // This runs again and again while the page is shown, so an unchanged result must not signal
    // and rebuild the dropdowns.
    if (same(speakers, m_speakers) && same(mics, m_mics) && spkName == m_defaultSpeakerName &&
        micName == m_defaultMicName)
        return;
    m_speakers = std::move(speakers);
    m_mics = std::move(mics);
    m_defaultSpeakerName = spkName;
    m_defaultMicName = micName;
    emit listsChanged();
}

QStringList StAudioModel::items(bool input) const
{
    QStringList out;
    for (const Device &d : input ? m_mics : m_speakers)
        out.append(d.name);
    const QString def = input ? m_defaultMicName : m_defaultSpeakerName;
    // The system entry comes last, at the index equal to the device count: with two microphones it
    // is 2. selectedIndex() and pick() depend on that place.
    out.append(def.isEmpty() ? QStringLiteral("Same as system") : QStringLiteral("Same as system (%1)").arg(def));
    return out;
}

int StAudioModel::selectedIndex(bool input) const
{
    const QString uid = storedUid(input);
    const auto &list = input ? m_mics : m_speakers;
    for (size_t i = 0; !uid.isEmpty() && i < list.size(); ++i)
        if (list[i].uid == uid)
            return int(i);
    return int(list.size());
}

void StAudioModel::pick(bool input, int index)
{
    if (!m_hubs)
        return;
    const auto &list = input ? m_mics : m_speakers;
    // The system entry, like any index out of range, stores an empty id.
    const QString uid = index >= 0 && size_t(index) < list.size() ? list[size_t(index)].uid : QString();
    m_hubs->hubs().settings.set(input ? AudioSettings::kMic : AudioSettings::kSpeaker, QJsonValue(uid));
    if (input) {
        m_inTouched = -1e9;
        // Reopens the microphone only if the effective device changed; otherwise startMeter()
        // keeps the running one.
        if (started())
            startMeter();
    } else {
        m_outTouched = -1e9;
    }
    emit listsChanged();
    readVolumes(true);
}

// Publishes the device volumes as whole percents, with -1 for a volume that cannot be read. Unless
// forced, a direction set by the user within the last 0.8 seconds is skipped.
void StAudioModel::readVolumes(bool force)
{
    if (!m_hubs)
        return;
    const double now = m_now();
    bool changed = false;
    for (bool input : {false, true}) {
        double &published = input ? m_inVolume : m_outVolume;
        const double touched = input ? m_inTouched : m_outTouched;
        // The re-read must not move a slider the user is dragging.
        if (!force && now - touched <= 0.8)
            continue;
        const auto v = volumes().volume(input, effectiveId(input));
        const double next = v ? std::round(*v * 100) : -1;
        // Differences under one point are ignored, so a slider at 50.4 stays there when the device
        // reads 50. Going from -1 to 0 is exactly 1 and is published.
        if (v ? std::fabs(published - next) >= 1 : published != -1) {
            published = next;
            changed = true;
        }
    }
    if (changed)
        emit volumesChanged();
}

void StAudioModel::setVolume(bool input, double percent)
{
    if (!m_hubs)
        return;
    (input ? m_inTouched : m_outTouched) = m_now();
    (input ? m_inVolume : m_outVolume) = percent;
    emit volumesChanged();
    volumes().setVolume(input, effectiveId(input), std::clamp(percent / 100.0, 0.0, 1.0));
}

void StAudioModel::start()
{
    if (started() || !m_hubs)
        return;
    // The lists have to come before the volumes, since effectiveId() looks the stored device up in
    // them.
    refreshLists();
    readVolumes(true);
    // The callback is held outside this object, so it goes through a guarded pointer that turns
    // null when the model is destroyed.
    QPointer<StAudioModel> self(this);
    m_stopToken = StLive::add([self] {
        if (self)
            self->stop();
    });
    m_timer.start();
    // In screenshot mode the microphone is not opened here.
    if (!TdxShot::active()) {
        startMeter();
        TdxLog::line(QStringLiteral("settings audio: page shown - live microphone meter on"));
    }
}

void StAudioModel::stop()
{
    if (!started())
        return;
    m_timer.stop();
    if (!m_stopToken.isNull()) {
        StLive::remove(m_stopToken);
        m_stopToken = QUuid();
    }
    // The tests end before the meter, because endMicTest() closes the recording through the tap
    // that stopMeter() destroys.
    stopTests();
    stopMeter();
    setLit(0, 0);
    TdxLog::line(QStringLiteral("settings audio: page closed - microphone meter off"));
}

void StAudioModel::startMeter()
{
    if (!m_hubs)
        return;
    const QString uid = effectiveId(true);
    // The same device is left running, so a recording in progress keeps its tap.
    if (uid == m_meterUid && m_meter)
        return;
    stopMeter();
    auto &dev = devices();
    // The source gets a bare pointer to the tap. Declared first, the tap is destroyed last if the
    // start fails; on success both move into members.
    auto tap = std::make_unique<Tap>();
    auto source = dev.createMicrophone(uid.isEmpty() ? dev.defaultAudioInputId() : uid);
    if (!source || !(*source)->start({}, tap.get())) {
        TdxLog::line(QStringLiteral("settings audio: the microphone meter could not start"));
        return;
    }
    m_tap = std::move(tap);
    m_meter = std::move(*source);
    m_meterUid = uid;
}

void StAudioModel::stopMeter()
{
    if (m_meter)
        m_meter->stop();
    // The source goes before the tap it writes to.
    m_meter.reset();
    m_tap.reset();
    // No device is open. This has to differ from the empty id, which means the system default.
    m_meterUid = QStringLiteral("?");
}

void StAudioModel::setLit(int mic, int spk)
{
    if (mic == m_micLit && spk == m_spkLit)
        return;
    m_micLit = mic;
    m_spkLit = spk;
    emit levelsChanged();
}

// Starts the samples on the effective speaker. It returns false, with the current playback
// untouched, when there are no samples or no output, or the output does not start. Callers stop an
// earlier sound first.
bool StAudioModel::play(std::vector<float> samples)
{
    if (!m_hubs)
        return false;
    auto &dev = devices();
    const QString uid = effectiveId(false);
    auto out = dev.createSpeaker(uid.isEmpty() ? dev.defaultAudioOutputId() : uid);
    if (samples.empty() || !out || !(*out)->start())
        return false;
    m_playback = std::make_unique<Playback>(Playback{std::move(*out), std::move(samples), 0, m_now()});
    // The first 0.2 seconds go out at once instead of waiting for the next tick.
    pump();
    return true;
}

// Feeds the speaker up to the lead ahead of the clock and tells whether the sound is still
// running. One second into the 1.2 second chime all of it is written, yet this returns true until
// 1.2 seconds have passed, so the tail is not cut off.
bool StAudioModel::pump()
{
    if (!m_playback)
        return false;
    Playback &p = *m_playback;
    const double elapsed = m_now() - p.startedAt;
    const size_t due = std::min(p.samples.size(), size_t(std::max(0.0, elapsed + kLead) * kRate));
    while (p.written < due) {
        tandro::room::AudioBlock block;
        AudioBuffer &b = block.buffer();
        const size_t n = std::min(size_t(b.frames), p.samples.size() - p.written);
        // Whole blocks are written, so the last one is filled up with silence after the remaining
        // samples.
        std::fill_n(b.channel(0), b.frames, 0.0f);
        std::copy_n(p.samples.begin() + std::ptrdiff_t(p.written), n, b.channel(0));
        p.written += n;
        p.out->write(b);
    }
    return elapsed < double(p.samples.size()) / kRate;
}

double StAudioModel::playingLevel() const
{
    if (!m_playback)
        return 0;
    const Playback &p = *m_playback;
    const size_t at = size_t(std::max(0.0, m_now() - p.startedAt) * kRate);
    if (at >= p.samples.size())
        return 0;
    // Measures the 50 ms from the current position, the length of one tick, and less near the end.
    const size_t n = std::min<size_t>(kRate / 20, p.samples.size() - at);
    return levelOf(powerDb(p.samples.data() + at, n));
}

void StAudioModel::stopPlayback()
{
    if (m_playback && m_playback->out)
        m_playback->out->stop();
    m_playback.reset();
}

void StAudioModel::toggleSpeakerTest()
{
    if (m_spkTesting) {
        stopPlayback();
        m_spkTesting = false;
        setLit(m_micLit, 0);
        emit testsChanged();
        return;
    }
    // The microphone test may be using the shared playback, so it has to end before the chime
    // takes it over.
    endMicTest();
    if (play(chime())) {
        m_spkTesting = true;
        emit testsChanged();
    }
}

void StAudioModel::toggleMicTest()
{
    // A start time of 0 or more means a test is running, and -1 means none; a second press ends it
    // while recording or playing.
    if (m_micTestAt >= 0) {
        endMicTest();
        return;
    }
    if (m_spkTesting) {
        stopPlayback();
        m_spkTesting = false;
        setLit(m_micLit, 0);
    }
    // The recording comes from the meter's tap, so a meter that is not running has to be started
    // first.
    if (!m_tap)
        startMeter();
    if (!m_tap) {
        emit testsChanged();
        return;
    }
    m_tap->record();
    m_micTestAt = m_now();
    m_micPlaying = false;
    m_micButton = kRecording;
    emit testsChanged();
}

void StAudioModel::endMicTest()
{
    const bool running = m_micTestAt >= 0;
    if (running && m_tap)
        m_tap->take();
    // During a speaker test the playback belongs to that test and is left alone.
    if (running && !m_spkTesting)
        stopPlayback();
    m_micTestAt = -1;
    m_micPlaying = false;
    // Signals only if a test ran or the button showed something else, so calling this with no test
    // stays silent.
    if (m_micButton != kTestMic || running) {
        m_micButton = kTestMic;
        emit testsChanged();
    }
}

void StAudioModel::stopTests()
{
    stopPlayback();
    // Remembered because endMicTest() signals only for the microphone test; the end of a speaker
    // test needs its own signal.
    const bool was = m_spkTesting;
    m_spkTesting = false;
    endMicTest();
    if (was)
        emit testsChanged();
}

void StAudioModel::tick()
{
    if (!started())
        return;
    int mic = m_tap ? cellsFor(levelOf(m_tap->db())) : 0;
    int spk = m_spkLit;
    if (m_spkTesting) {
        if (pump()) {
            spk = cellsFor(playingLevel());
        } else {
            stopPlayback();
            m_spkTesting = false;
            spk = 0;
            emit testsChanged();
        }
    }
    if (m_micTestAt >= 0) {
        // The recording phase ends after 4.1 seconds, and this branch runs once per test because
        // m_micPlaying is set at once.
        if (!m_micPlaying && m_now() - m_micTestAt > kPlayAfter) {
            m_micPlaying = true;
            m_micButton = kPlaying;
            emit testsChanged();
            std::vector<float> recorded = m_tap ? m_tap->take() : std::vector<float>{};
            QFile file(testFilePath());
            // The file bytes are built before the samples are moved into play(). Playback uses the
            // samples in memory, so it goes ahead even if the file cannot be opened.
            const QByteArray bytes = wave(recorded);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(bytes);
            // An empty recording or a speaker that does not start ends the test here and resets
            // the button.
            if (!play(std::move(recorded)))
                endMicTest();
        } else if (m_micPlaying && !pump()) {
            endMicTest();
        }
    }
    setLit(mic, spk);
    // Every 10th tick, half a second, the volumes are read again; every 40th, two seconds, the
    // lists come first so the read uses the current devices.
    if (++m_ticks % 10 == 0) {
        if (m_ticks % 40 == 0)
            refreshLists();
        readVolumes(false);
    }
}
