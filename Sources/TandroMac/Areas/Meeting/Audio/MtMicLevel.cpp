/*
 * Measures the local microphone on the capture thread and turns the level into a bar height and
 * glyph shapes on the main thread. MtMicTap::render stores the latest level and its time under a
 * lock, and liveDbfs reads them. MtMicMeter's timer calls tick, which puts the tap on the audio
 * manager while the microphone is live and takes it off through reset when it is not. fillPath and
 * glow depend on nothing but the height.
 */
#include "MtMicLevel.h"


#include "AudioDeviceManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

MtMicTap::MtMicTap(std::function<double()> uptime)
    : m_uptime(uptime ? std::move(uptime) : std::function<double()>(&steadySeconds))
{
}

void MtMicTap::render(const tandro::room::AudioBuffer &buffer)
{
    const int n = buffer.frames;
    if (n <= 0 || buffer.channels < 1 || !buffer.channel(0))
        return;
    // Blocks are in 16-bit scale.
    double sum = 0;
    const float *samples = buffer.channel(0);
    for (int i = 0; i < n; ++i) {
        const double s = double(samples[i]) / 32768.0;
        sum += s * s;
    }
    const double rms = std::sqrt(sum / n);
    // An RMS of 0.1 gives -20 dBFS. Silence and NaN fail the tests and become -100, so no infinity
    // reaches the smoothing.
    const float db = rms > 0.00001 && std::isfinite(rms) ? float(20.0 * std::log10(rms)) : -100.0f;
    const double now = m_uptime();
    std::lock_guard guard(m_lock);
    m_db = db;
    m_at = now;
}

float MtMicTap::liveDbfs() const
{
    const double now = m_uptime();
    std::lock_guard guard(m_lock);
    // A zero time means no block has come yet; an old level is dropped so that the bars fall when
    // capture stalls.
    if (m_at == 0 || now - m_at >= 0.5)
        return -100.0f;
    return m_db;
}

MtMicMeter::MtMicMeter(MtClock &clock, std::function<double()> uptime, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_tap(std::move(uptime))
{
}

MtMicMeter::~MtMicMeter()
{
    // The audio manager holds a pointer to m_tap, so the tap has to come off before this object
    // goes.
    detach();
}

void MtMicMeter::attach(Host &host, tandro::room::AudioDeviceManager &audio)
{
    // The tap leaves the old manager here, and the next tick puts it on the new one.
    if (m_tapped && m_audio != &audio) {
        m_audio->removeLocalAudioRenderer(&m_tap);
        m_tapped = false;
    }
    m_host = &host;
    m_audio = &audio;
    if (m_timer)
        return;
    QPointer<MtMicMeter> self(this);
    m_timer = m_clock.schedule(50, true, [self] {
        if (self)
            self->tick();
    });
}

void MtMicMeter::detach()
{
    if (m_timer)
        m_timer->cancel();
    m_timer.reset();
    reset();
    m_host = nullptr;
}

void MtMicMeter::reset()
{
    if (m_tapped && m_audio)
        m_audio->removeLocalAudioRenderer(&m_tap);
    m_tapped = false;
    m_level = 0;
    m_gate = false;
    setHeight(0);
}

void MtMicMeter::setHeight(int height)
{
    if (m_height == height)
        return;
    m_height = height;
    emit heightChanged();
}

void MtMicMeter::tick()
{
    if (!m_host || !m_host->micLive() || !m_audio) {
        reset();
        return;
    }
    if (!m_tapped) {
        m_audio->addLocalAudioRenderer(&m_tap);
        m_tapped = true;
    }
    // While the bars are hidden the input counts as silence.
    const float v = m_host->meterBarsHidden() ? -50.0f : m_tap.liveDbfs() + 50.0f;
    float f = std::clamp(v / 38.0f, 0.0f, 1.0f);
    // The gate opens at 0.08 (about -47 dBFS) and closes below 0.04 (about -48.5 dBFS); the gap
    // keeps noise near one threshold from making the bars flicker.
    if (m_gate && f < 0.04f) {
        m_gate = false;
        f = 0;
    } else if (!m_gate) {
        if (f >= 0.08f)
            m_gate = true;
        else
            f = 0;
    }
    // Rises faster than it falls: from 0 with f = 1 the level goes to 0.6 and then 0.84, heights
    // 62 and 87, while from 1 with f = 0 it drops to 0.78.
    m_level += (f - m_level) * (m_level < f ? 0.6f : 0.22f);
    int height = 0;
    // The decay alone would only creep towards zero, so a small rest is cut off once the input is
    // silent.
    if (f <= 0 && m_level < 0.02f)
        m_level = 0;
    else if (m_level > 0)
        height = std::max(1, int(m_level * float(kFull) + 0.5f));
    setHeight(height);
}

QString MtMicMeter::fillPath(int height)
{
    if (height < 1)
        return {};
    constexpr double top = 4.3, bottom = 11.8, radius = 2.9, mid = 12.0;
    const double t = std::clamp(double(height) / kFull, 0.0, 1.0);
    // Height 52 puts the crest b at 7.9 and the surface's ends d at 8.9; height 104 puts the crest
    // at 1.4, the capsule's very top.
    const double b = 14.4 - 13.0 * t;
    const double d = std::min(b + 1.0, 14.65);
    double e = d - b;
    double g = radius;
    // In the round caps the half width g follows the cap's circle, so the surface meets the
    // outline.
    if (d < top)
        g = std::max(std::sqrt(std::max(radius * radius - (top - d) * (top - d), 0.0)), 0.05);
    else if (d > bottom)
        g = std::max(std::sqrt(std::max(radius * radius - (d - bottom) * (d - bottom), 0.0)), 0.05);
    // At least 0.02 keeps the division below from zero; at most g keeps the arc within a half
    // circle.
    e = e <= 0.02 ? 0.02 : std::min(e, g);
    // The radius of the circle through both ends and the crest: e = 1 and g = 2.9 give 4.705.
    const double r = (e * e + g * g) / (2.0 * e);
    const auto n = [](double v) { return QString::asprintf("%.3f", v); };
    const auto arc = [&](double ar, double x, double y) {
        return QStringLiteral(" A") + n(ar) + u',' + n(ar) + QStringLiteral(" 0 0 1 ") + n(x) + u',' + n(y);
    };
    const auto line = [&](double x, double y) { return QStringLiteral(" L") + n(x) + u',' + n(y); };
    QString path = u'M' + n(mid - g) + u',' + n(d) + arc(r, mid + g, d);
    if (d >= top && d < bottom) {
        path += line(mid + radius, bottom) + arc(radius, mid - radius, bottom);
    } else if (d < top) {
        path += arc(radius, mid + radius, top) + line(mid + radius, bottom) + arc(radius, mid - radius, bottom) +
                line(mid - radius, top) + arc(radius, mid - g, d);
    } else {
        path += arc(radius, mid - g, d);
    }
    return path + QStringLiteral(" Z");
}

double MtMicMeter::glow(int height)
{
    const double t = std::clamp(double(height) / kFull, 0.0, 1.0);
    // Starts above 55 % of the height and is full at 95 %; height 78 gives 0.5.
    return std::clamp((t - 0.55) / 0.4, 0.0, 1.0);
}
